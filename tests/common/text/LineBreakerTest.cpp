// The line breaker on its own, with a font of fixed-width units: where lines
// break, how words too wide for a line are cut, explicit breaks, the width
// bound and the UTF-8 texts the scripts pass.
#include "text/LineBreaker.h"
#include "text/ClippedLine.h"

#include "support/LangText.h"

#include <lang/Exception.h>
#include <lang/Format.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace
{

// Every UTF-16 unit is unitWidth pixels wide.
LineBreaker::Measure fixedWidth(int unitWidth, int tracking = 0)
{
    LineBreaker::Measure measure;
    measure.unitWidth = [unitWidth](uint16_t) { return unitWidth; };
    measure.tracking = tracking;
    return measure;
}

LineBreaker::Lines breakText(const std::string& text, float maxWidth, int unitWidth = 10)
{
    LineBreaker breaker(fixedWidth(unitWidth), maxWidth);
    return breaker.breakText(text.c_str());
}

// The lines joined, each followed by '|'.
std::string joined(const LineBreaker::Lines& broken)
{
    std::string text;
    for (const lang::String& line : broken.lines)
        text += toStd(line) + "|";
    return text;
}

struct Case
{
    const char* what;
    std::string text;
    float width;
    std::string lines; // joined
    int widest;
    int unitWidth = 10;
};

void expectLines(std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LineBreaker::Lines broken = breakText(c.text, c.width, c.unitWidth);
        EXPECT_EQ(c.lines, joined(broken));
        EXPECT_EQ(c.widest, broken.widestLine);
    }
}

TEST(LineBreaker, BreaksTextIntoLinesThatFit)
{
    expectLines({
        {"all on one line", "ab cd", 100, "ab cd|", 50},
        {"a space breaks", "ab cd", 45, "ab|cd|", 20},
        {"the spaces between lines are dropped", "ab    cd", 45, "ab|cd|", 20},
        {"as many words as fit", "ab cd ef gh", 60, "ab cd|ef gh|", 50},
        {"a hyphen stays on its line", "ab-cd", 35, "ab-|cd|", 30},
        {"a zero-width space breaks and is dropped",
         "ab\xE2\x80\x8B"
         "cd",
         35, "ab|cd|", 20},
        {"a word wider than the line is cut", "abcdefghij", 35, "abc|def|ghi|j|", 30},
        {"a wide word after a short one starts a line", "ab cdefgh", 45, "ab|cdef|gh|", 40},
        {"a line break ends a line", "ab\ncd", 1000, "ab|cd|", 20},
        {"two line breaks leave an empty line", "ab\n\ncd", 1000, "ab||cd|", 20},
        {"a leading line break gives an empty line", "\nab", 1000, "|ab|", 20},
        {"a trailing line break gives none", "ab\n", 1000, "ab|", 20},
        {"spaces before a line break stay on its line", "ab  \ncd", 1000, "ab  |cd|", 40},
        {"spaces at the end are dropped", "ab  ", 1000, "ab|", 20},
        {"the empty text has no lines", "", 10, "", 0},
    });
}

TEST(LineBreaker, ALineFitsOnlyBelowTheWidthAndHoldsAtLeastOneCharacter)
{
    expectLines({
        {"a width of exactly the word does not fit it", "abc", 30, "ab|c|", 20},
        {"just above it does", "abc", 30.5f, "abc|", 30},
        {"narrower than one character: one per line", "abc", 5, "a|b|c|", 10},
        {"a zero width", "abc", 0, "a|b|c|", 10},
        {"a width that is not a number fits nothing", "abc", NAN, "a|b|c|", 10},
        {"the widest line is the font's measure", "abc", 1000, "abc|", 21, 7},
    });
}

TEST(LineBreaker, CutsUtf8TextBetweenWholeCharacters)
{
    // U+1F600 takes two UTF-16 units (20 pixels here) and is never split.
    const std::string pair = "\xF0\x9F\x98\x80";
    expectLines({
        {"two-byte characters are one unit each", "h\xC3\xA9llo w\xC3\xB6rld", 70, "h\xC3\xA9llo|w\xC3\xB6rld|", 50},
        {"a cut keeps a surrogate pair together", "a" + pair + "b", 25, "a|" + pair + "|b|", 20},
        {"a pair wider than the line still makes a line", pair + pair, 15, pair + "|" + pair + "|", 20},
        {"a pair fits beside others", "a" + pair + "b", 45, "a" + pair + "b|", 40},
    });
}

TEST(LineBreaker, MeasuresGlyphsAndTrackingAndPassesOnTheFontsFailure)
{
    // Glyphs as wide as their letter's place in the alphabet, tracking 2: "ab"
    // is 1 + 2 + 2, "abc" 1 + 2 + 3 + 2 * 2.
    LineBreaker::Measure alphabet;
    alphabet.unitWidth = [](uint16_t unit) { return unit >= 'a' && unit <= 'z' ? unit - 'a' + 1 : 0; };
    alphabet.tracking = 2;
    LineBreaker tracked(alphabet, 10.5f);
    LineBreaker::Lines broken = tracked.breakText("abc ab");
    EXPECT_EQ("abc|ab|", joined(broken));
    EXPECT_EQ(10, broken.widestLine);

    LineBreaker::Measure none;
    none.unitWidth = [](uint16_t) -> int { throw lang::Exception(lang::Format("No font is set")); };
    LineBreaker fontless(none, 100);
    EXPECT_TRUE(fontless.breakText("").lines.isEmpty());
    try
    {
        fontless.breakText("ab");
        ADD_FAILURE() << "no failure";
    }
    catch (const lang::Exception& e)
    {
        EXPECT_EQ("No font is set", messageOf(e));
    }
}

// A megabyte of text measures each unit once and reads its units a few times
// each, whether it is one word cut into many lines, many short words or long
// runs of spaces; the lines are those of the short texts. A smaller text goes
// first, so that a layout whose work grows with the square of the length
// fails there at once.
TEST(LineBreaker, AMegabyteOfTextMeasuresEachUnitOnce)
{
    struct Case
    {
        const char* what;
        std::string text;
        size_t lines;
    };
    for (const size_t size : {size_t(1) << 16, size_t(1) << 20})
    {
        std::string words;
        while (words.size() < size)
            words += "ab cd-ef\n";
        const Case cases[] = {
            {"one word", std::string(size, 'W'), (size + 8) / 9},
            {"short words", words, words.size() / 9},
            {"a word, spaces, a word", "ab" + std::string(size, ' ') + "cd", 2},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(size) + " bytes");
            // A breaker that measures more than this fails at once rather than
            // running for the square of the length.
            const size_t bound = c.text.size();
            size_t measured = 0;
            LineBreaker::Measure counting;
            counting.unitWidth = [&measured, bound](uint16_t)
            {
                if (++measured > bound)
                    throw lang::Exception(lang::Format("measured more units than the text holds"));
                return 10;
            };
            // Nine units to a line.
            LineBreaker breaker(counting, 95);
            LineBreaker::Lines broken;
            EXPECT_NO_THROW(broken = breaker.breakText(c.text.c_str()));
            EXPECT_EQ(c.lines, static_cast<size_t>(broken.lines.size()));
            // Each unit is read by the measuring, the search for breaks, the
            // line's end and the gaps after it: a few times, never once for
            // every line before it.
            ASSERT_LE(breaker.unitsRead(), 8 * c.text.size());
        }
    }
}

TEST(ClippedLine, AnchorsLiftTheLineAndLinesPastAnEdgeAreSkipped)
{
    struct Anchored
    {
        int vertical;
        float top;
        float bottom;
    };
    // Ascent 8, descent 2, anchored at row 100.
    const Anchored anchors[] = {
        {game::ANCHOR_TOP, 100, 110},
        {game::ANCHOR_VCENTER, 92, 102},
        {game::ANCHOR_BOTTOM, 90, 100},
        {game::ANCHOR_BASELINE, 100, 110},
    };
    for (const Anchored& a : anchors)
    {
        ClippedLine line = ClippedLine::at(100, a.vertical, 8, 2);
        EXPECT_EQ(a.top, line.top) << a.vertical;
        EXPECT_EQ(a.bottom, line.bottom) << a.vertical;
    }

    struct Span
    {
        float begin;
        float end;
        bool shows;
    };
    // On a screen 100 wide.
    const Span spans[] = {
        {-10, -1, false},  {-10, 0, true},   {0, 10, true},    {99, 120, true},
        {100, 120, false}, {-10, 200, true}, {NAN, NAN, true},
    };
    for (const Span& s : spans)
        EXPECT_EQ(s.shows, ClippedLine::meetsScreen(s.begin, s.end, 100)) << s.begin << ".." << s.end;
}

} // namespace
