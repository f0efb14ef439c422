// Themes on the recording device: building the layers, rectangle layers,
// untiled and drifting tiles, the ground and the water, single layers, the
// scripts' theme sprites, and layers that would never finish tiling.
#include "SceneFixture.h"

#include "scene/SceneThemes.h"

#include <lua/LuaException.h>

namespace
{

// Positional entries in `day`: the third is the parallax, the fifth false leaves the layer
// untiled, and the sixth is its anchor x. The `v` key is the drift speed. `bare` has one layer
// whose sprite is not on the sheet and one with a zero fourth value, and neither ever draws.
const char* const THEMES = R"(
blockTable = {themes = {
  day = {color = {r = 10, g = 20, b = 30}, groundColor = {r = 255, g = 0, b = 0},
    bgLayers = {
      {rect = {r = 0, g = 0, b = 0, a = 0}},
      {rect = {r = 255, g = 0, b = 0, a = 128}},
      {"far", "tile", 0.5, 1, false, 4.5},
      {"hills", "tile", 1, 1, v = 10},
    },
    fgLayers = {
      {"ground", "ground", 1, 1},
      {"sea", "wave", 1, 1, water = true, scaleWobbleY = 0.5},
    }},
  bare = {color = {r = 0, g = 0, b = 0}, groundColor = {r = 0, g = 255, b = 0},
    bgLayers = {{"lost", "nosuch", 1, 1}, {"thin", "tile", 1, 0}},
    fgLayers = {}},
}}
)";

// The sheet entries give a name, a source rectangle and a pivot. The ground's pivot y of 4 and the
// cloud's pivot of 5, 5 are relied on by the tests below.
class ThemesTest : public test::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        startScene();
        loadSheet("theme.spr", {{"tile", 0, 0, 100, 50, 0, 0},
                                {"ground", 0, 0, 64, 20, 0, 4},
                                {"wave", 0, 0, 128, 10, 0, 0},
                                {"cloud", 0, 0, 10, 10, 5, 5}});
        eval(THEMES);
        // Every test starts with `day` built. The draw calls made while setting it up are cleared,
        // so each test counts only its own draws.
        eval("setTheme('day')");
        screen->clearCalls();
    }

    // Indices are zero-based and unchecked, so background(1) is the second Lua entry, the
    // half-transparent rectangle.
    const ThemeLayer& background(int i) { return host->getThemes().getBackgroundLayers()[i]; }

    // The x of every image draw, in order.
    std::vector<float> drawnXs()
    {
        std::vector<float> xs;
        for (const test::DrawCall& call : screen->imageDraws())
            xs.push_back(call.x);
        return xs;
    }
};

TEST_F(ThemesTest, SetThemeBuildsBothLayerArrays)
{
    // There are four background layers and two foreground layers, each Lua entry becoming one
    // layer. An unknown theme name raises an error.
    ASSERT_EQ(host->getThemes().getBackgroundLayers().size(), 4);
    ASSERT_EQ(host->getThemes().getForegroundLayers().size(), 2);
    EXPECT_TRUE(background(1).hasRectangle);
    EXPECT_EQ(background(1).rectangleColour[3], 128);
    EXPECT_FALSE(background(2).tiled);
    EXPECT_FLOAT_EQ(background(2).parallax, 0.5f);
    EXPECT_FLOAT_EQ(background(2).anchorX, 4.5f);
    EXPECT_FLOAT_EQ(background(3).width, 100);
    EXPECT_FLOAT_EQ(background(3).speed, 10);
    EXPECT_TRUE(host->getThemes().getForegroundLayers()[1].water);
    EXPECT_FLOAT_EQ(host->getThemes().getForegroundLayers()[0].pivotY, 4);
    EXPECT_THROW(eval("setTheme('night')"), lua::LuaException);
}

TEST_F(ThemesTest, TheBackgroundDrawsRectanglesAnUntiledTileAndDriftingTiles)
{
    eval("drawBackgroundNative()");
    // `day`'s colour r 10, g 20, b 30 is packed as 0x0A, 0x14 and 0x1E in the low three bytes.
    EXPECT_EQ(host->getClearColour(), 0x000A141Eu);
    std::vector<test::DrawCall> fills = screen->callsOf("fillRect");
    // The transparent rectangle draws nothing; the half-transparent one covers the screen.
    ASSERT_EQ(fills.size(), 1u);
    // The alpha of 128 sits in the top byte and the red of 255 below it. The fill spans the whole
    // 1024 by 768 screen, untranslated.
    EXPECT_EQ(fills[0].colour, 0x80FF0000u);
    EXPECT_EQ(fills[0].width, 1024);
    EXPECT_EQ(fills[0].height, 768);
    EXPECT_FLOAT_EQ(fills[0].state.translationX, 0);

    std::vector<test::DrawCall> tiles = screen->imageDraws();
    ASSERT_FALSE(tiles.empty());
    EXPECT_FLOAT_EQ(tiles[0].x, 4.5f);
    EXPECT_FLOAT_EQ(tiles[0].state.translationX, 0.5f);
    // Tiled from one tile left of the screen to its right edge.
    std::vector<float> xs = drawnXs();
    // The untiled far layer is drawn once at its anchor 4.5. The hills then follow every 100
    // units, their tile's width, from -100 until a tile reaches past the right edge at 1024.
    const std::vector<float> expected = {4.5f, -100, 0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    EXPECT_EQ(xs, expected);

    // 2.5 seconds at 10 units per second drift the tiles 25 units.
    frameOnScreen(0.1f);
    for (int i = 0; i < 24; ++i)
        frameOnScreen(0.1f);
    screen->clearCalls();
    eval("drawBackgroundNative()");
    xs = drawnXs();
    ASSERT_GE(xs.size(), 2u);
    // xs[0] is the untiled layer, so xs[1] is the first hills tile: -100 moved left by the 25
    // units of drift.
    EXPECT_NEAR(xs[1], -125, 1e-3);
}

TEST_F(ThemesTest, TheForegroundDrawsTheGroundAndWaterOnlyWithAWaterLevel)
{
    eval("drawForegroundNative()");
    std::vector<test::DrawCall> fills = screen->callsOf("fillRect");
    // With no water level set, only the ground's fill is drawn.
    ASSERT_EQ(fills.size(), 1u);
    // The ground begins at the first layer's height below its pivot.
    EXPECT_EQ(fills[0].colour, 0xFFFF0000u);
    // The fill starts at 16, the ground sprite's height of 20 minus its pivot y of 4.
    EXPECT_EQ(fills[0].y, 16);
    EXPECT_EQ(fills[0].height, 769 - 16);
    const size_t groundTiles = screen->imageDraws().size();
    EXPECT_GT(groundTiles, 0u);

    screen->clearCalls();
    // A water level adds a second fill starting at the same y, plus the water tiles, drawn last
    // and shifted up by the level of 5.
    eval("objects.waterLevel = 5 drawForegroundNative()");
    fills = screen->callsOf("fillRect");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].colour, 0xFC6EA0ACu);
    EXPECT_EQ(fills[1].y, 16);
    std::vector<test::DrawCall> draws = screen->imageDraws();
    ASSERT_GT(draws.size(), groundTiles);
    EXPECT_FLOAT_EQ(draws.back().state.translationY, -5);
}

// `drawLayer` numbers the four background layers 0 to 3 and then the foreground 4 and 5. Here 4 is
// the ground with its fill at 16, and 3 is the hills starting at -100. Indices 6 and -1, and NaN,
// draw nothing at all.
TEST_F(ThemesTest, DrawLayerCountsOverBothArrays)
{
    eval("drawLayer(4)");
    ASSERT_EQ(screen->callsOf("fillRect").size(), 1u);
    EXPECT_EQ(screen->callsOf("fillRect")[0].y, 16);
    EXPECT_FALSE(screen->imageDraws().empty());
    screen->clearCalls();
    eval("drawLayer(3)");
    EXPECT_TRUE(screen->callsOf("fillRect").empty());
    EXPECT_EQ(drawnXs().front(), -100);
    screen->clearCalls();
    eval("drawLayer(6) drawLayer(-1) drawLayer(0/0)");
    EXPECT_TRUE(screen->calls.empty());
}

TEST_F(ThemesTest, ThemeSpritesAreAddedChangedAndRemovedByName)
{
    eval("createThemeSprite('dup', 'cloud', 1, 2, 0, 1, 1, 0, 2) createThemeSprite('dup', 'cloud', 3, 4, 0, 1, 1, 0, "
         "2)");
    eval("createThemeSprite('x', 'cloud', 0, 0, 0, 1, 1, 0, 9)");
    // The sprite aimed at layer 9 is not added. Both sprites named 'dup' are kept.
    ASSERT_EQ(background(2).sprites.size(), 2);
    // Only the first sprite named 'dup' changes; the second keeps its x of 3.
    eval("modifyThemeSprite('dup', 7, 8, 2, 2, 0.5, 2)");
    EXPECT_FLOAT_EQ(background(2).sprites[0].x, 7);
    EXPECT_FLOAT_EQ(background(2).sprites[1].x, 3);
    // This removes the first 'dup' on layer 2. An unknown name or a layer past the end removes
    // nothing and raises no error.
    eval("removeThemeSprite('dup', 2) removeThemeSprite('none', 2) removeThemeSprite('dup', 40)");
    ASSERT_EQ(background(2).sprites.size(), 1);
    EXPECT_FLOAT_EQ(background(2).sprites[0].x, 3);

    // The components are stored as bytes: 300 wraps to 44, 1.9 truncates to 1 and -1 wraps to 255.
    // Layer 9 is ignored.
    eval("setThemeRectColour(1, 300, 1.9, -1, 255) setThemeRectColour(9, 1, 1, 1, 1)");
    EXPECT_EQ(background(1).rectangleColour[0], 44);
    EXPECT_EQ(background(1).rectangleColour[1], 1);
    EXPECT_EQ(background(1).rectangleColour[2], 255);
    // An index past the two foreground layers raises no error.
    eval("setThemeForegroundOffsetY(1, 12) setThemeForegroundOffsetY(5, 1)");
    EXPECT_FLOAT_EQ(host->getThemes().getForegroundLayers()[1].offsetY, 12);

    // A sprite scaled to nothing is skipped; the other is drawn at its place over its scale.
    eval("createThemeSprite('flat', 'cloud', 5, 5, 0, 0, 1, 0, 2)");
    // 'flat' has an x scale of 0 and is skipped. The last draw is the remaining 'dup' at 3, 4,
    // moved by the cloud's pivot of 5, 5.
    eval("drawLayer(2)");
    std::vector<test::DrawCall> draws = screen->imageDraws();
    ASSERT_FALSE(draws.empty());
    EXPECT_FLOAT_EQ(draws.back().x, 3 - 5);
    EXPECT_FLOAT_EQ(draws.back().y, 4 - 5);
}

// Neither of `bare`'s layers draws an image. With no foreground layers the ground's fill starts at
// 0, in `bare`'s opaque green ground colour.
TEST_F(ThemesTest, LayersThatCannotTileDrawNothingAndAThemeWithoutForegroundHasGroundAtZero)
{
    eval("setTheme('bare')");
    screen->clearCalls();
    eval("drawBackgroundNative() drawForegroundNative() drawLayer(0) drawLayer(1)");
    EXPECT_TRUE(screen->imageDraws().empty());
    std::vector<test::DrawCall> fills = screen->callsOf("fillRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].y, 0);
    EXPECT_EQ(fills[0].colour, 0xFF00FF00u);
}

TEST_F(ThemesTest, DriftingThemeSpritesWrapAroundTheScreen)
{
    // The sprite is placed at x -200 on layer 3, with -50 as its drift. The frame runs with
    // physics enabled, and the sprite's x wraps to the right of the 1024-wide screen.
    eval("createThemeSprite('cloud', 'cloud', -200, 10, -50, 1, 1, 0, 3)");
    host->setPhysicsEnabled(true);
    frameOnScreen(0.1f);
    // It left the screen on the left: it comes back on the right.
    EXPECT_FLOAT_EQ(background(3).sprites[0].x, 5 + 1024 + 4);
}

} // namespace
