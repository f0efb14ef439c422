// The number scanner, lang::Double::parse, lang::copyToken and lang::strlcat.
#include <lang/Double.h>
#include <lang/FormatException.h>
#include <lang/copyToken.h>
#include <lang/strlcat.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using lang::Double;

// Each case gives the text, the expected value, where the end pointer stops as an offset from the
// text, and the error code. When the number runs to the end of the text, the end stays on its last
// character. Otherwise it points at the first character not taken, as in "12abc", where offset 2
// is the 'a'.
TEST(Double, ScansNumbers)
{
    struct Case
    {
        const char* text;
        double value;
        int end; // offset of the end position
        int error;
    };
    const double inf = HUGE_VAL;
    const Case cases[] = {
        {"12", 12, 1, 0}, // the end stays on the last character of the text
        {"12abc", 12, 2, 0},
        {" -.5", -0.5, 3, 0},
        {"1.5", 1.5, 2, 0},
        {"1.5e2;", 150, 5, 0},
        {"1e3", 1000, 2, 0},
        {"25e-2", 0.25, 4, 0},
        {"2.5E+1", 25, 5, 0},
        {"3d2", 300, 2, 0},
        {"+7D-1", 0.7, 4, 0},
        {"\t\n 42 ", 42, 5, 0},
        {"1.", 1, 1, 0},
        {"1.x", 1, 2, 0},
        {"1.5.3", 1.5, 3, 0},
        {"007", 7, 2, 0},
        {"0.000000000000000000025", 2.5e-20, 22, 0}, // past the table of 18 fraction factors
        {"", 0, 0, 0},
        {"   ", 0, 2, 0},
        {"+", 0, 0, 0},
        {"-x", 0, 1, 0},
        {"abc", 0, 0, 0},
        {".", 0, 0, 0},
        {".x", 0, 1, 623},
        {"-.;", 0, 2, 623},
        {"1ex", 0, 2, 648},
        {"1e+x", 0, 3, 648},
        {"1e", 1, 1, 0}, // an exponent cut off by the end of the text is left out
        {"1e-", 1, 2, 0},
        {"1e400", inf, 4, 0},
        {"-1e400", -inf, 5, 0},
        {"1e-400", 0, 5, 0},
        {"0e999", 0, 4, 0},
    };
    // A point with no digit after it, followed by another character (".x"), sets error 623. A
    // letter after an exponent or its sign ("1ex") sets 648. A lone "." at the end of the text, or
    // text with no digits at all, is no error and gives 0.
    for (const Case& c : cases)
    {
        const char* end = nullptr;
        int error = -1;
        double value = Double::parseChars(c.text, &end, &error);
        // 1e400 overflows to HUGE_VAL and keeps its sign, while 1e-400 underflows to 0, so the
        // infinite cases are compared exactly.
        if (std::isinf(c.value))
        {
            EXPECT_EQ(c.value, value) << '"' << c.text << '"';
        }
        else
        {
            EXPECT_DOUBLE_EQ(c.value, value) << '"' << c.text << '"';
        }
        EXPECT_EQ(c.end, end - c.text) << '"' << c.text << '"';
        EXPECT_EQ(c.error, error) << '"' << c.text << '"';
    }
}

// A run of 400 nines overflows to HUGE_VAL and the end stays on the last nine at offset 399. With
// a sign in front and a ';' after, the end lands on the ';'. An exponent of 400 nines after "5e-"
// gives 0.
TEST(Double, HugeDigitRunsOverflowToInfinityWithTheSign)
{
    std::string digits(400, '9');
    const char* end = nullptr;
    EXPECT_EQ(HUGE_VAL, Double::parseChars(digits.c_str(), &end));
    EXPECT_EQ(digits.c_str() + 399, end) << "the whole run is part of the number";
    std::string negative = "-" + digits + ";";
    EXPECT_EQ(-HUGE_VAL, Double::parseChars(negative.c_str(), &end));
    EXPECT_EQ(';', *end);
    std::string tinyExponent = "5e-" + digits;
    EXPECT_EQ(0, Double::parseChars(tinyExponent.c_str()));
}

// The end and error outputs may be left out. A null text gives 0, and parse returns a float.
TEST(Double, OutputsAreOptional)
{
    EXPECT_DOUBLE_EQ(2.5, Double::parseChars("2.5"));
    EXPECT_EQ(0, Double::parseChars(nullptr));
    EXPECT_FLOAT_EQ(2.5f, Double::parse("2.5"));
}

// parse throws lang::FormatException, with a message naming the text, only when no error pointer
// is given. Given one, it stores the code and returns 0. Text with no digits returns 0 without
// throwing.
TEST(Double, ParseThrowsOnlyWhenNobodyAsksForTheErrorCode)
{
    try
    {
        Double::parse(".x");
        FAIL() << "no exception";
    }
    catch (const lang::FormatException& e)
    {
        EXPECT_EQ(std::string("Double::parse(.x) failed"), e.getMessage().toString().c_str());
    }
    EXPECT_THROW(Double::parse("1e+q"), lang::FormatException);

    int error = -1;
    EXPECT_EQ(0.0f, Double::parse(".x", nullptr, &error));
    EXPECT_EQ(623, error);
    EXPECT_EQ(0.0f, Double::parse("1ex", nullptr, &error));
    EXPECT_EQ(648, error);
    EXPECT_EQ(0.0f, Double::parse("abc")) << "text without digits is no error";
}

// copyToken skips leading white space, copies the token with a terminator and returns its length.
// It sets end to the character after the token: for "   abc def" that is offset 6, the space
// before "def". At the end of the text it copies "" and returns 0.
TEST(CopyToken, CopiesTheNextToken)
{
    char buffer[256];
    const char* text = "   abc def";
    const char* end = nullptr;
    EXPECT_EQ(3, lang::copyToken(text, buffer, &end));
    EXPECT_STREQ("abc", buffer);
    EXPECT_EQ(text + 6, end);
    EXPECT_EQ(3, lang::copyToken(end, buffer, &end));
    EXPECT_STREQ("def", buffer);
    EXPECT_EQ(text + 10, end);
    EXPECT_EQ(0, lang::copyToken(end, buffer, &end));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(0, lang::copyToken(" \t\n", buffer));
}

// A 300-character token copies only 255 characters plus the terminator into buffer[0..255],
// leaving the guard at buffer[256] untouched. end skips the whole token, to offset 302 (2 spaces
// plus 300).
TEST(CopyToken, CutsLongTokensTo255)
{
    std::string text = "  " + std::string(300, 'x') + " next";
    char buffer[257];
    buffer[256] = 'G'; // guard byte
    const char* end = nullptr;
    EXPECT_EQ(255, lang::copyToken(text.c_str(), buffer, &end));
    EXPECT_EQ(std::string(255, 'x'), buffer);
    EXPECT_EQ('G', buffer[256]);
    EXPECT_EQ(text.c_str() + 302, end) << "the rest of the long token is skipped";
    lang::copyToken(end, buffer, &end);
    EXPECT_STREQ("next", buffer);
}

// size counts the whole destination buffer including its terminator. Appending "xyz" to "ab" in 4
// bytes leaves room for one character, giving "abx" and false. True comes only when all of src
// fits, and no byte at or past size is written.
TEST(Strlcat, AppendsWhatFits)
{
    struct Case
    {
        const char* dst;
        const char* src;
        int size;
        const char* expected;
        bool complete;
    };
    const Case cases[] = {
        {"ab", "xyz", 4, "abx", false}, {"ab", "xyz", 6, "abxyz", true}, {"ab", "xyz", 5, "abxy", false},
        {"ab", "", 3, "ab", true},      {"ab", "x", 3, "ab", false},     {"", "xyz", 1, "", false},
    };
    for (const Case& c : cases)
    {
        char buffer[16];
        memset(buffer, 'G', sizeof(buffer));
        strcpy(buffer, c.dst);
        EXPECT_EQ(c.complete, lang::strlcat(c.src, buffer, c.size)) << c.dst << "+" << c.src << " in " << c.size;
        EXPECT_STREQ(c.expected, buffer) << c.dst << "+" << c.src << " in " << c.size;
        for (int i = c.size; i < 16; ++i)
            EXPECT_EQ('G', buffer[i]) << "byte " << i << " past the buffer was written";
    }
}

// With no terminator within size, the destination is not touched and false is returned. A size of
// 0 also gives false.
TEST(Strlcat, UnterminatedDestinationIsLeftAlone)
{
    char buffer[4] = {'a', 'b', 'c', 'd'};
    EXPECT_FALSE(lang::strlcat("x", buffer, 4));
    EXPECT_EQ(0, memcmp(buffer, "abcd", 4));
    EXPECT_FALSE(lang::strlcat("x", buffer, 0));
}
