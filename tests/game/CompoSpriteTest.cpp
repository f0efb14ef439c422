// Composite sprites: bounds over the parts, the anchored draw, the rotated
// draw about each part's pivot, both versions of the file and broken files.
#include "AssetFixtures.h"
#include "support/RecordingContext.h"

#include <game/Anchor.h>
#include <game/CompoSprite.h>
#include <game/CompoSpriteSet.h>
#include <game/SpriteProvider.h>
#include <game/SpriteSheet.h>
#include <lang/Ptr.h>
#include <math/constants.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace game;

namespace
{

// Sprites of one sheet, by name.
class SheetProvider : public SpriteProvider
{
public:
    explicit SheetProvider(SpriteSheet* sheet) : m_sheet(sheet) {}
    Sprite* getSprite(const lang::String& name) override { return m_sheet->getSprite(name); }

private:
    SpriteSheet* m_sheet;
};

struct Parts
{
    lang::Ptr<test::RecordingContext> device = new test::RecordingContext;
    lang::Ptr<SpriteSheet> sheet = new SpriteSheet(device.get(), asset("sheets/parts.spr").c_str());
    SheetProvider provider{sheet.get()};

    lang::Ptr<CompoSpriteSet> load(const std::string& file)
    {
        return new CompoSpriteSet(&provider, asset(file).c_str());
    }
};

// Top-left corners of the recorded draws, in order.
std::vector<std::pair<float, float>> corners(const test::RecordingContext& device)
{
    std::vector<std::pair<float, float>> out;
    for (const test::DrawCall& call : device.imageDraws())
        out.push_back({call.x, call.y});
    return out;
}

} // namespace

TEST(CompoSprite, BoundsEnclosePartsAroundTheOrigin)
{
    Parts parts;
    for (const char* file : {"comps/hud.comp", "comps/hud2.comp"})
    {
        lang::Ptr<CompoSpriteSet> set = parts.load(file);
        CompoSprite* combo = set->getCompoSprite("combo");
        ASSERT_NE(combo, nullptr) << file;
        EXPECT_EQ(std::vector<int>({combo->getWidth(), combo->getHeight(), combo->getPivotX(), combo->getPivotY()}),
                  std::vector<int>({30, 10, 5, 5}))
            << file;
        ASSERT_EQ(combo->getParts().size(), 2) << file;
        EXPECT_EQ(std::string(combo->getParts()[1].spriteName.c_str()), "cpartb");
        EXPECT_EQ(combo->getParts()[1].sprite, parts.sheet->getSprite("cpartb"));
        EXPECT_FLOAT_EQ(combo->getParts()[1].x, 5);
        EXPECT_FLOAT_EQ(combo->getParts()[1].y, -5);
    }
    lang::Ptr<CompoSpriteSet> set = parts.load("comps/hud.comp");
    CompoSprite* single = set->getCompoSprite("single");
    ASSERT_NE(single, nullptr);
    // "wide" is 40 x 20 with pivot (10, 5) at offset (3, 4).
    EXPECT_EQ(std::vector<int>({single->getWidth(), single->getHeight(), single->getPivotX(), single->getPivotY()}),
              std::vector<int>({40, 20, 7, 1}));
}

// The box kept as parts are added is the box over all parts so far, whichever
// part holds each edge and in whichever order the edges move.
TEST(CompoSprite, BoundsAfterEachPartAreTheBoxOverAllParts)
{
    Parts parts;
    // cparta 10 x 10 pivot (5, 5); cpartb 20 x 10 pivot (0, 0); wide 40 x 20 pivot (10, 5).
    struct Placed
    {
        const char* sprite;
        int x, y;
    };
    const Placed placed[] = {{"cpartb", 7, 3},   {"cparta", 0, 0},  {"wide", -30, 2},   {"cparta", 2, -40},
                             {"cpartb", 50, 1},  {"wide", 0, 60},   {"cparta", -3, -3}, {"cpartb", -100, -100},
                             {"wide", 200, 200}, {"cparta", 10, 10}};
    CompoSprite combo;
    for (size_t count = 1; count <= sizeof(placed) / sizeof(placed[0]); ++count)
    {
        const Placed& part = placed[count - 1];
        combo.addPart(part.sprite, parts.sheet->getSprite(part.sprite), part.x, part.y);
        int minLeft = 0, minTop = 0, maxRight = 0, maxBottom = 0;
        for (size_t i = 0; i < count; ++i)
        {
            const Sprite* sprite = parts.sheet->getSprite(placed[i].sprite);
            const int left = placed[i].x - sprite->getPivotX();
            const int top = placed[i].y - sprite->getPivotY();
            minLeft = i == 0 ? left : std::min(minLeft, left);
            minTop = i == 0 ? top : std::min(minTop, top);
            maxRight = i == 0 ? left + sprite->getWidth() : std::max(maxRight, left + sprite->getWidth());
            maxBottom = i == 0 ? top + sprite->getHeight() : std::max(maxBottom, top + sprite->getHeight());
        }
        EXPECT_EQ(std::vector<int>({combo.getWidth(), combo.getHeight(), combo.getPivotX(), combo.getPivotY()}),
                  std::vector<int>({maxRight - minLeft, maxBottom - minTop, -minLeft, -minTop}))
            << "after " << count << " parts";
    }
}

TEST(CompoSprite, AnchorsPlaceTheBox)
{
    struct Case
    {
        int vertical, horizontal;
        std::vector<std::pair<float, float>> partCorners;
    };
    // Part a is 10 x 10 with pivot (5, 5) at the origin; part b 20 x 10 with
    // pivot (0, 0) at (5, -5); drawn at (100, 100).
    const Case cases[] = {
        {ANCHOR_TOP, ANCHOR_LEFT, {{100, 100}, {110, 100}}},     // origin (105, 105)
        {ANCHOR_BOTTOM, ANCHOR_RIGHT, {{70, 90}, {80, 90}}},     // origin (75, 95)
        {ANCHOR_VPIVOT, ANCHOR_HPIVOT, {{95, 95}, {105, 95}}},   // origin on the point
        {ANCHOR_BASELINE, ANCHOR_HPIVOT, {{95, 95}, {105, 95}}}, // so does BASELINE
        {ANCHOR_VCENTER, ANCHOR_HCENTER, {{85, 95}, {95, 95}}},  // origin (90, 100)
    };
    Parts parts;
    lang::Ptr<CompoSpriteSet> set = parts.load("comps/hud.comp");
    for (const Case& c : cases)
    {
        parts.device->clearCalls();
        set->getCompoSprite("combo")->draw(parts.device.get(), 100, 100, c.vertical, c.horizontal);
        EXPECT_EQ(corners(*parts.device), c.partCorners) << c.vertical << " " << c.horizontal;
        for (const test::DrawCall& call : parts.device->imageDraws())
            EXPECT_EQ(call.image, parts.sheet->getImage());
    }
}

TEST(CompoSprite, RotatedDrawTurnsOffsetsAndRestoresTheOrigin)
{
    Parts parts;
    lang::Ptr<CompoSpriteSet> set = parts.load("comps/hud.comp");
    gr::RenderState& state = parts.device->getRenderState();
    state.setRotation(math::HALF_PI);
    state.originX = 7;
    state.originY = 9;
    set->getCompoSprite("combo")->draw(parts.device.get(), 100, 100, ANCHOR_VPIVOT, ANCHOR_HPIVOT);

    const std::vector<test::DrawCall> draws = parts.device->imageDraws();
    ASSERT_EQ(draws.size(), 2u);
    // Part a stays on the origin and turns about its pivot (5, 5).
    EXPECT_NEAR(draws[0].x, 95, 1e-4);
    EXPECT_NEAR(draws[0].y, 95, 1e-4);
    EXPECT_FLOAT_EQ(draws[0].state.originX, 5);
    EXPECT_FLOAT_EQ(draws[0].state.originY, 5);
    // Part b's offset (5, -5) turned by a quarter is (5, 5); its pivot is (0, 0).
    EXPECT_NEAR(draws[1].x, 105, 1e-4);
    EXPECT_NEAR(draws[1].y, 105, 1e-4);
    EXPECT_FLOAT_EQ(draws[1].state.originX, 0);
    EXPECT_FLOAT_EQ(draws[1].state.originY, 0);
    // Part b's local (20, 0) corner lands a quarter turn on: straight below.
    EXPECT_NEAR(draws[1].corners[2], 105, 1e-4);
    EXPECT_NEAR(draws[1].corners[3], 125, 1e-4);
    EXPECT_FLOAT_EQ(state.originX, 7);
    EXPECT_FLOAT_EQ(state.originY, 9);
}

TEST(CompoSpriteSet, ReadsOnPastOtherVersionsAndChunkSizesAndRefusesBrokenFiles)
{
    Parts parts;
    // Reading goes on right after the version of a version-3 chunk and right
    // after the last record of a version-1 chunk, whatever their sizes say.
    lang::Ptr<CompoSpriteSet> versions = parts.load("comps/versions.comp");
    EXPECT_EQ(versions->getCompoSprites().size(), 4);
    for (const char* name : {"inner", "empty", "nested", "last"})
        EXPECT_NE(versions->getCompoSprite(name), nullptr) << name;
    CompoSprite* empty = versions->getCompoSprite("empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(std::vector<int>({empty->getWidth(), empty->getHeight(), empty->getPivotX(), empty->getPivotY()}),
              std::vector<int>({0, 0, 0, 0}));
    ASSERT_NE(versions->getCompoSprite("last"), nullptr);
    EXPECT_EQ(versions->getCompoSprite("last")->getParts().size(), 1);

    const std::pair<const char*, std::string> cases[] = {
        {"comps/missing.comp", "Exception: Sprite \"nosuch\" not loaded while loading " + asset("comps/missing.comp")},
        {"comps/old.comp", "IOException: Malformed BRIX file: " + asset("comps/old.comp")},
        {"comps/badsize.comp", "IOException: Malformed BRIX file: " + asset("comps/badsize.comp")},
        {"comps/short.comp", "IOException: Unexpected end of file in " + asset("comps/short.comp") + "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typedFailureOf([&] { parts.load(c.first); }), c.second) << c.first;
}
