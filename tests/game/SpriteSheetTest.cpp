// Sprites and sprite sheets: the anchored draw, texture coordinates on padded
// textures, the source-rectangle path without a texture, and reading sheets
// in both layouts with their broken variants.
#include "AssetFixtures.h"
#include "support/RecordingContext.h"

#include <game/Anchor.h>
#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace game;

namespace
{

// A sprite's rectangle in sheet pixels and its pivot, in the argument order of the Sprite
// constructor; the sheet cases reuse it for the expected fields.
struct SpriteBox
{
    // The pivot is an offset from the rectangle's top-left corner: pivot (3, 7) drawn at (100, 50)
    // with pivot anchors puts the corner at (97, 43).
    int x, y, width, height, pivotX, pivotY;
};

// One anchored draw: the point, the size the sprite is drawn at, the anchors on each axis, and
// where the recorded top-left corner must land.
struct AnchorCase
{
    const char* what;
    SpriteBox sprite;
    float atX, atY, drawnWidth, drawnHeight;
    // Values outside the known anchor constants are allowed here; the last case expects them to
    // act as top and left.
    int vertical, horizontal;
    // Expected top-left corner only; the recorded size is checked against the drawn size instead.
    float left, top;
};

// Worked cases: a 5-high sprite centred on y 10 starts at 10 - 5 / 2 = 8 with integer halving; a
// 32-wide sprite drawn 64 wide and right-anchored at 100 starts at 100 - 32 = 68, so anchoring
// ignores the scale; 9 x 6 anchored bottom and centre at (50, 50) starts at (50 - 4, 50 - 6).
const AnchorCase ANCHOR_CASES[] = {
    {"odd height halves down", {0, 0, 10, 5, 0, 0}, 0, 10, 10, 5, ANCHOR_VCENTER, ANCHOR_LEFT, 0, 8},
    {"pivot on both axes", {0, 0, 10, 10, 3, 7}, 100, 50, 10, 10, ANCHOR_VPIVOT, ANCHOR_HPIVOT, 97, 43},
    {"baseline means the pivot", {0, 0, 10, 10, 3, 7}, 100, 50, 10, 10, ANCHOR_BASELINE, ANCHOR_HPIVOT, 97, 43},
    {"right uses the unscaled width", {0, 0, 32, 8, 0, 0}, 100, 0, 64, 8, ANCHOR_TOP, ANCHOR_RIGHT, 68, 0},
    {"bottom and hcenter", {0, 0, 9, 6, 0, 0}, 50, 50, 9, 6, ANCHOR_BOTTOM, ANCHOR_HCENTER, 46, 44},
    {"top left leaves the point", {4, 4, 9, 6, 2, 2}, 7, 9, 9, 6, ANCHOR_TOP, ANCHOR_LEFT, 7, 9},
    {"unknown values act as top left", {0, 0, 9, 6, 2, 2}, 7, 9, 9, 6, 17, -3, 7, 9},
};

} // namespace

TEST(Sprite, AnchorsPlaceTheTopLeftCorner)
{
    for (const AnchorCase& c : ANCHOR_CASES)
    {
        // A fresh recording device per case, so its call list holds only this case's draw.
        lang::Ptr<test::RecordingContext> device = new test::RecordingContext;
        lang::Ptr<SpriteSheet> sheet = new SpriteSheet(device->makeImage(50, 40));
        lang::Ptr<Sprite> sprite = new Sprite(sheet.get(), c.sprite.x, c.sprite.y, c.sprite.width, c.sprite.height,
                                              c.sprite.pivotX, c.sprite.pivotY);
        // Only the corner depends on the anchors; the width and height passed here are recorded
        // unchanged.
        sprite->draw(device.get(), c.atX, c.atY, c.drawnWidth, c.drawnHeight, c.vertical, c.horizontal);
        ASSERT_EQ(device->calls.size(), 1u) << c.what;
        const test::DrawCall& call = device->calls[0];
        EXPECT_EQ(call.kind, "image.draw") << c.what;
        EXPECT_FLOAT_EQ(call.x, c.left) << c.what;
        EXPECT_FLOAT_EQ(call.y, c.top) << c.what;
        EXPECT_FLOAT_EQ(call.width, c.drawnWidth) << c.what;
        EXPECT_FLOAT_EQ(call.height, c.drawnHeight) << c.what;
        EXPECT_EQ(call.image, sheet->getImage()) << c.what;
    }
}

TEST(Sprite, TextureCoordinatesComeFromThePaddedTexture)
{
    lang::Ptr<test::RecordingContext> device = new test::RecordingContext;
    // 50 x 40 in a 64 x 64 texture: the picture's size would give other numbers.
    lang::Ptr<SpriteSheet> sheet = new SpriteSheet(device->makeImage(50, 40));
    // The single trailing number becomes the vertical pivot; the horizontal pivot stays 0.
    Sprite* sprite = sheet->addSprite("s", 10, 8, 20, 16, 5);
    EXPECT_EQ(sprite->getPivotX(), 0);
    EXPECT_EQ(sprite->getPivotY(), 5);
    // Corners in the order top-left, top-right, bottom-left, bottom-right: x runs from 10 to 10 +
    // 20 = 30 and y from 8 to 8 + 16 = 24, each divided by the texture's 64.
    const float expected[8] = {10 / 64.f, 8 / 64.f, 30 / 64.f, 8 / 64.f, 10 / 64.f, 24 / 64.f, 30 / 64.f, 24 / 64.f};
    sprite->draw(device.get(), 0, 0, 20, 16, ANCHOR_TOP, ANCHOR_LEFT);
    ASSERT_EQ(device->calls.size(), 1u);
    for (int i = 0; i < 8; ++i)
    {
        // The coordinates stored on the sprite and those handed to the device must agree.
        EXPECT_FLOAT_EQ(sprite->getTextureCoordinates()[i], expected[i]) << i;
        EXPECT_FLOAT_EQ(device->calls[0].uv[i], expected[i]) << i;
    }
}

TEST(Sprite, WithoutTextureDrawsTheSourceRectangle)
{
    lang::Ptr<test::RecordingContext> device = new test::RecordingContext;
    // With untextured images the sprite takes the source-rectangle path of the sheet's image
    // instead of texture coordinates.
    device->texturedImages = false;
    lang::Ptr<SpriteSheet> sheet = new SpriteSheet(device->makeImage(50, 40));
    Sprite* sprite = sheet->addSprite("s", 10, 8, 20, 16, 4);
    // Right anchor with pivot 4: x = 100 - 20 = 80 from the unscaled width, y = 100 - 4 = 96,
    // while the image is stretched to 40 x 32.
    sprite->draw(device.get(), 100, 100, 40, 32, ANCHOR_VPIVOT, ANCHOR_RIGHT);
    ASSERT_EQ(device->calls.size(), 1u);
    const test::DrawCall& call = device->calls[0];
    EXPECT_EQ(call.kind, "image.drawScaled");
    EXPECT_FLOAT_EQ(call.x, 80);
    EXPECT_FLOAT_EQ(call.y, 96);
    EXPECT_FLOAT_EQ(call.width, 40);
    EXPECT_FLOAT_EQ(call.height, 32);
    // Source rectangle as x, y, width, height in sheet pixels, the same numbers given to
    // addSprite.
    const int source[4] = {10, 8, 20, 16};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(call.source[i], source[i]) << i;
}

namespace
{

// A sheet file, the image path it must load, and its sprites listed by name in sorted order,
// because the names found are compared after sorting.
struct SheetCase
{
    const char* file;
    const char* image;
    std::vector<std::pair<std::string, SpriteBox>> sprites;
};

// Collects every sprite name of the sheet and sorts them so the comparison does not rest on the
// table's iteration order.
std::vector<std::string> spriteNames(const SpriteSheet& sheet)
{
    std::vector<std::string> names;
    for (lang::Hashtable<lang::String, lang::Ptr<Sprite>>::ConstIterator it(sheet.getSprites()); it.next();)
        names.push_back(it.key().c_str());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(SpriteSheet, ReadsBothLayoutsAndOnlyVersionOneChunks)
{
    const SheetCase cases[] = {
        {"sheets/menu.spr",
         "sheets/menu.png",
         {{"button", {0, 0, 20, 10, 3, 7}}, {"icon", {20, 0, 30, 40, 15, 20}}, {"small", {0, 10, 10, 5, 0, 0}}}},
        {"sheets/old.spr", "sheets/old.tga", {{"old_one", {1, 2, 3, 4, 1, 1}}}},
        // Reading goes on right after the version of a version-2 chunk and
        // right after the last record of a version-1 chunk, whatever their
        // sizes say: the chunks held inside them are read; so are the records
        // of a chunk that declares only its version. The later record wins.
        {"sheets/versions.spr",
         "sheets/menu.png",
         {{"added", {0, 0, 2, 2, 0, 0}},
          {"inner", {0, 0, 3, 3, 0, 0}},
          {"kept", {0, 0, 5, 5, 0, 0}},
          {"nested", {1, 1, 4, 4, 0, 0}},
          {"replaced", {2, 2, 7, 7, 1, 1}}}},
    };
    for (const SheetCase& c : cases)
    {
        lang::Ptr<test::RecordingContext> device = new test::RecordingContext;
        lang::Ptr<SpriteSheet> sheet = new SpriteSheet(device.get(), asset(c.file).c_str());
        ASSERT_NE(sheet->getImage(), nullptr) << c.file;
        // The last image the device loaded is the one the sheet file names, resolved the same way
        // as the sheet's own path.
        EXPECT_EQ(device->loadedImages.back(), asset(c.image)) << c.file;
        std::vector<std::string> expectedNames;
        for (const auto& named : c.sprites)
        {
            expectedNames.push_back(named.first);
            Sprite* sprite = sheet->getSprite(named.first.c_str());
            ASSERT_NE(sprite, nullptr) << c.file << " " << named.first;
            const SpriteBox& box = named.second;
            // Each sprite read from a file points back to the sheet that read it.
            EXPECT_EQ(sprite->getSheet(), sheet.get());
            EXPECT_EQ(std::vector<int>({sprite->getX(), sprite->getY(), sprite->getWidth(), sprite->getHeight(),
                                        sprite->getPivotX(), sprite->getPivotY()}),
                      std::vector<int>({box.x, box.y, box.width, box.height, box.pivotX, box.pivotY}))
                << c.file << " " << named.first;
        }
        // Comparing the whole sorted list also fails on any sprite the case does not list.
        EXPECT_EQ(spriteNames(*sheet), expectedNames) << c.file;
    }
}

TEST(SpriteSheet, BrokenFilesFailWithTheirMessages)
{
    // Expected starts of the failure text, led by the exception's type; for the two open failures
    // nothing after "Failed to open " is checked.
    const std::pair<const char*, std::string> cases[] = {
        {"sheets/short.spr", "IOException: Unexpected end of file in " + asset("sheets/short.spr") + "."},
        {"sheets/badsize.spr", "IOException: Malformed BRIX file: " + asset("sheets/badsize.spr")},
        {"sheets/absent.spr", "IOException: Failed to open "},
        {"sheets/noimage.spr", "IOException: Failed to open "},
    };
    for (const auto& c : cases)
    {
        lang::Ptr<test::RecordingContext> device = new test::RecordingContext;
        // The sheet is built inside the lambda so a throw from its constructor is turned into
        // text; a sheet that does build is released by its Ptr.
        const std::string failure = typedFailureOf(
            [&] { lang::Ptr<SpriteSheet> sheet = new SpriteSheet(device.get(), asset(c.first).c_str()); });
        // Only the first c.second.size() characters are compared, so anything after the expected
        // start is free.
        EXPECT_EQ(failure.substr(0, c.second.size()), c.second) << c.first;
        EXPECT_FALSE(failure.empty()) << c.first;
    }
}
