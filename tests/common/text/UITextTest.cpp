// The scripts' texts without a host: a text drawn only when visible, the
// font it names, the lines of a clipped text drawn only when they meet the
// screen (read one at a time, each drawing itself), and a plain text through
// the render state: position over the scale, floored, pivot, fade, angle and
// anchors.
#include "text/UIText.h"

#include "common/ChunkFiles.h"
#include "support/RecordingContext.h"
#include "support/TempDir.h"

#include <game/Resources.h>
#include <gr/RenderState.h>
#include <lang/Exception.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{

// Clipped lines from a list, recording what was read and drawn.
class ListedLines : public UIText::Lines
{
public:
    std::vector<UIText::Line> lines;
    int reads = 0;
    // "number@x,y sx,sy angle" of each line drawn.
    std::vector<std::string> drawn;

    // Line numbers start at 1. Every call is counted, including the last one that returns false
    // because the number is past the list; that false ends the drawer's reading.
    bool read(int number, UIText::Line& line) override
    {
        ++reads;
        if (number > static_cast<int>(lines.size()))
            return false;
        line = lines[static_cast<size_t>(number - 1)];
        return true;
    }

    void draw(int number, float x, float y, float scaleX, float scaleY, float angle) override
    {
        // Keeps one digit after the point, so 16 prints as "16.0" and 0.5 as "0.5"; the drawn list
        // can then be compared as plain strings.
        auto text = [](float value) { return std::to_string(value).substr(0, std::to_string(value).find('.') + 2); };
        drawn.push_back(std::to_string(number) + "@" + text(x) + "," + text(y) + " " + text(scaleX) + "," +
                        text(scaleY) + " " + text(angle));
    }
};

// Gives each test a recording screen of 1024 by 768, resources that read from a temporary folder,
// and a drawer over both. The clipping cases test against those edges, such as row 767 and column
// 1023.
class UITextTest : public ::testing::Test
{
protected:
    TempDir dir;
    lang::Ptr<test::RecordingContext> screen = new test::RecordingContext(1024, 768);
    game::Resources resources{screen.get()};
    UIText drawer{screen.get(), &resources};

    void SetUp() override
    {
        // The recording screen reports every image as 64 by 64, so font.png needs no real picture
        // content.
        screen->fixedImageWidth = 64;
        screen->fixedImageHeight = 64;
        resources.setPath(dir.path().c_str());
        dir.write("font.png", "not read");
        // Every letter 10 wide, 10 above the baseline and 2 below it; the
        // second font's letters are 20 wide.
        std::vector<test::GlyphRecord> narrow;
        std::vector<test::GlyphRecord> wide;
        for (uint16_t code = 'a'; code <= 'z'; ++code)
        {
            narrow.push_back({code, 0, 0, 10, 12, 10});
            wide.push_back({code, 0, 0, 20, 12, 10});
        }
        // Both fonts are written and registered, so a test can switch the current font between
        // them by name.
        dir.write("FONT_BASIC.fnt", test::fontFile("font.png", narrow));
        dir.write("WIDE.fnt", test::fontFile("font.png", wide));
        resources.createBitmapFont("FONT_BASIC.fnt", true);
        resources.createBitmapFont("WIDE.fnt", true);
        // The font loading is cleared away, so checks that the screen has no calls count only the
        // test's own draws.
        screen->clearCalls();
    }

    // A visible text at unit scale in group "none", with every other field at its default. The
    // tests change one field at a time from this.
    static UIText::Text plain(const char* id)
    {
        UIText::Text text;
        text.visible = true;
        text.scaleX = 1;
        text.scaleY = 1;
        text.group = "none";
        text.text = id;
        return text;
    }

    // The anchor defaults to TOP and the text to "ab", which is 20 wide and 12 high in the narrow
    // font.
    static UIText::Line line(float x, float y, const char* vertical = "TOP", const char* id = "ab")
    {
        UIText::Line l;
        l.x = x;
        l.y = y;
        l.verticalAnchor = vertical;
        l.group = "none";
        l.text = id;
        return l;
    }
};

TEST_F(UITextTest, AnInvisibleTextDrawsNothingAndReadsNoLines)
{
    UIText::Text text = plain("ab");
    text.visible = false;
    ListedLines lines;
    lines.lines.push_back(line(0, 0));
    // The text is drawn twice, first plain and then clipped. Neither draw reaches the screen or
    // reads a line.
    drawer.draw(text, UIText::Placement(), &lines);
    text.clipped = true;
    drawer.draw(text, UIText::Placement(), &lines);
    EXPECT_TRUE(screen->calls.empty());
    EXPECT_EQ(0, lines.reads);
}

TEST_F(UITextTest, ATextsFontBecomesCurrentWhenItIsRegistered)
{
    struct Case
    {
        const char* before;
        const char* named;
        const char* after;
    };
    // A named font that is registered becomes current. An unknown name leaves the previous font
    // current. No name at all falls back to FONT_BASIC.
    const Case cases[] = {
        {"WIDE", "FONT_BASIC", "FONT_BASIC"},
        {"FONT_BASIC", "WIDE", "WIDE"},
        {"WIDE", "nosuch", "WIDE"},
        {"WIDE", nullptr, "FONT_BASIC"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.named ? c.named : "none");
        // Each case first sets a known current font, so the result does not depend on the case
        // before it.
        resources.useFont(c.before);
        UIText::Text text = plain("ab");
        if (c.named)
            text.font = c.named;
        drawer.draw(text, UIText::Placement(), nullptr);
        EXPECT_EQ(c.after, std::string(resources.getCurrentFontName().c_str()));
    }
}

TEST_F(UITextTest, AClippedLineDrawsItselfOnlyWhenItMeetsTheScreen)
{
    struct Case
    {
        const char* what;
        UIText::Line line;
        bool drawn;
    };
    // The text at (3, 0) in its units, placed at (10, 0) at scale 1: a line
    // of "ab" is 20 wide and 12 high from its top.
    const Case cases[] = {
        {"on the screen", line(0, 0), true},
        {"its top on the last row", line(0, 767), true},
        {"below the screen", line(0, 768), false},
        {"its bottom on row 0", line(0, -12), true},
        {"above the screen", line(0, -12.5f), false},
        {"a bottom anchor lifts it by its height", line(0, 779, "BOTTOM"), true},
        {"... out of the top", line(0, -0.5f, "BOTTOM"), false},
        {"a centred one by its ascent", line(0, 777, "VCENTER"), true},
        {"... out of the top", line(0, -2.5f, "VCENTER"), false},
        {"its left edge on the last column", line(1010, 0), true},
        {"right of the screen", line(1011, 0), false},
        {"its right edge on column 0", line(-33, 0), true},
        {"left of the screen", line(-33.5f, 0), false},
        {"a longer text reaches further", line(-43, 0, "TOP", "abc"), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UIText::Text text = plain("");
        text.clipped = true;
        text.x = 3;
        UIText::Placement at;
        at.x = 10;
        ListedLines lines;
        lines.lines.push_back(c.line);
        drawer.draw(text, at, &lines);
        EXPECT_EQ(c.drawn ? 1u : 0u, lines.drawn.size());
        // Two reads: one for the single line, and one more that returns false and ends the list.
        EXPECT_EQ(2, lines.reads);
    }
    // Clipped lines draw only themselves.
    EXPECT_TRUE(screen->calls.empty());
}

TEST_F(UITextTest, ClippedLinesDrawFromTheTextsPointAtItsScale)
{
    UIText::Text text = plain("");
    text.clipped = true;
    text.x = 3;
    text.y = 4;
    text.scaleX = 2;
    text.scaleY = 1;
    UIText::Placement at;
    at.x = 10;
    at.y = 20;
    at.scaleX = 1.5f;
    at.scaleY = 3;
    at.angle = 0.5f;
    at.scale = 2;
    ListedLines lines;
    // Line 2 lies right of the screen: (600 + 3) x 2 + 10.
    lines.lines = {line(0, 0), line(600, 0), line(0, 100)};
    drawer.draw(text, at, &lines);
    EXPECT_EQ((std::vector<std::string>{"1@16.0,28.0 6.0,6.0 0.5", "3@16.0,28.0 6.0,6.0 0.5"}), lines.drawn);

    // A clipped text without a scale still has its lines draw themselves
    // (each now no bigger than a point on the screen).
    text.scaleX = 0;
    text.scaleY = 0;
    lines.drawn.clear();
    drawer.draw(text, UIText::Placement(), &lines);
    EXPECT_EQ(3u, lines.drawn.size());
    EXPECT_EQ("1@3.0,4.0 0.0,0.0 0.0", lines.drawn[0]);
}

TEST_F(UITextTest, ALineWithAnUnknownAnchorFailsAfterTheLinesBeforeIt)
{
    UIText::Text text = plain("");
    text.clipped = true;
    ListedLines lines;
    // Lines are drawn as they are read, not gathered first. The first line is therefore already
    // drawn when the second one's anchor fails.
    lines.lines = {line(0, 0), line(0, 20, "MIDDLE")};
    EXPECT_THROW(drawer.draw(text, UIText::Placement(), &lines), lang::Exception);
    EXPECT_EQ(1u, lines.drawn.size());
}

TEST_F(UITextTest, APlainTextIsPlacedOverItsScaleThroughTheRenderState)
{
    gr::RenderState& rs = screen->getRenderState();
    // The translation set beforehand is expected unchanged on each glyph's state.
    rs.translationX = 7;
    UIText::Text text = plain("ab");
    text.x = 20;
    text.y = 30;
    text.scaleX = 2;
    text.scaleY = 0.5f;
    UIText::Placement at;
    at.x = 5;
    at.y = 6;
    at.angle = 0.25f;
    at.scale = 2;
    drawer.draw(text, at, nullptr);
    std::vector<test::DrawCall> glyphs = screen->imageDraws();
    ASSERT_EQ(2u, glyphs.size());
    // (20 x 2 + 5) / 4 and (30 x 2 + 6) / 1, by default from the text's top left.
    EXPECT_FLOAT_EQ(11.25f, glyphs[0].x);
    EXPECT_FLOAT_EQ(21.25f, glyphs[1].x);
    EXPECT_FLOAT_EQ(66, glyphs[0].y);
    EXPECT_FLOAT_EQ(4, glyphs[0].state.scaleX);
    EXPECT_FLOAT_EQ(1, glyphs[0].state.scaleY);
    EXPECT_FLOAT_EQ(0.25f, glyphs[0].state.angle);
    EXPECT_FLOAT_EQ(7, glyphs[0].state.translationX);
    EXPECT_FLOAT_EQ(0, glyphs[0].state.originX);

    // Floored, anchored right and on the baseline, turned about its pivot.
    screen->clearCalls();
    text.floorCoordinates = true;
    text.horizontalAnchor = "RIGHT";
    text.verticalAnchor = "BASELINE";
    text.pivoted = true;
    text.pivotX = 3;
    text.pivotY = 4;
    drawer.draw(text, at, nullptr);
    glyphs = screen->imageDraws();
    ASSERT_EQ(2u, glyphs.size());
    // 11.25 floors to 11. The right anchor moves the text left by its width of 20, and the
    // baseline anchor lifts it by the ascent of 10.
    EXPECT_FLOAT_EQ(11 - 20, glyphs[0].x);
    EXPECT_FLOAT_EQ(66 - 10, glyphs[0].y);
    EXPECT_FLOAT_EQ(3, glyphs[0].state.originX);
    EXPECT_FLOAT_EQ(4, glyphs[0].state.originY);

    // A pivot needs both of its numbers.
    screen->clearCalls();
    // pivotX and pivotY are still 3 and 4, yet with pivoted off the origin stays 0.
    text.pivoted = false;
    drawer.draw(text, at, nullptr);
    EXPECT_FLOAT_EQ(0, screen->imageDraws()[0].state.originX);
}

TEST_F(UITextTest, AFadedTextSetsTheAlphaBackToOne)
{
    struct Case
    {
        bool hasAlpha;
        float alpha;
        float drawnAt;
        float after;
    };
    // The render state's alpha is 0.75 before each text.
    const Case cases[] = {
        {true, 0.5f, 0.5f, 1}, {true, 1, 0.75f, 0.75f}, {true, 2, 0.75f, 0.75f}, {false, 0.5f, 0.75f, 0.75f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.alpha);
        screen->clearCalls();
        // The alpha is reset before each case, so a value left unchanged shows as 0.75.
        screen->getRenderState().alpha = 0.75f;
        UIText::Text text = plain("ab");
        text.hasAlpha = c.hasAlpha;
        text.alpha = c.alpha;
        drawer.draw(text, UIText::Placement(), nullptr);
        ASSERT_EQ(2u, screen->imageDraws().size());
        EXPECT_FLOAT_EQ(c.drawnAt, screen->imageDraws()[0].state.alpha);
        EXPECT_FLOAT_EQ(c.after, screen->getRenderState().alpha);
    }
}

TEST_F(UITextTest, APlainTextScaledToNothingDrawsNothing)
{
    const float infinite = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A zero, infinite or NaN scale on either axis, and a placement scale of 0, each draw no glyph
    // at all.
    const float scales[][2] = {{0, 1}, {1, 0}, {infinite, 1}, {1, nan}};
    for (const auto& scale : scales)
    {
        UIText::Text text = plain("ab");
        text.scaleX = scale[0];
        text.scaleY = scale[1];
        drawer.draw(text, UIText::Placement(), nullptr);
    }
    UIText::Text text = plain("ab");
    UIText::Placement flat;
    flat.scale = 0;
    drawer.draw(text, flat, nullptr);
    EXPECT_TRUE(screen->calls.empty());
}

} // namespace
