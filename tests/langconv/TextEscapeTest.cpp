// The backslash escapes of the text file.
#include <langconv/TextEscape.h>

#include <gtest/gtest.h>

using namespace langconv;

namespace
{

struct EscapeCase
{
    std::string plain;
    std::string escaped;
};

} // namespace

TEST(TextEscape, EscapesControlBytesAndTheEscapeCharacterOnly)
{
    // The cases show the scheme: only bytes below 0x20 and the escape character itself become the
    // escape followed by two uppercase hex digits. Space, 0x7F and UTF-8 bytes above 0x7F pass
    // unchanged, so "\n" (0x0A) becomes "\\0A" and "\\" (0x5C) becomes "\\5C".
    const std::vector<EscapeCase> cases = {
        {"", ""},
        {"plain text", "plain text"},
        {"a\nb", "a\\0Ab"},
        {"\r\n", "\\0D\\0A"},
        {"back\\slash", "back\\5Cslash"},
        {std::string("\0", 1), "\\00"},
        {"\x1f\x20", "\\1F "},
        {"\t=x", "\\09=x"},
        {"\x7f", "\x7f"},
        {"J\xC3\xA1t\xC3\xA9k \xF0\x9F\x98\x80", "J\xC3\xA1t\xC3\xA9k \xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases)
    {
        // Each pair is checked both ways, so the same table also proves that UnescapeText inverts
        // EscapeText. The escaped form is streamed as the failure label.
        EXPECT_EQ(EscapeText(c.plain), c.escaped) << c.escaped;
        EXPECT_EQ(UnescapeText(c.escaped), c.plain) << c.escaped;
    }
}

TEST(TextEscape, EscapesWithAnotherEscapeCharacter)
{
    // With '%' as the escape, the backslash becomes an ordinary byte, and '%' (0x25) is the byte
    // that gets escaped, as "%25".
    EXPECT_EQ(EscapeText("a%b\\c\n", '%'), "a%25b\\c%0A");
    EXPECT_EQ(UnescapeText("a%25b\\c%0A", '%'), "a%b\\c\n");
}

TEST(TextEscape, UnescapesWhatPeopleType)
{
    // Decoding is lenient. Hex digits may be in either case, and a non-hex character counts as
    // digit zero, so "\\4z" gives 0x40. When the text ends early, the value read so far is kept,
    // so "\\4" gives 0x04 and a lone "\\" gives a NUL byte.
    const std::vector<EscapeCase> cases = {
        {"J", "\\4a"},
        {"J", "\\4A"},
        {std::string("\0", 1), "\\zz"},
        {"\x04", "\\z4"},
        {"\x40", "\\4z"},
        {"\xff", "\\ff"},
        {"\x04", "\\4"},              // one digit left at the end
        {std::string("\0", 1), "\\"}, // a lone escape at the end
        {std::string("ab\0", 3), "ab\\"},
        {"\\", "\\5c"},
        {"\x5c"
         "5C",
         "\\5c5C"},
        {"=", "\\3D"},
        {"\x0a"
         "0",
         "\\0A0"}, // only two digits are taken
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnescapeText(c.escaped), c.plain) << c.escaped;
}

TEST(TextEscape, EveryByteSurvivesARoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string escaped = EscapeText(all);
    // The explicit length 3 puts the NUL byte into the searched set. CR, LF and NUL are all below
    // 0x20, so none of them may remain after escaping.
    EXPECT_EQ(escaped.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
    EXPECT_EQ(UnescapeText(escaped), all);
}
