// Bitmap fonts: metrics, measured widths, anchored drawing by code unit,
// substring ranges cut to the text, filtering, surrogates, long texts and
// both file layouts with their broken variants.
#include "AssetFixtures.h"
#include "support/RecordingContext.h"

#include <game/Anchor.h>
#include <game/BitmapFont.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace game;

namespace
{

// Glyphs: "A" 10 x 12 baseline 10, "g" 8 x 14 baseline 8; tracking 1, leading 2.
struct Font
{
    lang::Ptr<test::RecordingContext> device = new test::RecordingContext;
    lang::Ptr<BitmapFont> font;

    explicit Font(const char* file = "fonts/font.fnt") : font(new BitmapFont(device.get(), asset(file).c_str())) {}

    // Top-left corners of the glyphs drawn, and which glyph (by width).
    std::vector<std::vector<float>> drawn() const
    {
        std::vector<std::vector<float>> out;
        for (const test::DrawCall& call : device->imageDraws())
            out.push_back({call.x, call.y, call.width});
        return out;
    }
};

const char* const SMILE = "\xF0\x9F\x98\x80"; // one character, two UTF-16 code units

} // namespace

TEST(BitmapFont, MetricsOfBothLayouts)
{
    for (const char* file : {"fonts/font.fnt", "fonts/oldfont.fnt"})
    {
        Font f(file);
        EXPECT_EQ(std::vector<int>({f.font->getMaxAscending(), f.font->getMaxDescending(), f.font->getLeading(),
                                    f.font->getTracking()}),
                  std::vector<int>({10, 6, 2, 1}))
            << file;
        EXPECT_EQ(f.font->getStringWidth("Ag", 0, IFont::WHOLE_TEXT), 19) << file;
        EXPECT_EQ(f.font->getGlyph('B'), nullptr) << file;
        ASSERT_NE(f.font->getGlyph('g'), nullptr) << file;
        EXPECT_EQ(f.font->getGlyph('g')->getPivotY(), 8);
        EXPECT_EQ(f.font->getGlyphSheet()->getSprite("103"), f.font->getGlyph('g'));
        EXPECT_EQ(f.device->loadedImages.back(), asset("fonts/font.png")) << file;
    }
}

// Reading goes on right after the version of a version-2 chunk and right
// after the last glyph of a version-1 chunk, whatever their sizes say.
TEST(BitmapFont, ReadsOnPastOtherVersionsAndChunkSizes)
{
    Font f("fonts/versions.fnt");
    for (char code : {'A', 'g', 'B', 'C', 'D'})
        EXPECT_NE(f.font->getGlyph(code), nullptr) << code;
    EXPECT_EQ(std::vector<int>(
                  {f.font->getMaxAscending(), f.font->getMaxDescending(), f.font->getLeading(), f.font->getTracking()}),
              std::vector<int>({10, 6, 2, 1}));
    EXPECT_EQ(f.font->getStringWidth("Ag", 0, IFont::WHOLE_TEXT), 19);
}

TEST(BitmapFont, AnchorsPlaceTheBaselineAndTheStart)
{
    struct Case
    {
        const char* what;
        float x, y;
        int vertical, horizontal;
        std::vector<std::vector<float>> glyphs; // x, y, width of each drawn glyph
    };
    const Case cases[] = {
        {"top puts the baseline at 10", 0, 0, ANCHOR_TOP, ANCHOR_LEFT, {{0, 0, 10}, {11, 2, 8}}},
        {"bottom puts it at -6", 0, 0, ANCHOR_BOTTOM, ANCHOR_LEFT, {{0, -16, 10}, {11, -14, 8}}},
        {"vcenter puts it at 2", 0, 0, ANCHOR_VCENTER, ANCHOR_LEFT, {{0, -8, 10}, {11, -6, 8}}},
        {"baseline keeps y", 0, 0, ANCHOR_BASELINE, ANCHOR_LEFT, {{0, -10, 10}, {11, -8, 8}}},
        {"vpivot keeps y", 0, 0, ANCHOR_VPIVOT, ANCHOR_HPIVOT, {{0, -10, 10}, {11, -8, 8}}},
        {"right ends at x", 100, 0, ANCHOR_BASELINE, ANCHOR_RIGHT, {{81, -10, 10}, {92, -8, 8}}},
        {"hcenter halves down", 100, 0, ANCHOR_BASELINE, ANCHOR_HCENTER, {{91, -10, 10}, {102, -8, 8}}},
    };
    for (const Case& c : cases)
    {
        Font f;
        f.font->drawString(f.device.get(), "Ag", c.x, c.y, c.vertical, c.horizontal);
        EXPECT_EQ(f.drawn(), c.glyphs) << c.what;
    }
}

TEST(BitmapFont, GlyphsDrawWithTheirPaddedTextureCoordinates)
{
    Font f;
    f.font->drawString(f.device.get(), "A", 0, 0, ANCHOR_TOP, ANCHOR_LEFT);
    ASSERT_EQ(f.device->calls.size(), 1u);
    // The 30 x 20 picture sits in a 32 x 32 texture.
    const float expected[8] = {0, 0, 10 / 32.f, 0, 0, 12 / 32.f, 10 / 32.f, 12 / 32.f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(f.device->calls[0].uv[i], expected[i]) << i;
}

TEST(BitmapFont, RangesMissingGlyphsAndSurrogates)
{
    struct Case
    {
        const char* what;
        std::string text;
        int start, length;
        int width;
        std::vector<float> glyphX; // left edges, drawn at the baseline from x = 0
    };
    const Case cases[] = {
        {"whole text", "AgA", 0, IFont::WHOLE_TEXT, 10 + 8 + 10 + 2, {0, 11, 20}},
        {"middle character only", "AgA", 1, 1, 8, {0}},
        {"to the end from 1", "AgA", 1, IFont::WHOLE_TEXT, 8 + 10 + 1, {0, 9}},
        {"start past the end", "AgA", 5, 1, -1, {}},
        {"negative start counts as 0", "AgA", -2, 2, 19, {0, 11}},
        {"negative length counts as 0", "AgA", 0, -5, -1, {}},
        {"missing glyph: tracking measured, no advance", "Axg", 0, IFont::WHOLE_TEXT, 10 + 8 + 2, {0, 11}},
        {"surrogate pair: two units without glyphs",
         std::string("A") + SMILE + "g",
         0,
         IFont::WHOLE_TEXT,
         10 + 8 + 3,
         {0, 11}},
        // Ranges count code units, not bytes: the pair is two units, four bytes.
        {"range after a surrogate pair", std::string(SMILE) + "gA", 2, 1, 8, {0}},
        {"empty text", "", 0, IFont::WHOLE_TEXT, 0, {}},
    };
    for (const Case& c : cases)
    {
        Font f;
        EXPECT_EQ(f.font->getStringWidth(c.text.c_str(), c.start, c.length), c.width) << c.what;
        f.font->drawSubstring(f.device.get(), c.text.c_str(), c.start, c.length, 0, 0, ANCHOR_BASELINE, ANCHOR_LEFT);
        std::vector<float> xs;
        for (const std::vector<float>& glyph : f.drawn())
            xs.push_back(glyph[0]);
        EXPECT_EQ(xs, c.glyphX) << c.what;
    }
}

TEST(BitmapFont, GlyphsBeyondLatin1DrawLikeTheOthers)
{
    Font f("fonts/wide.fnt");
    // "A", U+0150 (6 x 9, baseline 7) and "A" again, drawn at the baseline y = 20.
    const std::string text = std::string("A") + "\xC5\x90" + "A";
    EXPECT_EQ(f.font->getStringWidth(text.c_str(), 0, IFont::WHOLE_TEXT), 10 + 6 + 10 + 2);
    f.font->drawString(f.device.get(), text.c_str(), 0, 20, ANCHOR_BASELINE, ANCHOR_LEFT);
    EXPECT_EQ(f.drawn(), std::vector<std::vector<float>>({{0, 10, 10}, {11, 13, 6}, {18, 10, 10}}));
}

TEST(BitmapFont, FilterDrawableKeepsCharactersWithGlyphs)
{
    const std::pair<std::string, std::string> cases[] = {
        {"xAyg!", "Ag"},
        {std::string(SMILE) + "gA" + SMILE, "gA"},
        {"\xC3\xA1", ""},
        {"", ""},
    };
    Font f;
    for (const auto& c : cases)
        EXPECT_EQ(toStd(f.font->filterDrawable(c.first.c_str())), c.second) << c.first;
}

TEST(BitmapFont, TextsLongerThanTheScratchPoolStillMeasureAndDraw)
{
    // Plain ASCII, and a text that must be converted (its last character has no glyph).
    for (const std::string& tail : {std::string(), std::string("\xC3\xA1")})
    {
        Font f;
        const std::string text = std::string(40000, 'A') + tail;
        const int units = tail.empty() ? 40000 : 40001;
        EXPECT_EQ(f.font->getStringWidth(text.c_str(), 0, IFont::WHOLE_TEXT), 40000 * 10 + units - 1);
        f.device->recording = false;
        f.font->drawString(f.device.get(), text.c_str(), 0, 0, ANCHOR_TOP, ANCHOR_RIGHT);
        EXPECT_EQ(f.device->callCount, 40000);
    }
}

TEST(BitmapFont, BrokenFilesFailWithTheirMessages)
{
    const std::pair<const char*, std::string> cases[] = {
        {"fonts/badcount.fnt", "IOException: Unexpected end of file in " + asset("fonts/badcount.fnt") + "."},
        {"fonts/badsize.fnt", "IOException: Malformed BRIX file: " + asset("fonts/badsize.fnt")},
    };
    for (const auto& c : cases)
    {
        lang::Ptr<test::RecordingContext> device = new test::RecordingContext;
        EXPECT_EQ(
            typedFailureOf([&] { lang::Ptr<BitmapFont> font = new BitmapFont(device.get(), asset(c.first).c_str()); }),
            c.second)
            << c.first;
    }
}
