// Row and surface conversion between surface formats.
#include <gtest/gtest.h>

#include <gr/SurfaceFormat.h>
#include <gr/convertSurface.h>
#include <gr/halfFloat.h>

#include <cstring>
#include <limits>
#include <vector>

using gr::SurfaceFormat;

namespace
{

// Passed as the palette format wherever the palette pointer is null and the source is not indexed.
const SurfaceFormat NO_PALETTE;

// Converts one pixel given as a little-endian integer of the source's size and
// returns the destination pixel the same way.
uint32_t convertOne(SurfaceFormat::Type to, SurfaceFormat::Type from, uint32_t pixel)
{
    // The pixel is spread into four little-endian bytes, so any source up to 32 bits wide can be
    // given as one integer.
    uint8_t src[4];
    for (int i = 0; i < 4; ++i)
        src[i] = static_cast<uint8_t>(pixel >> (8 * i));
    // 0xAA marks bytes the conversion must not touch. The result is read back from the
    // destination's bitsPerPixel / 8 bytes, and any later byte that changed fails the check below.
    uint8_t dst[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    gr::convertPixels(dst, src, SurfaceFormat(to), SurfaceFormat(from), NO_PALETTE, nullptr, 1);
    const int bytes = SurfaceFormat(to).bitsPerPixel() / 8;
    uint32_t out = 0;
    for (int i = 0; i < bytes; ++i)
        out |= uint32_t(dst[i]) << (8 * i);
    for (int i = bytes; i < 4; ++i)
        EXPECT_EQ(0xAA, dst[i]) << "written past the pixel";
    return out;
}

// Reinterprets the raw destination bytes as host-order floats through memcpy, four bytes per
// float.
std::vector<float> floatsOf(const std::vector<uint8_t>& bytes)
{
    std::vector<float> v(bytes.size() / 4);
    std::memcpy(v.data(), bytes.data(), bytes.size());
    return v;
}

} // namespace

TEST(ConvertPixels, IntegerFormats)
{
    // Each case converts one pixel, with in and out as little-endian integers the way convertOne
    // takes them. For R3G2B3, 0x00204020 gives red 0x20 >> 5 = 1, green 0x40 >> 6 = 1 and blue
    // 0x20 >> 5 = 1, placed at bits 5, 3 and 0 as 0x29. For R6G6B6, red 0xFF becomes 63 at bit 12
    // (0x3F000), and the 14 bits above every mask are set, giving 0xFFFFF000.
    struct Case
    {
        SurfaceFormat::Type to, from;
        uint32_t in, out;
        const char* why;
    };
    // Worked numbers: R5G6B5 0xFFFF has red 31, green 63 and blue 31, shifted up by 3, 2 and 3 to
    // 0xF8, 0xFC and 0xF8, so white does not reach 0xFF. Going the other way, 0x12345678 keeps red
    // 0x34 >> 3 = 6, green 0x56 >> 2 = 21 and blue 0x78 >> 3 = 15, packed as 6 << 11 | 21 << 5 |
    // 15 = 0x32AF.
    const Case cases[] = {
        {SurfaceFormat::A8R8G8B8, SurfaceFormat::R8G8B8, 0x112233, 0xFF112233, "missing alpha becomes opaque"},
        {SurfaceFormat::X8R8G8B8, SurfaceFormat::A8R8G8B8, 0x10112233, 0xFF112233, "X byte is set"},
        {SurfaceFormat::X8B8G8R8, SurfaceFormat::R5G6B5, 0x0000, 0xFF000000, "X byte set from any source"},
        {SurfaceFormat::A8R8G8B8, SurfaceFormat::R5G6B5, 0xF800, 0xFFF80000, "no low-bit replication"},
        {SurfaceFormat::A8R8G8B8, SurfaceFormat::R5G6B5, 0xFFFF, 0xFFF8FCF8, "5 and 6 bits scaled by shifting"},
        {SurfaceFormat::L8, SurfaceFormat::A8R8G8B8, 0x80C04021, 0x21, "blue is composed last into L"},
        {SurfaceFormat::A8L8, SurfaceFormat::A8R8G8B8, 0x80C04021, 0x8021, "blue wins, alpha kept"},
        {SurfaceFormat::A8R8G8B8, SurfaceFormat::L8, 0x40, 0xFF404040, "luminance to all channels"},
        {SurfaceFormat::A8R8G8B8, SurfaceFormat::A8, 0x80, 0x80FFFFFF, "channels the source lacks are full"},
        {SurfaceFormat::R5G6B5, SurfaceFormat::A8R8G8B8, 0x12345678, 0x32AF, "truncating to 5/6/5"},
        {SurfaceFormat::A4R4G4B4, SurfaceFormat::A8R8G8B8, 0x12345678, 0x1357, "high nibbles"},
        {SurfaceFormat::R4G4B4A4, SurfaceFormat::A8R8G8B8, 0x12345678, 0x3571, "alpha in the low nibble"},
        {SurfaceFormat::A4B4G4R4, SurfaceFormat::A8R8G8B8, 0x12345678, 0x1753, "blue and red swapped"},
        {SurfaceFormat::X4R4G4B4, SurfaceFormat::R5G6B5, 0x0000, 0xF000, "X nibble set"},
        {SurfaceFormat::R8G8B8, SurfaceFormat::B8G8R8, 0x112233, 0x332211, "byte order swapped"},
        {SurfaceFormat::A8R8G8B8, SurfaceFormat::A1R5G5B5, 0x8000 | (31 << 10), 0x80F80000, "1-bit alpha gives 0x80"},
        {SurfaceFormat::R5G5B5A1, SurfaceFormat::A8R8G8B8, 0x80FF0000, 0xF801, "1-bit alpha from the top bit"},
        {SurfaceFormat::R3G3B2, SurfaceFormat::A8R8G8B8, 0xFFFFFFFF, 0xFF, "3/3/2 full"},
        {SurfaceFormat::R3G2B3, SurfaceFormat::A8R8G8B8, 0x00204020, 0x29, "3/2/3 positions"},
        {SurfaceFormat::A8R8G8B8, SurfaceFormat::R6G6B6, 0x3F000, 0xFFFC0000, "6 bits, top bits of 32 outside masks"},
        {SurfaceFormat::R6G6B6, SurfaceFormat::A8R8G8B8, 0x00FF0000, 0xFFFFF000, "bits outside every mask are 1"},
        {SurfaceFormat::A8R3G3B2, SurfaceFormat::A8R8G8B8, 0x7F000000, 0x7F00, "8-bit alpha in the high byte"},
    };
    // The failure message names both formats and the reason the case expects its result.
    for (const Case& c : cases)
        EXPECT_EQ(c.out, convertOne(c.to, c.from, c.in))
            << SurfaceFormat(c.from).toString() << " -> " << SurfaceFormat(c.to).toString() << ": " << c.why;
}

TEST(ConvertPixels, LongRowsMatchPixelByPixelConversionForEveryIntegerPair)
{
    // Long rows take the eight-at-a-time path; a pixel alone never does.
    const int COUNT = 37;
    uint8_t source[COUNT * 4];
    // A linear congruential generator with a fixed seed fills the source, so every run converts
    // the same bytes; each byte comes from bits 16 to 23 of the state.
    uint32_t state = 12345;
    for (uint8_t& b : source)
    {
        state = state * 214013u + 2531011u;
        b = static_cast<uint8_t>(state >> 16);
    }
    // Every pair of format ids from 1 up is tried, including each format converted to itself.
    for (int from = 1; from < SurfaceFormat::COUNT; ++from)
        for (int to = 1; to < SurfaceFormat::COUNT; ++to)
        {
            const SurfaceFormat f = SurfaceFormat::fromId(from);
            const SurfaceFormat t = SurfaceFormat::fromId(to);
            // Only uncompressed integer formats of at least one byte per pixel take part, so i *
            // sb and i * db address each pixel exactly.
            if (f.isCompressed() || t.isCompressed() || f.isFloat() || t.isFloat() || f.bitsPerPixel() < 8 ||
                t.bitsPerPixel() < 8)
                continue;
            const int sb = f.bitsPerPixel() / 8;
            const int db = t.bitsPerPixel() / 8;
            // Both buffers hold COUNT pixels at up to four bytes each.
            uint8_t row[COUNT * 4];
            uint8_t single[COUNT * 4];
            gr::convertPixels(row, source, t, f, NO_PALETTE, nullptr, COUNT);
            for (int i = 0; i < COUNT; ++i)
                gr::convertPixels(single + i * db, source + i * sb, t, f, NO_PALETTE, nullptr, 1);
            // Only the first COUNT * db bytes are compared, and the first differing format pair
            // stops the test.
            ASSERT_EQ(0, std::memcmp(row, single, static_cast<size_t>(COUNT * db)))
                << f.toString() << " -> " << t.toString();
        }
}

TEST(ConvertPixels, RowsAdvanceBySourceAndDestinationSize)
{
    // R8G8B8 stores blue first. The first pixel is therefore blue 0x33, green 0x22 and red 0x11,
    // which becomes 0xF123, with alpha filled as 0xF because the source has none.
    const uint8_t rgb[] = {0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x99, 0x88, 0x77};
    // The fourth slot keeps 0xBEEF, showing that the row stops after three 16-bit pixels.
    uint16_t out[4] = {0, 0, 0, 0xBEEF};
    gr::convertPixels(out, rgb, SurfaceFormat(SurfaceFormat::A4R4G4B4), SurfaceFormat(SurfaceFormat::R8G8B8),
                      NO_PALETTE, nullptr, 3);
    EXPECT_EQ(0xF123, out[0]);
    EXPECT_EQ(0xF456, out[1]);
    EXPECT_EQ(0xF789, out[2]);
    EXPECT_EQ(0xBEEF, out[3]);

    // A 4-bit destination fills the low nibble for the first pixel of a byte and
    // the high nibble for the second (P4 has no masks, so every written bit is 1).
    uint8_t nibbles[2] = {0x00, 0x00};
    gr::convertPixels(nibbles, rgb, SurfaceFormat(SurfaceFormat::P4), SurfaceFormat(SurfaceFormat::R8G8B8), NO_PALETTE,
                      nullptr, 3);
    // Pixels 1 and 2 fill the first byte; pixel 3 sets only the low nibble of the second byte,
    // whose high nibble stays 0.
    EXPECT_EQ(0xFF, nibbles[0]);
    EXPECT_EQ(0x0F, nibbles[1]);
}

TEST(ConvertPixels, EqualFormatsCopyBits)
{
    const uint8_t src[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    uint8_t dst[5] = {0, 0, 0, 0, 0};
    gr::convertPixels(dst, src, SurfaceFormat(SurfaceFormat::P4), SurfaceFormat(SurfaceFormat::P4), NO_PALETTE, nullptr,
                      7);
    const uint8_t expected[] = {0x12, 0x34, 0x56, 0, 0}; // 7 x 4 bits: three whole bytes
    EXPECT_EQ(0, std::memcmp(expected, dst, 5));
}

TEST(ConvertPixels, PaletteSources)
{
    // Entry i is opaque with red i, green 255 - i and blue i, so every index gives a distinct
    // colour.
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = 0xFF000000u | (uint32_t(i) << 16) | (uint32_t(255 - i) << 8) | uint32_t(i);
    const SurfaceFormat argb(SurfaceFormat::A8R8G8B8);

    const uint8_t p8[] = {0, 255, 0x80};
    uint32_t out[3];
    // The third argument is the destination format and the fourth the source. The palette format
    // matches the entries, so P8 copies them unchanged.
    gr::convertPixels(out, p8, argb, SurfaceFormat(SurfaceFormat::P8), argb, palette, 3);
    EXPECT_EQ(palette[0], out[0]);
    EXPECT_EQ(palette[255], out[1]);
    EXPECT_EQ(palette[0x80], out[2]);

    // P4: the high nibble is the first pixel of a byte.
    const uint8_t p4[] = {0x1F, 0x20};
    uint32_t out4[3];
    // 0x1F yields pixels 1 and 15, and 0x20 yields 2; the low nibble of the second byte is not
    // read because the count is 3.
    gr::convertPixels(out4, p4, argb, SurfaceFormat(SurfaceFormat::P4), argb, palette, 3);
    EXPECT_EQ(palette[1], out4[0]);
    EXPECT_EQ(palette[15], out4[1]);
    EXPECT_EQ(palette[2], out4[2]);

    // Palette entries are converted through the palette format's masks.
    const uint16_t palette565[2] = {0xF800, 0x001F};
    const uint8_t indices[] = {1, 0};
    uint32_t out565[2];
    // Index 1 picks 0x001F, which is blue 31 in the 5-6-5 entry and shifts up to 0xF8. The entry
    // has no alpha, so alpha comes out as 0xFF. Only one pixel is converted.
    gr::convertPixels(out565, indices, argb, SurfaceFormat(SurfaceFormat::P8), SurfaceFormat(SurfaceFormat::R5G6B5),
                      palette565, 1);
    EXPECT_EQ(0xFF0000F8u, out565[0]);

    // A palette is ignored for sources that are not palette indices.
    const uint32_t pixel = 0x80102030;
    uint32_t same = 0;
    // The X8R8G8B8 destination drops the source alpha 0x80 and sets its X byte to 0xFF.
    gr::convertPixels(&same, &pixel, SurfaceFormat(SurfaceFormat::X8R8G8B8), argb, argb, palette, 1);
    EXPECT_EQ(0xFF102030u, same);
}

TEST(ConvertPixels, IndicesWithoutAPaletteReadAsChannelless)
{
    const uint8_t p8[] = {7};
    uint32_t out = 0;
    // With no palette, the index is not looked up: every channel comes out full, whatever the
    // index is.
    gr::convertPixels(&out, p8, SurfaceFormat(SurfaceFormat::A8R8G8B8), SurfaceFormat(SurfaceFormat::P8),
                      SurfaceFormat(SurfaceFormat::A8R8G8B8), nullptr, 1);
    EXPECT_EQ(0xFFFFFFFFu, out);
}

TEST(ConvertPixels, FloatSourcesClampAndTruncate)
{
    // Each channel is clamped to 0..1, scaled by 255 and truncated: 0.5 gives 127.5 and so 127,
    // and 0.25 gives 63.75 and so 63.
    const float rgba[4] = {0.5f, 1.5f, -0.2f, 0.25f};
    uint32_t out = 0;
    gr::convertPixels(&out, rgba, SurfaceFormat(SurfaceFormat::A8R8G8B8), SurfaceFormat(SurfaceFormat::A32B32G32R32F),
                      NO_PALETTE, nullptr, 1);
    EXPECT_EQ(0x3F7FFF00u, out); // a 0.25 -> 63, r 0.5 -> 127, g 1.5 -> 255, b -0.2 -> 0

    // A float source without alpha gives alpha 255; absent colours are 0.
    const float red = 1.0f;
    gr::convertPixels(&out, &red, SurfaceFormat(SurfaceFormat::A8R8G8B8), SurfaceFormat(SurfaceFormat::R32F),
                      NO_PALETTE, nullptr, 1);
    EXPECT_EQ(0xFFFF0000u, out);

    // G16R16F holds red then green: 0.5 and 1.0 give 0x7F and 0xFF, blue is absent and so 0, and
    // alpha is 0xFF.
    const uint16_t halves[2] = {gr::floatToHalf(0.5f), gr::floatToHalf(1.0f)};
    gr::convertPixels(&out, halves, SurfaceFormat(SurfaceFormat::A8R8G8B8), SurfaceFormat(SurfaceFormat::G16R16F),
                      NO_PALETTE, nullptr, 1);
    EXPECT_EQ(0xFF7FFF00u, out);

    // A NaN channel comes out as 0, not full, while alpha stays 0xFF.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    gr::convertPixels(&out, &nan, SurfaceFormat(SurfaceFormat::A8R8G8B8), SurfaceFormat(SurfaceFormat::R32F),
                      NO_PALETTE, nullptr, 1);
    EXPECT_EQ(0xFF000000u, out);

    // Bits outside every mask are set for float sources too: the X byte.
    gr::convertPixels(&out, &red, SurfaceFormat(SurfaceFormat::X8R8G8B8), SurfaceFormat(SurfaceFormat::R32F),
                      NO_PALETTE, nullptr, 1);
    EXPECT_EQ(0xFFFF0000u, out);
}

TEST(ConvertPixels, IntegerSourcesIntoFloatFormats)
{
    // R8G8B8 has no alpha: the float destination gets 0.0 there, not 1.0.
    const uint8_t rgb[] = {0x00, 0x33, 0xFF}; // b 0, g 0x33, r 0xFF
    // A16B16G16R16F stores red, green, blue and alpha in that order. Green is compared after
    // rounding through floatToHalf, the value the stored half must equal.
    uint16_t halves[4];
    gr::convertPixels(halves, rgb, SurfaceFormat(SurfaceFormat::A16B16G16R16F), SurfaceFormat(SurfaceFormat::R8G8B8),
                      NO_PALETTE, nullptr, 1);
    EXPECT_EQ(1.0f, gr::halfToFloat(halves[0]));
    EXPECT_EQ(gr::halfToFloat(gr::floatToHalf(0x33 / 255.0f)), gr::halfToFloat(halves[1]));
    EXPECT_EQ(0.0f, gr::halfToFloat(halves[2]));
    EXPECT_EQ(0.0f, gr::halfToFloat(halves[3]));

    const uint32_t argb[2] = {0x80FF0000, 0xFF000000};
    // The bytes start as 0xAA, so f[2] and f[3] show that the second pixel was written. Only red
    // and green are kept: 0x80FF0000 gives 1.0 and 0, and its alpha is dropped.
    std::vector<uint8_t> bytes(2 * 8, 0xAA);
    gr::convertPixels(bytes.data(), argb, SurfaceFormat(SurfaceFormat::G32R32F), SurfaceFormat(SurfaceFormat::A8R8G8B8),
                      NO_PALETTE, nullptr, 2);
    const std::vector<float> f = floatsOf(bytes);
    EXPECT_EQ(1.0f, f[0]);
    EXPECT_EQ(0.0f, f[1]);
    EXPECT_EQ(0.0f, f[2]);
    EXPECT_EQ(0.0f, f[3]);

    // Float to float: the absent channels of the source fill in as 0 and alpha 1.
    const float r = 0.75f;
    // Starting every channel at 9 shows that all four are written.
    float rgba[4] = {9, 9, 9, 9};
    gr::convertPixels(rgba, &r, SurfaceFormat(SurfaceFormat::A32B32G32R32F), SurfaceFormat(SurfaceFormat::R32F),
                      NO_PALETTE, nullptr, 1);
    EXPECT_EQ(0.75f, rgba[0]);
    EXPECT_EQ(0.0f, rgba[1]);
    EXPECT_EQ(0.0f, rgba[2]);
    EXPECT_EQ(1.0f, rgba[3]);
}

TEST(ConvertPixels, CompressedFormatsWriteNothing)
{
    // Each call below has a compressed or unknown format on one side; the final comparison shows
    // that none of the five wrote a byte.
    const uint8_t src[16] = {0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t dst[16] = {0};
    const uint8_t zero[16] = {0};
    gr::convertPixels(dst, src, SurfaceFormat(SurfaceFormat::A8R8G8B8), SurfaceFormat(SurfaceFormat::DXT1), NO_PALETTE,
                      nullptr, 4);
    gr::convertPixels(dst, src, SurfaceFormat(SurfaceFormat::DXT5), SurfaceFormat(SurfaceFormat::A8R8G8B8), NO_PALETTE,
                      nullptr, 4);
    gr::convertPixels(dst, src, SurfaceFormat(SurfaceFormat::A8R8G8B8), SurfaceFormat(SurfaceFormat::UNKNOWN),
                      NO_PALETTE, nullptr, 4);
    gr::convertSurface(dst, SurfaceFormat(SurfaceFormat::RGBA_PVRTC_GL_4BPP), SurfaceFormat(SurfaceFormat::A8R8G8B8),
                       16, src, 8, NO_PALETTE, nullptr, 4, 1);
    gr::convertSurface(dst, SurfaceFormat(SurfaceFormat::A8R8G8B8), SurfaceFormat(SurfaceFormat::DXT1), 16, src, 16,
                       NO_PALETTE, nullptr, 4, 1);
    EXPECT_EQ(0, std::memcmp(zero, dst, 16));
}

TEST(ConvertSurface, RowsFollowBothPitches)
{
    // 2 x 3 pixels of R5G6B5 in rows of 6 bytes, into A8R8G8B8 rows of 12 bytes.
    const uint16_t src[3][3] = {{0xF800, 0x07E0, 0xDEAD}, {0x001F, 0xFFFF, 0xDEAD}, {0x0000, 0x8410, 0xDEAD}};
    uint32_t dst[3][3];
    for (auto& row : dst)
        for (uint32_t& p : row)
            p = 0x12345678;
    // convertSurface takes the source format before the destination format, the reverse of
    // convertPixels, and each row steps by its own pitch. The 6 source bytes per row hold three
    // shorts, but only two pixels are read, so 0xDEAD is never used and the third destination
    // column keeps 0x12345678.
    gr::convertSurface(dst, SurfaceFormat(SurfaceFormat::R5G6B5), SurfaceFormat(SurfaceFormat::A8R8G8B8), 12, src, 6,
                       NO_PALETTE, nullptr, 2, 3);
    // 0x8410 has red 16, green 32 and blue 16, which shift up to 0x80 each, giving 0xFF808080.
    const uint32_t expected[3][3] = {
        {0xFFF80000, 0xFF00FC00, 0x12345678},
        {0xFF0000F8, 0xFFF8FCF8, 0x12345678},
        {0xFF000000, 0xFF808080, 0x12345678},
    };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(expected[y][x], dst[y][x]) << x << "," << y;
}
