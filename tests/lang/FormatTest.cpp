// lang::Format: placeholders, escapes, number specs, the malformed-format
// messages, cutting to the caller's buffer and the heap path of toString.
#include <gtest/gtest.h>

#include <lang/Format.h>
#include <lang/FormatException.h>

#include "support/DebugCapture.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using lang::Format;

namespace
{

// Copies exactly length() characters of the rendered lang::String.
std::string render(const Format& f)
{
    lang::String s = f.toString();
    return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

// Returns the FormatException's message, or a sentinel text that makes the comparison fail visibly
// when nothing was thrown.
std::string failure(const Format& f)
{
    try
    {
        render(f);
    }
    catch (const lang::FormatException& e)
    {
        return render(e.getMessage());
    }
    return "(no exception)";
}

} // namespace

// A backslash emits the next character as it is, and a backslash at the very end is dropped. An
// opening brace with nothing after it, or a lone closing brace, is kept literally. An integer
// argument without a spec also takes the general number form, so 1234567 becomes 1.23457e+06. In a
// spec, 0 and # both count as digits, so "#.##" gives 2.00 and "000" pads 7 to 007.
TEST(Format, RendersPlaceholdersEscapesAndNumbers)
{
    struct Case
    {
        Format format;
        const char* expected;
    };
    const Case cases[] = {
        {Format("plain text"), "plain text"},
        {Format(""), ""},
        {Format("a\\{b}c"), "a{b}c"},
        {Format("one \\\\ slash"), "one \\ slash"},
        {Format("trailing\\"), "trailing"},
        {Format("\\x"), "x"},
        {Format("last {"), "last {"},
        {Format("brace } alone"), "brace } alone"},
        {Format("\\{0}", 1), "{0}"},
        {Format("WAV was not PCM! RIFF AudioEncoding TwoCC value: 0x{0,x}", 255),
         "WAV was not PCM! RIFF AudioEncoding TwoCC value: 0xff"},
        {Format("{0,X}", 48879), "BEEF"},
        {Format("{0,0.00}", 3.14159), "3.14"},
        {Format("{0,#.##}", 2), "2.00"},
        {Format("{0}", 0.5), "0.5"},
        {Format("{0}", 1234567), "1.23457e+06"},
        {Format("{0}", 42), "42"},
        {Format("{1}{0}", "a", "b"), "ba"},
        {Format("{10}", "a", 2.6), "3"}, // argument 1 with the number format "0"
        {Format("{0,000}", 7), "007"},
        {Format("{0,d}", -3.9), "-3"},
        {Format("{0,0.0d}", 7.9), "7"}, // an integer letter decides alone
        {Format("{0,i}", 12.5), "12"},
        {Format("{0,#}", 2.5), "2"},       // fixed-point, no decimals
        {Format("{0,abc}", 0.25), "0.25"}, // nothing that counts: general form
        {Format("Failed to open {0} with errno {1}", lang::String("a.txt"), 2), "Failed to open a.txt with errno 2"},
        {Format("{0}{1}{2}{3}", 1, "-", 2u, 3LL), "1-23"},
        {Format("{9}{8}{7}{6}{5}{4}{3}{2}{1}{0}", 0, 1, 2, 3, 4, 5, 6, 7, 8, "nine"), "nine876543210"},
        {Format("{0}", lang::Format::Argument()), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, render(c.format)) << c.format.formatText().c_str();
}

// Values are clamped to the int range before an integer conversion. This is why 4294967295 prints
// as 7fffffff rather than ffffffff, while -1 prints as ffffffff. NaN becomes 0, and each infinity
// clamps to the nearer bound.
TEST(Format, IntegerConversionsClampOutsideThe32BitRange)
{
    struct Case
    {
        double value;
        const char* spec;
        const char* expected;
    };
    const Case cases[] = {
        {1e12, "{0,d}", "2147483647"}, {-1e12, "{0,d}", "-2147483648"},   {4294967295.0, "{0,x}", "7fffffff"},
        {-1.0, "{0,x}", "ffffffff"},   {-1e30, "{0,X}", "80000000"},      {2147483647.9, "{0,i}", "2147483647"},
        {std::nan(""), "{0,d}", "0"},  {HUGE_VAL, "{0,d}", "2147483647"}, {-HUGE_VAL, "{0,x}", "80000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, render(Format(c.spec, c.value))) << c.spec << " " << c.value;
}

TEST(Format, HugeFixedPointNumbersAreCutNotOverflowed)
{
    // 1e300 in fixed point is 301 digits plus decimals; with absurd widths the
    // rendering would be longer still. Each is cut to one bounded number buffer.
    const std::string huge = render(Format("[{0,0.00}]", 1e300));
    ASSERT_GT(huge.size(), 40u);
    EXPECT_EQ('[', huge.front());
    EXPECT_EQ(']', huge.back());
    // The digits of 1e300 are checked up to the cut.
    EXPECT_EQ("1000000000", huge.substr(1, 10));
    EXPECT_LT(huge.size(), 200u);

    std::string wide = "{0,";
    wide.append(5000, '0');
    wide += ".";
    wide.append(5000, '0');
    wide += "}";
    const std::string cut = render(Format(lang::String(wide.c_str()), 1.5));
    EXPECT_EQ("1.50", cut.substr(0, 4));
    EXPECT_LT(cut.size(), 200u);
    // Past "1.5", everything left up to the cut is the zero padding that the huge decimal count
    // asks for.
    EXPECT_EQ(std::string::npos, cut.find_first_not_of("0", 3));
}

// Positions are zero-based offsets of the offending digit. For example, in "{0} and {9}" the 9
// sits at offset 9, and in "ab{1}" the 1 sits at offset 3. A missing brace reports the last
// character read.
TEST(Format, MalformedFormatsThrowTheirMessages)
{
    struct Case
    {
        Format format;
        const char* message;
    };
    const Case cases[] = {
        {Format("{0}"), "Failed to format \"{0}\", invalid argument index at 1"},
        {Format("{x}"), "Failed to format \"{x}\", digit expected at 1"},
        {Format("{}"), "Failed to format \"{}\", argument index not found at 1"},
        {Format("x{0"), "Failed to format \"x{0\", '}' not found after 2"},
        {Format("ab{1}", "only one"), "Failed to format \"ab{1}\", invalid argument index at 3"},
        {Format("{0} and {9}", 1, 2, 3, 4), "Failed to format \"{0} and {9}\", invalid argument index at 9"},
    };
    DebugCapture capture; // keeps the creation lines of the exceptions off the test output
    for (const Case& c : cases)
        EXPECT_EQ(c.message, failure(c.format));
}

// format writes at most size-1 characters plus a terminator. It returns the length needed for the
// whole text including the terminator, so "abcdef" gives 7 whatever the size.
TEST(Format, BufferCutsAndTheFullLengthIsReturned)
{
    struct Case
    {
        Format format;
        int size;
        const char* stored; // what lands in the buffer, terminator excluded
        int result;
    };
    const Case cases[] = {
        {Format("abcdef"), 4, "abc", 7},
        {Format("abcdef"), 7, "abcdef", 7},
        {Format("abcdef"), 1, "", 7},
        {Format("{0}", "abcdef"), 4, "abc", 7},
        {Format("{0}", "abc"), 4, "abc", 4},
        {Format("x{0}", "abc"), 4, "xab", 5},
        {Format("ab{0}cd", "XY"), 3, "ab", 7},   // no space left for the argument
        {Format("abc{0}", 1234.5), 3, "ab", 10}, // nor for a number
        {Format("{0}{1}", "abc", "def"), 5, "abcd", 7},
    };
    for (const Case& c : cases)
    {
        // Guard bytes on both sides of the caller's buffer must stay untouched.
        std::vector<char> memory(static_cast<size_t>(c.size) + 32, '#');
        // Sixteen guard bytes lie on each side of the size bytes the call may use.
        char* buffer = memory.data() + 16;
        EXPECT_EQ(c.result, c.format.format(buffer, c.size)) << c.format.formatText().c_str() << " / " << c.size;
        EXPECT_STREQ(c.stored, buffer);
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ('#', memory[static_cast<size_t>(i)]);
            EXPECT_EQ('#', buffer[c.size + i]) << "after the buffer, " << c.format.formatText().c_str();
        }
    }
}

// With size 0, neither a real pointer nor nullptr is written through, yet the needed length still
// comes back. An empty format needs only the terminator (1), and "n=2.50" needs 7.
TEST(Format, SizeZeroWritesNothing)
{
    const Format formats[] = {Format("abcdef"), Format("{0}", "text"), Format("n={0,0.00}", 2.5), Format("")};
    const int expected[] = {7, 5, 7, 1};
    for (int i = 0; i < 4; ++i)
    {
        char guard[4] = {'#', '#', '#', '#'};
        EXPECT_EQ(expected[i], formats[i].format(guard + 2, 0));
        EXPECT_EQ(expected[i], formats[i].format(nullptr, 0));
        EXPECT_EQ(std::string(4, '#'), std::string(guard, 4));
    }
}

TEST(Format, ToStringUsesTheHeapFromFiveHundredTwelve)
{
    // 511 visible characters or more no longer fit the 512-byte stack buffer.
    const int lengths[] = {0, 1, 509, 510, 511, 512, 513, 5000};
    // The output is "<", the text, and ">", plus a terminator, hence n+3. From n = 509 the 511
    // visible characters no longer fit the stack buffer, so 509 through 513 straddle the switch to
    // the heap.
    for (int n : lengths)
    {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += static_cast<char>('a' + i % 26);
        const Format f("<{0}>", lang::String(text.c_str()));
        EXPECT_EQ("<" + text + ">", render(f)) << n;
        EXPECT_EQ(n + 3, f.format(nullptr, 0));
    }
}

// Both the copy and the assignment must own their texts and arguments, since the original is
// overwritten before they render.
TEST(Format, CopiesKeepTextCountAndArguments)
{
    Format original("{0}:{1}", lang::String("a heap-allocated argument text"), 7);
    Format copy(original);
    Format assigned;
    assigned = original;
    original = Format("changed");
    EXPECT_EQ("a heap-allocated argument text:7", render(copy));
    EXPECT_EQ("a heap-allocated argument text:7", render(assigned));
    EXPECT_EQ(2, copy.argumentCount());
    // An index past the argument count yields an argument of kind KIND_NONE instead of failing.
    EXPECT_EQ(lang::Format::Argument::KIND_NONE, copy.argument(2).kind());
}
