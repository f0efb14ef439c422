// Base64 decoding: groups, padding rules, blanks, failures, zero bytes and the
// length limit; the text form that ends at the first zero byte.
#include <util/decodeBase64.h>
#include <util/decodeBase64Text.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{

// The decoded bytes, or "FAIL".
std::string decode(const std::string& text, int length)
{
    lang::Array<char> out;
    out.add('?'); // must be replaced, also on failure
    bool ok = util::decodeBase64(length, text.c_str(), out);
    if (!ok)
        return out.isEmpty() ? "FAIL" : "FAIL with output";
    return std::string(out.data(), static_cast<size_t>(out.size()));
}

std::string decode(const std::string& text)
{
    return decode(text, static_cast<int>(text.size()));
}

} // namespace

TEST(DecodeBase64, Cases)
{
    struct Case
    {
        const char* text;
        std::string decoded;
    };
    const Case cases[] = {
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        {"", ""},
        {"TWFuTWFu", "ManMan"},
        {"SGVsbG8sIFdvcmxkIQ==", "Hello, World!"},
        // Padding is optional; a lone trailing symbol completes nothing.
        {"TWE", "Ma"},
        {"TQ", "M"},
        {"TWFuT", "Man"},
        // Blanks anywhere are skipped.
        {"TW\nFu", "Man"},
        {" T\tW\rF\fu ", "Man"},
        {"TWFu\r\nTWE=\n", "ManMa"},
        // A "=" after two or three symbols of a group is skipped and decoding goes on.
        {"TW=Fu", "Man"},
        {"TWF=u", "Man"},
        // Symbols after such a "=" go on filling the same group.
        {"TQ==TWFu", "M\x04\xd6\x16"},
        // All 64 symbols.
        {"+/+/", "\xfb\xff\xbf"},
        {"AAEC", std::string("\x00\x01\x02", 3)},
        // Failures: "=" after one symbol of a group, characters outside the alphabet.
        {"T=", "FAIL"},
        {"TWFuT=", "FAIL"},
        {"T==", "FAIL"},
        {"T*", "FAIL"},
        {"TW-u", "FAIL"},
        {"TW_u", "FAIL"},
        {"TWFu\v", "FAIL"},
        {"TW\xc3\xa9", "FAIL"},
        {"\x80", "FAIL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.decoded, decode(c.text)) << "text: " << c.text;
}

TEST(DecodeBase64, ZeroBytesAreKeptWherever)
{
    // "AAAA" is three zero bytes; "TQBh" is "M", zero, "a".
    EXPECT_EQ(std::string(3, '\0'), decode("AAAA"));
    EXPECT_EQ(std::string("M\0a", 3), decode("TQBh"));
    EXPECT_EQ(std::string("\0\0M", 3), decode("AABN"));
}

TEST(DecodeBase64, StopsAtTheLengthOrTheFirstZeroByte)
{
    EXPECT_EQ("Man", decode("TWFuTWFu", 4));
    EXPECT_EQ("", decode("TWFu", 0));
    EXPECT_EQ("", decode("TWFu", -3));
    // A bad character past the limit is never looked at.
    EXPECT_EQ("Man", decode("TWFu*", 4));
    const std::string withZero("TWFu\0TWFu", 9);
    lang::Array<char> out;
    ASSERT_TRUE(util::decodeBase64(9, withZero.c_str(), out));
    EXPECT_EQ("Man", std::string(out.data(), static_cast<size_t>(out.size())));
    ASSERT_TRUE(util::decodeBase64(5, nullptr, out));
    EXPECT_EQ(0, out.size());
}

TEST(DecodeBase64, NeverReadsPastTheLength)
{
    // An exact-size heap copy without a terminator: the sanitizer build
    // catches any read beyond it, "=" look-ahead included.
    const char* texts[] = {"TWFu", "TWE=", "T=", "TQ=", "TQ=="};
    for (const char* text : texts)
    {
        const size_t n = strlen(text);
        std::unique_ptr<char[]> bytes(new char[n]);
        memcpy(bytes.get(), text, n);
        lang::Array<char> out;
        util::decodeBase64(static_cast<int>(n), bytes.get(), out);
    }
    SUCCEED();
}

TEST(DecodeBase64Text, EndsAtTheFirstZeroByteAndFailsEmpty)
{
    struct Case
    {
        const char* text;
        const char* decoded;
    };
    const Case cases[] = {
        {"aGVsbG8=", "hello"},
        {"aGVs bG8=", "hello"},
        // "hello", a zero byte, "xyz".
        {"aGVsbG8AeHl6", "hello"},
        // A zero byte first.
        {"AGhp", ""},
        {"AAAA", ""},
        {"a$Vs", ""},
        {"T=", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.decoded, std::string(util::decodeBase64Text(c.text).c_str())) << "text: " << c.text;
}
