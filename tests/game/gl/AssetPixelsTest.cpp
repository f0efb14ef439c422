// Sprites, a composite sprite and a two-glyph string drawn through the
// registry on the OpenGL 2.0 device and read back from the window: the right
// colour at each corner, the clear colour just outside, and nothing of the
// picture around a sprite in its padded texture.
#include "game/AssetFixtures.h"
#include "gr/gl/GLDeviceTest.h"

#include <game/Anchor.h>
#include <game/Resources.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

const uint32_t BLACK = 0x000000FF;
const uint32_t RED = 0xFF0000FF;
const uint32_t GREEN = 0x00FF00FF;
const uint32_t BLUE = 0x0000FFFF;
const uint32_t WHITE = 0xFFFFFFFF;

struct Expected
{
    int x;
    int y;
    uint32_t colour;
};

class AssetPixels : public GLDeviceTest
{
protected:
    void SetUp() override
    {
        GLDeviceTest::SetUp();
        if (IsSkipped())
            return;
        device->setShaderPath(BRIX_SOURCE_DIR "/shaders/GL2");
        resources = new game::Resources(device.get());
        resources->setPath(assetFolder().c_str());
        device->clear(0xFF000000, true, true, false);
    }

    void TearDown() override
    {
        resources = nullptr;
        GLDeviceTest::TearDown();
    }

    // Flushes the batch and names every pixel that is not as expected.
    std::string wrongPixels(const std::vector<Expected>& expected)
    {
        device->flushBatch();
        std::string wrong;
        for (const Expected& e : expected)
        {
            const uint32_t found = pixel(e.x, e.y);
            if (found != e.colour)
                wrong += "(" + std::to_string(e.x) + "," + std::to_string(e.y) + ") " + hex(found) + " not " +
                         hex(e.colour) + "; ";
        }
        return wrong;
    }

    static std::string hex(uint32_t v)
    {
        char text[16];
        snprintf(text, sizeof(text), "%08X", v);
        return text;
    }

    // The corners of the quartered 20 x 16 sprite drawn at (x, y) with size
    // (w, h), inset pixels from the edge, and the pixels just outside them.
    static std::vector<Expected> quarters(int x, int y, int w, int h, int inset = 0)
    {
        const int i = inset;
        return {{x + i, y + i, RED},
                {x + w - 1 - i, y + i, GREEN},
                {x + i, y + h - 1 - i, BLUE},
                {x + w - 1 - i, y + h - 1 - i, WHITE},
                {x - 1, y, BLACK},
                {x, y - 1, BLACK},
                {x + w, y + h - 1, BLACK},
                {x + w - 1, y + h, BLACK}};
    }

    lang::Ptr<game::Resources> resources;
};

} // namespace

TEST_F(AssetPixels, ASpriteOfAPaddedSheetAtItsSizeAndScaled)
{
    resources->createSpriteSheet("sheets/pixels.spr", false);
    resources->drawSprite("quarters", 100, 100, game::ANCHOR_TOP, game::ANCHOR_LEFT);
    // Twice the size, by its pivot (0, 0). Filtering blends the outermost
    // pixels with the picture around the sprite, so its colours are checked
    // one pixel inside.
    resources->drawSpriteScaled("quarters", 300, 200, 40, 32, game::ANCHOR_VPIVOT, game::ANCHOR_HPIVOT);
    // Anchored at its bottom-right corner.
    resources->drawSprite("quarters", 520, 116, game::ANCHOR_BOTTOM, game::ANCHOR_RIGHT);
    std::vector<Expected> expected = quarters(100, 100, 20, 16);
    const std::vector<Expected> scaled = quarters(300, 200, 40, 32, 1);
    const std::vector<Expected> anchored = quarters(500, 100, 20, 16);
    expected.insert(expected.end(), scaled.begin(), scaled.end());
    expected.insert(expected.end(), anchored.begin(), anchored.end());
    // Inside, where the quarters meet.
    expected.push_back({109, 107, RED});
    expected.push_back({110, 108, WHITE});
    EXPECT_EQ("", wrongPixels(expected));
}

TEST_F(AssetPixels, ACompositeSpritePlacesItsPartsAroundItsPivot)
{
    resources->createSpriteSheet("sheets/parts.spr", false);
    resources->createCompoSpriteSet("comps/hud.comp", false);
    // "combo": a red 10 x 10 part with its pivot (5, 5) on the origin, and a
    // green 20 x 10 part whose top-left corner is at (5, -5).
    resources->drawSprite("combo", 300, 300, game::ANCHOR_VPIVOT, game::ANCHOR_HPIVOT);
    EXPECT_EQ("", wrongPixels({{295, 295, RED},
                               {304, 304, RED},
                               {305, 295, GREEN},
                               {324, 304, GREEN},
                               {294, 295, BLACK},
                               {295, 294, BLACK},
                               {304, 305, BLACK},
                               {325, 300, BLACK},
                               {305, 305, BLACK}}));
}

TEST_F(AssetPixels, TwoGlyphsOfABitmapFont)
{
    resources->createBitmapFont("fonts/font.fnt", false);
    resources->useFont("font");
    // No language file: the id itself is the text. "A" is red 10 x 12 with
    // its baseline at 10, "g" green 8 x 14 with its baseline at 8, one pixel
    // of tracking between them.
    resources->drawString("none", "Ag", 200, 200, game::ANCHOR_TOP, game::ANCHOR_LEFT);
    EXPECT_EQ("", wrongPixels({{200, 200, RED},
                               {209, 211, RED},
                               {211, 202, GREEN},
                               {218, 215, GREEN},
                               {199, 200, BLACK},
                               {200, 212, BLACK},
                               {210, 205, BLACK},
                               {211, 201, BLACK},
                               {219, 210, BLACK},
                               {218, 216, BLACK}}));
}
