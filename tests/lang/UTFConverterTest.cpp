// lang::UTFConverter: single characters in every kind, malformed input, and a
// round trip of every code point through every encoding.
#include <lang/UTFConverter.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using lang::UTFConverter;

namespace
{

// One decode case. used is the byte count decode must report, on failure as well.
struct DecodeCase
{
    const char* what;
    int kind;
    std::vector<uint8_t> bytes;
    bool ok;
    int used;
    int codePoint; // checked only when ok
};

struct EncodeCase
{
    const char* what;
    int kind;
    int codePoint;
    int room;
    bool ok;
    // Output buffers are prefilled, so an empty bytes vector with ok false means nothing may be
    // written.
    std::vector<uint8_t> bytes; // expected output; its size is the written count
};

// Short names that keep the case tables on one line each.
const int UTF8 = UTFConverter::KIND_UTF8;
const int U16BE = UTFConverter::KIND_UTF16BE;
const int U16LE = UTFConverter::KIND_UTF16LE;
const int U32BE = UTFConverter::KIND_UTF32BE;
const int U32LE = UTFConverter::KIND_UTF32LE;
const int BYTE = UTFConverter::KIND_SINGLE_BYTE;

} // namespace

TEST(UTFConverter, DecodesOneCharacter)
{
    // A failing UTF-8 case reports 1 byte used, a failing UTF-16 case 2 bytes once a full unit is
    // present, and an input too short for one unit reports 0. UTF-8 surrogate code points and a
    // lone UTF-16 low surrogate decode successfully.
    const DecodeCase cases[] = {
        {"ascii", UTF8, {0x41, 0x42}, true, 1, 0x41},
        {"2 bytes", UTF8, {0xC3, 0xA9}, true, 2, 0xE9},
        {"3 bytes", UTF8, {0xE2, 0x82, 0xAC}, true, 3, 0x20AC},
        {"4 bytes", UTF8, {0xF0, 0x9F, 0x98, 0x80}, true, 4, 0x1F600},
        {"surrogate code point", UTF8, {0xED, 0xA0, 0x80}, true, 3, 0xD800},
        {"nothing", UTF8, {}, false, 0, 0},
        {"0xFF", UTF8, {0xFF}, false, 1, 0},
        {"five-byte lead", UTF8, {0xF8, 0x88, 0x80, 0x80, 0x80}, false, 1, 0},
        {"stray continuation", UTF8, {0x80, 0x41}, false, 1, 0},
        {"cut short", UTF8, {0xC3}, false, 1, 0},
        {"cut short 4", UTF8, {0xF0, 0x9F, 0x98}, false, 1, 0},
        {"bad continuation", UTF8, {0xC3, 0x41}, false, 1, 0},
        {"bad third byte", UTF8, {0xE2, 0x82, 0xC3, 0xA9}, false, 1, 0},
        {"overlong 2", UTF8, {0xC0, 0x80}, false, 1, 0},
        {"overlong 2 slash", UTF8, {0xC1, 0xBF}, false, 1, 0},
        {"overlong 3", UTF8, {0xE0, 0x9F, 0xBF}, false, 1, 0},
        {"overlong 4", UTF8, {0xF0, 0x8F, 0xBF, 0xBF}, false, 1, 0},
        {"smallest 3", UTF8, {0xE0, 0xA0, 0x80}, true, 3, 0x800},

        {"LE pair", U16LE, {0x3D, 0xD8, 0x00, 0xDE}, true, 4, 0x1F600},
        {"BE pair", U16BE, {0xD8, 0x3D, 0xDE, 0x00}, true, 4, 0x1F600},
        {"LE unit", U16LE, {0xAC, 0x20}, true, 2, 0x20AC},
        {"BE unit", U16BE, {0x20, 0xAC}, true, 2, 0x20AC},
        {"lone low surrogate", U16LE, {0x00, 0xDC}, true, 2, 0xDC00},
        {"high then non-low", U16LE, {0x3D, 0xD8, 0x41, 0x00}, false, 2, 0},
        {"high then high", U16BE, {0xD8, 0x3D, 0xD8, 0x3D}, false, 2, 0},
        {"high at the end", U16LE, {0x3D, 0xD8}, false, 2, 0},
        {"one byte", U16LE, {0x41}, false, 0, 0},

        {"UTF-32 BE", U32BE, {0x00, 0x01, 0xF6, 0x00}, true, 4, 0x1F600},
        {"UTF-32 LE", U32LE, {0x00, 0xF6, 0x01, 0x00}, true, 4, 0x1F600},
        {"UTF-32 short", U32LE, {0x00, 0xF6, 0x01}, false, 0, 0},

        {"single byte", BYTE, {0xE9}, true, 1, 0xE9},
        {"single byte empty", BYTE, {}, false, 0, 0},
    };
    for (const DecodeCase& c : cases)
    {
        UTFConverter conv(c.kind);
        // The -99 values reveal an output that decode never set.
        int used = -99;
        int cp = -99;
        const uint8_t* begin = c.bytes.data();
        bool ok = conv.decode(begin, begin + c.bytes.size(), used, cp);
        EXPECT_EQ(c.ok, ok) << c.what;
        EXPECT_EQ(c.used, used) << c.what;
        // On failure only used is defined, so cp is not checked.
        if (c.ok)
        {
            EXPECT_EQ(c.codePoint, cp) << c.what;
        }
    }
}

TEST(UTFConverter, UnknownKindsFailWithoutTouchingTheOutputs)
{
    const uint8_t bytes[4] = {0x41, 0x42, 0x43, 0x44};
    uint8_t out[8] = {};
    // The test treats these kind values as unknown. decode leaves used at 77, while encode sets
    // written to 0.
    for (int kind : {0, 3, 6, 9, -1})
    {
        UTFConverter conv(kind);
        int used = 77;
        int cp = 77;
        EXPECT_FALSE(conv.decode(bytes, bytes + 4, used, cp)) << kind;
        EXPECT_EQ(77, used) << kind;
        int written = 77;
        EXPECT_FALSE(conv.encode(out, out + 8, written, 0x41)) << kind;
        EXPECT_EQ(0, written) << kind;
    }
}

TEST(UTFConverter, EncodesOneCharacter)
{
    // room caps how many bytes encode may write. UTF-8 takes values up to 0x1FFFFF, UTF-16 up to
    // U+10FFFF, and single-byte only below 0x80, although single-byte decode returns values up to
    // 0xFF.
    const EncodeCase cases[] = {
        {"ascii", UTF8, 0x41, 4, true, {0x41}},
        {"2 bytes", UTF8, 0xE9, 4, true, {0xC3, 0xA9}},
        {"3 bytes", UTF8, 0x20AC, 4, true, {0xE2, 0x82, 0xAC}},
        {"4 bytes", UTF8, 0x1F600, 4, true, {0xF0, 0x9F, 0x98, 0x80}},
        {"4 bytes, room 3", UTF8, 0x1F600, 3, false, {}},
        {"largest 4-byte form", UTF8, 0x1FFFFF, 4, true, {0xF7, 0xBF, 0xBF, 0xBF}},
        {"too large", UTF8, 0x200000, 8, false, {}},
        {"negative", UTF8, -1, 8, false, {}},
        {"no room", UTF8, 0x41, 0, false, {}},

        {"LE pair", U16LE, 0x1F600, 4, true, {0x3D, 0xD8, 0x00, 0xDE}},
        {"BE pair", U16BE, 0x1F600, 4, true, {0xD8, 0x3D, 0xDE, 0x00}},
        {"pair, room 3", U16LE, 0x1F600, 3, false, {}},
        {"BE unit", U16BE, 0x20AC, 2, true, {0x20, 0xAC}},
        {"unit, room 1", U16BE, 0x20AC, 1, false, {}},
        {"past U+10FFFF", U16LE, 0x110000, 4, false, {}},
        {"negative", U16LE, -1, 4, false, {}},

        {"UTF-32 BE", U32BE, 0x1F600, 4, true, {0x00, 0x01, 0xF6, 0x00}},
        {"UTF-32 LE", U32LE, 0x1F600, 4, true, {0x00, 0xF6, 0x01, 0x00}},
        {"UTF-32 room 3", U32LE, 0x41, 3, false, {}},

        {"single byte ascii", BYTE, 0x7F, 1, true, {0x7F}},
        {"single byte 0xE9", BYTE, 0xE9, 1, false, {}},
        {"single byte no room", BYTE, 0x41, 0, false, {}},
    };
    for (const EncodeCase& c : cases)
    {
        UTFConverter conv(c.kind);
        uint8_t out[8];
        // 0xEE marks every byte that encode has not touched.
        memset(out, 0xEE, sizeof(out));
        int written = -99;
        // out + room is the end encode must respect, which checks the too-little-room cases.
        bool ok = conv.encode(out, out + c.room, written, c.codePoint);
        EXPECT_EQ(c.ok, ok) << c.what;
        EXPECT_EQ(static_cast<int>(c.bytes.size()), written) << c.what;
        EXPECT_EQ(c.bytes, std::vector<uint8_t>(out, out + c.bytes.size())) << c.what;
        // No byte past the expected output may have been written, even when encode fails.
        for (int i = static_cast<int>(c.bytes.size()); i < 8; ++i)
            EXPECT_EQ(0xEE, out[i]) << c.what << ": byte " << i << " written";
    }
}

TEST(UTFConverter, EveryCodePointRoundTripsThroughEveryEncoding)
{
    for (int kind : {UTF8, U16BE, U16LE, U32BE, U32LE})
    {
        UTFConverter conv(kind);
        // UTF-8 and UTF-32 carry everything up to 21 bits; UTF-16 stops at U+10FFFF.
        const int last = (kind == U16BE || kind == U16LE) ? 0x10FFFF : 0x1FFFFF;
        int failures = 0;
        // failures < 5 stops a broken kind from reporting over two million failures.
        for (int cp = 0; cp <= last && failures < 5; ++cp)
        {
            // A high surrogate alone is undecodable in UTF-16 by design.
            if ((kind == U16BE || kind == U16LE) && cp >= 0xD800 && cp <= 0xDBFF)
                continue;
            // Four bytes hold one character in every kind tested here.
            uint8_t buffer[4];
            int written = 0;
            int used = 0;
            int back = -1;
            bool ok = conv.encode(buffer, buffer + 4, written, cp) && conv.decode(buffer, buffer + written, used, back);
            // used must also match written, so decode consumes exactly what encode produced.
            if (!ok || back != cp || used != written)
            {
                ADD_FAILURE() << "kind " << kind << " code point " << std::hex << cp;
                ++failures;
            }
        }
    }
    UTFConverter single(BYTE);
    // Every byte decodes to its own value, but only bytes below 128 encode back.
    for (int b = 0; b < 256; ++b)
    {
        uint8_t byte = static_cast<uint8_t>(b);
        int used = 0;
        int cp = -1;
        ASSERT_TRUE(single.decode(&byte, &byte + 1, used, cp));
        ASSERT_EQ(b, cp);
        uint8_t out = 0;
        int written = 0;
        ASSERT_EQ(b < 128, single.encode(&out, &out + 1, written, b)) << b;
        if (b < 128)
        {
            ASSERT_EQ(b, out);
        }
    }
}

TEST(UTFConverter, EveryDecodedUTF8SequenceIsTheOneCanonicalSpelling)
{
    // Whatever decodes must re-encode to exactly the bytes used: no overlong
    // forms and no foreign continuation bytes slip through. All 1- and 2-byte
    // inputs, and all 3-byte inputs with a 3-byte lead.
    UTFConverter conv(UTF8);
    // Returns true when decode fails, so the only thing constrained is what decode accepts.
    auto check = [&](const uint8_t* bytes, int n)
    {
        int used = 0;
        int cp = 0;
        if (!conv.decode(bytes, bytes + n, used, cp))
            return true;
        uint8_t again[4];
        int written = 0;
        // Re-encoding must give back exactly the bytes consumed. An accepted overlong form or a
        // foreign continuation byte would re-encode differently.
        return conv.encode(again, again + 4, written, cp) && written == used && memcmp(again, bytes, used) == 0;
    };
    uint8_t bytes[4] = {};
    int decoded = 0;
    for (int a = 0; a < 256; ++a)
    {
        for (int b = 0; b < 256; ++b)
        {
            bytes[0] = static_cast<uint8_t>(a);
            bytes[1] = static_cast<uint8_t>(b);
            ASSERT_TRUE(check(bytes, 2)) << std::hex << a << " " << b;
            int used = 0;
            int cp = 0;
            // Counts pairs that decode as one complete 2-byte sequence.
            decoded += conv.decode(bytes, bytes + 2, used, cp) && used == 2;
        }
    }
    // Leads 0xC2 to 0xDF make 30; continuation bytes 0x80 to 0xBF make 64, so 30 × 64 = 1920.
    // Leads 0xC0 and 0xC1 could only give overlong forms.
    EXPECT_EQ(30 * 64, decoded) << "leads C2 to DF with 64 continuation bytes each";
    // 16 leads × 65536 byte pairs = 1048576 checks over the 3-byte inputs.
    for (int a = 0xE0; a <= 0xEF; ++a)
    {
        for (int b = 0; b < 256; ++b)
        {
            for (int c = 0; c < 256; ++c)
            {
                bytes[0] = static_cast<uint8_t>(a);
                bytes[1] = static_cast<uint8_t>(b);
                bytes[2] = static_cast<uint8_t>(c);
                ASSERT_TRUE(check(bytes, 3)) << std::hex << a << " " << b << " " << c;
            }
        }
    }
}
