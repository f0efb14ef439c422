// The theme's rules without a host: which layer a number names, where the
// tiles of a parallax layer start and how they wrap, the drift of the theme
// sprites around the screen, the rectangle colours' bytes, and what each
// draw answers.
#include "scene/SceneThemes.h"

#include "SceneParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{

class SceneThemesTest : public ::testing::Test
{
protected:
    test::SceneParts parts;
    SceneThemes themes{parts.screen.get(), &parts.resources, &parts.view};

    static ThemeLayer imageLayer(const char* sprite, float parallax)
    {
        ThemeLayer layer;
        layer.spriteName = sprite;
        layer.parallax = parallax;
        return layer;
    }

    // Two background and two foreground layers, each named by its scale.
    void addFourLayers()
    {
        for (int i = 0; i < 4; ++i)
        {
            ThemeLayer layer = imageLayer("hill", 1);
            layer.scale = static_cast<float>(i + 1);
            if (i < 2)
                themes.addBackground(layer);
            else
                themes.addForeground(layer);
        }
    }

    // The x of each tile of the first drawn layer, as passed to the image.
    std::string tiles()
    {
        std::string text;
        for (const test::DrawCall& call : parts.screen->imageDraws())
        {
            if (!text.empty())
                text += " ";
            text += std::to_string(static_cast<int>(std::lround(call.x)));
            if (text.size() > 20)
                break;
        }
        return text;
    }
};

TEST_F(SceneThemesTest, ANumberNamesABackgroundLayerThenAForegroundOne)
{
    addFourLayers();
    struct Case
    {
        float number;
        // The scale of the layer found, 0 for none.
        float scale;
        bool background;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0, 1, true},
        {1.5f, 2, true},
        {2, 3, false},
        {2.7f, 3, false},
        {3, 4, false},
        {4, 0, false},
        {-1, 0, true},
        {nan, 0, false},
        {1e30f, 0, false},
        // Between -1 and 0 the integer part is 0.
        {-0.5f, 1, true},
        {-0.99f, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.number);
        bool background = !c.background;
        ThemeLayer* layer = themes.anyLayer(c.number, &background);
        EXPECT_EQ(c.scale, layer ? layer->scale : 0);
        EXPECT_EQ(c.background, background);
    }
    EXPECT_EQ(nullptr, themes.backgroundLayer(2));
    ASSERT_NE(nullptr, themes.foregroundLayer(-0.5f));
    EXPECT_EQ(3, themes.foregroundLayer(-0.5f)->scale);
    EXPECT_EQ(nullptr, themes.foregroundLayer(-1));
    ASSERT_NE(nullptr, themes.backgroundLayer(-0.25f));
    EXPECT_EQ(1, themes.backgroundLayer(-0.25f)->scale);
    ASSERT_NE(nullptr, themes.foregroundLayer(1.9f));
    EXPECT_EQ(4, themes.foregroundLayer(1.9f)->scale);
}

TEST_F(SceneThemesTest, AddedLayersAreMeasuredByTheirSprites)
{
    ThemeLayer rectangle;
    rectangle.hasRectangle = true;
    rectangle.spriteName = "hill";
    themes.addBackground(rectangle);
    themes.addBackground(imageLayer("hill", 1));
    themes.addForeground(imageLayer("dot", 1));
    EXPECT_EQ(0, themes.getBackgroundLayers()[0].width);
    EXPECT_EQ(8, themes.getBackgroundLayers()[1].width);
    EXPECT_EQ(8, themes.getForegroundLayers()[0].height);
    themes.clearLayers();
    EXPECT_TRUE(themes.getBackgroundLayers().isEmpty());
    EXPECT_TRUE(themes.getForegroundLayers().isEmpty());
}

TEST_F(SceneThemesTest, TilesStartAtTheViewThroughTheParallaxWrappedToATile)
{
    struct Case
    {
        const char* what;
        float parallax;
        float topLeftX;
        float speed;
        float elapsed;
        const char* tiles;
    };
    // Tiles 8 wide: the first starts one tile left of the wrapped offset.
    const Case cases[] = {
        {"half parallax", 0.5f, 20, 0, 0, "-10 -2 6 14 22"},
        {"one tile of view further on the same tiles", 0.5f, 36, 0, 0, "-10 -2 6 14 22"},
        {"full parallax", 1, 20, 0, 0, "-12 -4 4 12 20"},
        {"a still view", 1, 0, 0, 0, "-8 0 8 16 24"},
        {"the layer's drift adds to the view", 0.5f, 20, 4, 1, "-12 -4 4 12 20"},
        {"the drift wraps too", 0.5f, 20, 4, 5, "-12 -4 4 12 20"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        themes.clearLayers();
        ThemeLayer layer = imageLayer("hill", c.parallax);
        layer.speed = c.speed;
        themes.addBackground(layer);
        parts.view.setTopLeft(c.topLeftX, 0);
        parts.screen->clearCalls();
        themes.drawBackground(c.elapsed, 1);
        EXPECT_EQ(c.tiles, tiles().substr(0, std::string(c.tiles).size()));
    }
}

TEST_F(SceneThemesTest, DriftingSpritesComeBackOnTheOtherSide)
{
    struct Case
    {
        const char* what;
        float x;
        float speed;
        float after;
    };
    // Layer anchor 4, tiles 8: the left edge is 4 - 4 - 8.8 (1.1 sprite
    // widths), the right one the screen's width in whole tiles past the anchor.
    const Case cases[] = {
        {"inside, moving left", 0, -50, -5},
        {"past the left edge, moving left", -10, -50, 1028},
        {"past the left edge, moving right", -10, 50, -5},
        {"past the right edge, moving right", 1029, 50, -8.8f},
        {"still", -500, 0, -500},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        themes.clearLayers();
        themes.addBackground(imageLayer("hill", 1));
        themes.createSprite("cloud", "dot", c.x, 0, c.speed, 1, 1, 0, 0);
        themes.moveSprites(0.1f, 1);
        EXPECT_NEAR(c.after, themes.getBackgroundLayers()[0].sprites[0].x, 1e-3);
    }
}

TEST_F(SceneThemesTest, ThemeSpritesAreFoundByNameInTheirLayer)
{
    addFourLayers();
    themes.createSprite("a", "dot", 1, 2, 0, 1, 1, 0, 1);
    themes.createSprite("a", "dot", 3, 4, 0, 1, 1, 0, 1);
    // Only background layers take new sprites.
    themes.createSprite("b", "dot", 0, 0, 0, 1, 1, 0, 2);
    EXPECT_TRUE(themes.getForegroundLayers()[0].sprites.isEmpty());
    themes.modifySprite("a", 7, 8, 2, 2, 0.5f, 1);
    const ThemeSprite& first = themes.getBackgroundLayers()[1].sprites[0];
    EXPECT_EQ(7, first.x);
    EXPECT_EQ(3, themes.getBackgroundLayers()[1].sprites[1].x);
    themes.removeSprite("a", 1);
    ASSERT_EQ(1, themes.getBackgroundLayers()[1].sprites.size());
    EXPECT_EQ(3, themes.getBackgroundLayers()[1].sprites[0].x);
}

TEST_F(SceneThemesTest, RectangleColoursKeepTheirLowBytes)
{
    ThemeLayer rectangle;
    rectangle.hasRectangle = true;
    themes.addBackground(rectangle);
    themes.setRectColour(0, 256, 300.7f, -1, 128);
    const uint8_t* colour = themes.getBackgroundLayers()[0].rectangleColour;
    EXPECT_EQ(0, colour[0]);
    EXPECT_EQ(44, colour[1]);
    EXPECT_EQ(255, colour[2]);
    EXPECT_EQ(128, colour[3]);
    themes.drawBackground(0, 1);
    ASSERT_EQ(1u, parts.screen->callsOf("fillRect").size());
    // The kept bytes through 0..1 and back: within one of what was kept.
    const uint32_t drawn = parts.screen->callsOf("fillRect")[0].colour;
    EXPECT_NEAR(128, static_cast<int>(drawn >> 24), 1);
    EXPECT_EQ(0u, drawn >> 16 & 0xFF);
    EXPECT_NEAR(44, static_cast<int>(drawn >> 8 & 0xFF), 1);
    EXPECT_EQ(255u, drawn & 0xFF);
    // A transparent rectangle is not drawn.
    themes.setRectColour(0, 1, 1, 1, 0);
    parts.screen->clearCalls();
    themes.drawBackground(0, 1);
    EXPECT_TRUE(parts.screen->callsOf("fillRect").empty());
}

TEST_F(SceneThemesTest, DrawLayerAnswersWhetherTheSkyShowsBehindIt)
{
    addFourLayers();
    EXPECT_TRUE(themes.drawLayer(1, 1));
    EXPECT_FALSE(themes.drawLayer(2, 1));
    EXPECT_FALSE(themes.drawLayer(9, 1));
    // A foreground layer lies over the ground, drawn first.
    parts.screen->clearCalls();
    themes.drawLayer(3, 1);
    ASSERT_FALSE(parts.screen->calls.empty());
    EXPECT_EQ("fillRect", parts.screen->calls[0].kind);
}

// Every path that takes a layer number, before any layer exists and after a
// theme with fewer layers replaced one with more: a number that names no
// layer finds none, changes nothing and draws nothing.
TEST_F(SceneThemesTest, NumbersPastTheLayersThereAreNameNothing)
{
    struct Situation
    {
        const char* what;
        int backgrounds;
        int foregrounds;
    };
    const Situation situations[] = {
        {"before any theme", 0, 0},
        {"after a theme without background layers", 0, 1},
        {"after a theme with one layer of each", 1, 1},
    };
    const float numbers[] = {-0.5f, -0.99f, 1, 1.5f, 2, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN()};
    for (const Situation& situation : situations)
    {
        SCOPED_TRACE(situation.what);
        // A larger theme first, with sprites in its layers.
        addFourLayers();
        themes.createSprite("s", "dot", 1, 2, 3, 1, 1, 0, 0);
        themes.createSprite("s", "dot", 1, 2, 3, 1, 1, 0, 1);
        themes.clearLayers();
        for (int i = 0; i < situation.backgrounds; ++i)
            themes.addBackground(imageLayer("hill", 1));
        for (int i = 0; i < situation.foregrounds; ++i)
            themes.addForeground(imageLayer("hill", 1));
        for (float number : numbers)
        {
            SCOPED_TRACE(number);
            // The integer part names the layer.
            const bool backgroundExists = number > -1 && std::trunc(number) < situation.backgrounds;
            const bool foregroundExists = number > -1 && std::trunc(number) < situation.foregrounds;
            EXPECT_EQ(backgroundExists, themes.backgroundLayer(number) != nullptr);
            EXPECT_EQ(foregroundExists, themes.foregroundLayer(number) != nullptr);

            parts.screen->clearCalls();
            themes.createSprite("t", "dot", 1, 2, 0, 1, 1, 0, number);
            themes.modifySprite("s", 5, 6, 1, 1, 0, number);
            themes.removeSprite("s", number);
            themes.setForegroundOffsetY(number, 9);
            themes.setRectColour(number, 1, 2, 3, 4);
            const bool drawnBackground = themes.drawLayer(number, 1);
            EXPECT_TRUE(backgroundExists || !drawnBackground);
        }
        // The layers there are hold only what was put in them.
        int sprites = 0;
        for (const ThemeLayer& layer : themes.getBackgroundLayers())
            for (const ThemeSprite& sprite : layer.sprites)
                sprites += sprite.name == "s" ? 100 : 1;
        for (const ThemeLayer& layer : themes.getForegroundLayers())
            sprites += layer.sprites.size() * 100;
        EXPECT_LE(sprites, situation.backgrounds * 2);
        themes.clearLayers();
    }
}

} // namespace
