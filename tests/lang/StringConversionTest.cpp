// lang::String between encodings: the decoding constructor and getBytes.
#include <lang/String.h>
#include <lang/UTFConverter.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using lang::String;
using lang::UTFConverter;

namespace
{

// Takes length() bytes rather than stopping at the first zero, so embedded zero bytes are compared
// too.
std::string bytesOf(const String& s)
{
    return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

// Calls getBytes twice: first with no buffer to learn the encoded size, then to fill a vector of
// exactly that size.
std::vector<uint8_t> encoded(const String& s, int kind)
{
    UTFConverter conv(kind);
    int n = s.getBytes(nullptr, 0, conv);
    std::vector<uint8_t> out(static_cast<size_t>(n));
    EXPECT_EQ(n, s.getBytes(reinterpret_cast<char*>(out.data()), n, conv));
    return out;
}

} // namespace

// Decoding with the converter's kind produces UTF-8. Bytes that do not form a valid character for
// the kind are dropped rather than replaced, and so is a sequence cut off by the end of the input.
// An unknown kind, 3 here, yields an empty string.
TEST(StringConversion, DecodesToUTF8AndDropsWhatCannotBeDecoded)
{
    struct Case
    {
        const char* what;
        int kind;
        std::vector<uint8_t> bytes;
        std::string utf8;
    };
    const Case cases[] = {
        {"bad UTF-8 byte", UTFConverter::KIND_UTF8, {0x41, 0xFF, 0x42}, "AB"},
        {"overlong UTF-8", UTFConverter::KIND_UTF8, {0x41, 0xC0, 0x80, 0x42}, "AB"},
        {"cut UTF-8", UTFConverter::KIND_UTF8, {0x41, 0xE2, 0x82}, "A"},
        {"single byte", UTFConverter::KIND_SINGLE_BYTE, {0x63, 0x61, 0x66, 0xE9}, "caf\xC3\xA9"},
        {"UTF-16LE",
         UTFConverter::KIND_UTF16LE,
         {0x41, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE},
         "A\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"UTF-16BE", UTFConverter::KIND_UTF16BE, {0x00, 0x41, 0x20, 0xAC}, "A\xE2\x82\xAC"},
        // The unpaired high surrogate goes as a whole unit: the stream stays in step.
        {"unpaired high surrogate", UTFConverter::KIND_UTF16LE, {0x3D, 0xD8, 0x42, 0x00, 0x43, 0x00}, "BC"},
        {"odd last byte", UTFConverter::KIND_UTF16LE, {0x41, 0x00, 0x42}, "A"},
        {"UTF-32BE",
         UTFConverter::KIND_UTF32BE,
         {0x00, 0x01, 0xF6, 0x00, 0x00, 0x00, 0x00, 0x41},
         "\xF0\x9F\x98\x80"
         "A"},
        {"UTF-32 too large for UTF-8",
         UTFConverter::KIND_UTF32LE,
         {0x00, 0x00, 0x00, 0x7F, 0x41, 0x00, 0x00, 0x00},
         "A"},
        {"unknown kind", 3, {0x41, 0x42}, ""},
        {"nothing", UTFConverter::KIND_UTF8, {}, ""},
    };
    for (const Case& c : cases)
    {
        // The constructor takes the bytes, their count and a converter.
        String s(c.bytes.data(), static_cast<int>(c.bytes.size()), UTFConverter(c.kind));
        EXPECT_EQ(c.utf8, bytesOf(s)) << c.what;
        // The decoded text must be followed by a terminator even when bytes were dropped.
        EXPECT_EQ(0, s.c_str()[s.length()]) << c.what;
    }
    // A null byte pointer or a negative count gives an empty string.
    EXPECT_TRUE(String(nullptr, 5, UTFConverter(UTFConverter::KIND_UTF8)).isEmpty());
    EXPECT_TRUE(String("abc", -1, UTFConverter(UTFConverter::KIND_UTF8)).isEmpty());
}

// getBytes always returns the full encoded length, measured when the buffer is null, and writes at
// most the given size with no terminator. In UTF-16BE, "A", the euro sign and "B" take two bytes
// each, 6 in all, once the stray byte in the source is skipped.
TEST(StringConversion, GetBytesMeasuresAndFillsWithoutATerminator)
{
    String s("A\xE2\x82\xAC\xFF"
             "B"); // the stray 0xFF is skipped
    UTFConverter utf16(UTFConverter::KIND_UTF16BE);
    EXPECT_EQ(6, s.getBytes(nullptr, 0, utf16));

    char buffer[8];
    memset(buffer, 'G', sizeof(buffer));
    // Only the first 3 bytes are written, so the output may stop inside a code unit, and the bytes
    // after them keep their 'G'.
    EXPECT_EQ(6, s.getBytes(buffer, 3, utf16)) << "the full length also when it does not fit";
    EXPECT_EQ(0, memcmp(buffer, "\x00\x41\x20GGGGG", 8));

    memset(buffer, 'G', sizeof(buffer));
    EXPECT_EQ(6, s.getBytes(buffer, 8, utf16));
    EXPECT_EQ(0, memcmp(buffer, "\x00\x41\x20\xAC\x00\x42GG", 8)) << "no terminator";

    UTFConverter ascii(UTFConverter::KIND_SINGLE_BYTE);
    memset(buffer, 'G', sizeof(buffer));
    // With a single-byte converter, characters that have no single byte are skipped, leaving "A"
    // and "B".
    EXPECT_EQ(2, s.getBytes(buffer, 8, ascii)) << "the euro sign has no single byte";
    EXPECT_EQ(0, memcmp(buffer, "ABGG", 4));

    EXPECT_EQ(0, String().getBytes(buffer, 8, utf16));
}

// For each kind, encodes every code point outside the surrogate range, decodes the whole run into
// one String and encodes it back. The bytes must come out identical, so no valid code point is
// lost or changed in either direction.
TEST(StringConversion, EveryCodePointRoundTripsThroughAString)
{
    for (int kind : {UTFConverter::KIND_UTF16BE, UTFConverter::KIND_UTF16LE, UTFConverter::KIND_UTF32BE,
                     UTFConverter::KIND_UTF32LE, UTFConverter::KIND_UTF8})
    {
        UTFConverter conv(kind);
        std::vector<uint8_t> bytes;
        for (int cp = 0; cp <= 0x10FFFF; ++cp)
        {
            // Surrogate code points cannot stand in a UTF-16 sequence of characters.
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;
            uint8_t unit[4];
            int n = 0;
            ASSERT_TRUE(conv.encode(unit, unit + 4, n, cp));
            bytes.insert(bytes.end(), unit, unit + n);
        }
        String s(bytes.data(), static_cast<int>(bytes.size()), conv);
        EXPECT_EQ(bytes, encoded(s, kind)) << "kind " << kind;
    }
}
