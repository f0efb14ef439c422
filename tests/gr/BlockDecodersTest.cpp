// DXT1/3/5 and ETC1 decoding on hand-built blocks, alone and through convertSurface.
#include <gtest/gtest.h>

#include <gr/blockDecoders.h>
#include <gr/convertSurface.h>

#include <vector>

using gr::SurfaceFormat;

namespace
{

const SurfaceFormat NO_PALETTE;

// Little-endian 16-bit endpoints c0 and c1.
void putColors(uint8_t* p, uint16_t c0, uint16_t c1)
{
    p[0] = static_cast<uint8_t>(c0);
    p[1] = static_cast<uint8_t>(c0 >> 8);
    p[2] = static_cast<uint8_t>(c1);
    p[3] = static_cast<uint8_t>(c1 >> 8);
}

std::vector<uint32_t> decodeToArgb(SurfaceFormat::Type type, const uint8_t* data, int pitch, int w, int h)
{
    std::vector<uint32_t> out(static_cast<size_t>(w * h), 0xDEADBEEF);
    gr::convertSurface(out.data(), SurfaceFormat(type), SurfaceFormat(SurfaceFormat::A8R8G8B8), w * 4, data, pitch,
                       NO_PALETTE, nullptr, w, h);
    return out;
}

} // namespace

TEST(BlockDecoders, Rgb565ExpandsToFullRange)
{
    EXPECT_EQ(0xFFFF0000u, gr::rgb565ToArgb(0xF800));
    EXPECT_EQ(0xFF00FF00u, gr::rgb565ToArgb(0x07E0));
    EXPECT_EQ(0xFF0000FFu, gr::rgb565ToArgb(0x001F));
    EXPECT_EQ(0xFF080808u, gr::rgb565ToArgb(0x0841)); // 1 * 255 / 31, 2 * 255 / 63, integer division
    // 4, 32 and 16: 32, 129 and 131 by the division, where replicating the top bits gives 33, 130 and 132.
    EXPECT_EQ(0xFF208183u, gr::rgb565ToArgb(0x2410));
    EXPECT_EQ(0xFF000000u, gr::rgb565ToArgb(0));
}

TEST(BlockDecoders, DxtColorModes)
{
    uint8_t e[4];
    uint32_t c[4];
    putColors(e, 0xF800, 0x001F); // c1 < c0: four opaque colours
    gr::decodeDXTColors(e, c);
    EXPECT_EQ(0xFFFF0000u, c[0]);
    EXPECT_EQ(0xFF0000FFu, c[1]);
    EXPECT_EQ(0xFFAA0055u, c[2]); // (2 * 255 + 0 + 1) / 3, (0 + 255 + 1) / 3
    EXPECT_EQ(0xFF5500AAu, c[3]);

    putColors(e, 0x001F, 0xF800); // c1 > c0: midpoint and transparent black
    gr::decodeDXTColors(e, c);
    EXPECT_EQ(0xFF7F007Fu, c[2]);
    EXPECT_EQ(0u, c[3]);

    // The + 1 of the thirds matters: white and (8, 4, 0) give red 519 / 3 = 173 in
    // colour 2 and green 264 / 3 = 88 in colour 3 (172 and 87 without it).
    putColors(e, 0xFFFF, 0x0820);
    gr::decodeDXTColors(e, c);
    EXPECT_EQ(0xFF080400u, c[1]);
    EXPECT_EQ(0xFFADABAAu, c[2]);
    EXPECT_EQ(0xFF5A5855u, c[3]);

    putColors(e, 0x07E0, 0x07E0); // equal endpoints take the three-colour mode too
    gr::decodeDXTColors(e, c);
    EXPECT_EQ(0xFF00FF00u, c[2]);
    EXPECT_EQ(0u, c[3]);
}

TEST(BlockDecoders, Dxt5AlphaModes)
{
    struct Case
    {
        uint8_t a0, a1;
        uint8_t expected[8];
    };
    const Case cases[] = {
        {200, 100, {200, 100, 186, 171, 157, 143, 129, 114}},
        {50, 150, {50, 150, 70, 90, 110, 130, 0, 255}},
        {77, 77, {77, 77, 77, 77, 77, 77, 0, 255}},
        {10, 13, {10, 13, 11, 11, 12, 12, 0, 255}}, // the + 2 of the fifths rounds 53 / 5 up
    };
    for (const Case& c : cases)
    {
        const uint8_t e[2] = {c.a0, c.a1};
        uint8_t a[8];
        gr::decodeDXT5Alphas(e, a);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(c.expected[i], a[i]) << int(c.a0) << "/" << int(c.a1) << " entry " << i;
    }
}

TEST(BlockDecoders, Dxt1Block)
{
    uint8_t block[8];
    putColors(block, 0xF800, 0x001F);
    block[4] = 0xE4; // row 0: indices 0, 1, 2, 3
    block[5] = 0x1B; // row 1: 3, 2, 1, 0
    block[6] = 0x00;
    block[7] = 0xFF;
    const uint32_t c[4] = {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA};
    const uint32_t expected[16] = {
        c[0], c[1], c[2], c[3], c[3], c[2], c[1], c[0], c[0], c[0], c[0], c[0], c[3], c[3], c[3], c[3],
    };
    const std::vector<uint32_t> out = decodeToArgb(SurfaceFormat::DXT1, block, 8, 4, 4);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(expected[i], out[i]) << i;
        EXPECT_EQ(expected[i], gr::fetchDXT1(block, 8, i % 4, i / 4)) << i;
    }

    // Equal endpoints: index 3 is transparent black.
    putColors(block, 0x07E0, 0x07E0);
    EXPECT_EQ(0u, gr::fetchDXT1(block, 8, 3, 0));
    EXPECT_EQ(0xFF00FF00u, gr::fetchDXT1(block, 8, 0, 0));
}

TEST(BlockDecoders, Dxt3Block)
{
    uint8_t block[16] = {0};
    block[0] = 0x10; // row 0 alpha word 0x3210
    block[1] = 0x32;
    block[6] = 0xDC; // row 3 alpha word 0xFEDC
    block[7] = 0xFE;
    putColors(block + 8, 0xF800, 0x001F);
    block[12] = 0xE4;
    block[15] = 0x1B;
    EXPECT_EQ(0x00FF0000u, gr::fetchDXT3(block, 16, 0, 0));
    EXPECT_EQ(0x110000FFu, gr::fetchDXT3(block, 16, 1, 0));
    EXPECT_EQ(0x335500AAu, gr::fetchDXT3(block, 16, 3, 0));
    EXPECT_EQ(0xCC5500AAu, gr::fetchDXT3(block, 16, 0, 3));
    EXPECT_EQ(0xFFFF0000u, gr::fetchDXT3(block, 16, 3, 3));
    const std::vector<uint32_t> out = decodeToArgb(SurfaceFormat::DXT3, block, 16, 4, 4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(gr::fetchDXT3(block, 16, i % 4, i / 4), out[i]) << i;
}

TEST(BlockDecoders, Dxt5Block)
{
    uint8_t block[16] = {0};
    block[0] = 200;
    block[1] = 100;
    // Texel i gets alpha index i mod 8, 3 bits each, little-endian from byte 2.
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= uint64_t(i % 8) << (3 * i);
    for (int i = 0; i < 6; ++i)
        block[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
    putColors(block + 8, 0x001F, 0xF800); // three-colour order: index 3 has no colour
    block[12] = 0xFF;
    const uint8_t alphas[8] = {200, 100, 186, 171, 157, 143, 129, 114};
    const std::vector<uint32_t> out = decodeToArgb(SurfaceFormat::DXT5, block, 16, 4, 4);
    for (int i = 0; i < 16; ++i)
    {
        const uint32_t colour = i < 4 ? 0 : 0x0000FF;
        const uint32_t expected = (uint32_t(alphas[i % 8]) << 24) | colour;
        EXPECT_EQ(expected, out[i]) << i;
        EXPECT_EQ(expected, gr::fetchDXT5(block, 16, i % 4, i / 4)) << i;
    }
}

TEST(BlockDecoders, BlocksAreAddressedByPitchIncludingPartialOnes)
{
    // A 5 x 5 DXT1 surface: 2 x 2 blocks, block rows 24 bytes apart (8 bytes of padding).
    std::vector<uint8_t> data(48, 0);
    const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    for (int b = 0; b < 4; ++b)
        putColors(&data[(b / 2) * 24 + (b % 2) * 8], colours[b], 0); // every index 0
    const std::vector<uint32_t> out = decodeToArgb(SurfaceFormat::DXT1, data.data(), 24, 5, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(gr::rgb565ToArgb(colours[(y / 4) * 2 + x / 4]), out[y * 5 + x]) << x << "," << y;

    // Two 16-byte DXT5 blocks side by side (8 x 4): block b has alpha 0x40 (b + 1)
    // and colour colours[b], every index 0.
    std::vector<uint8_t> wide(32, 0);
    for (int b = 0; b < 2; ++b)
    {
        wide[16 * b] = static_cast<uint8_t>(0x40 * (b + 1));
        putColors(&wide[16 * b + 8], colours[b], 0);
    }
    const std::vector<uint32_t> texels = decodeToArgb(SurfaceFormat::DXT5, wide.data(), 32, 8, 4);
    for (int i = 0; i < 32; ++i)
    {
        const int b = (i % 8) / 4;
        const uint32_t expected = (uint32_t(0x40 * (b + 1)) << 24) | (gr::rgb565ToArgb(colours[b]) & 0xFFFFFF);
        EXPECT_EQ(expected, texels[i]) << i;
        EXPECT_EQ(expected, gr::fetchDXT5(wide.data(), 32, i % 8, i / 8)) << i;
    }
}

TEST(BlockDecoders, DecodedTexelsConvertIntoTheDestinationFormat)
{
    uint8_t block[8];
    putColors(block, 0xF800, 0x001F);
    block[4] = 0xE4;
    block[5] = block[6] = block[7] = 0;
    uint16_t out[16];
    gr::convertSurface(out, SurfaceFormat(SurfaceFormat::DXT1), SurfaceFormat(SurfaceFormat::A4R4G4B4), 8, block, 8,
                       NO_PALETTE, nullptr, 4, 1);
    EXPECT_EQ(0xFF00, out[0]);
    EXPECT_EQ(0xF00F, out[1]);
    EXPECT_EQ(0xFA05, out[2]);
    EXPECT_EQ(0xF50A, out[3]);
}

TEST(BlockDecoders, Etc1IndividualMode)
{
    // Base colours 0x88 (left half) and 0x44 (right half) in every channel,
    // modifier tables 0 {2, 8} and 1 {5, 17}, no flip.
    const uint8_t block[8] = {0x84, 0x84, 0x84, 0x04, 0x80, 0x40, 0x01, 0x40};
    uint32_t texels[16];
    gr::decodeETC1Block(block, texels);
    auto grey = [](uint32_t v) { return 0xFF000000u | (v << 16) | (v << 8) | v; };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            uint32_t expected = x < 2 ? grey(0x88 + 2) : grey(0x44 + 5);
            if (x == 1 && y == 2)
                expected = grey(0x88 - 8); // index 3: -b
            if (x == 3 && y == 3)
                expected = grey(0x44 - 5); // index 2: -a
            if (x == 2 && y == 0)
                expected = grey(0x44 + 17); // index 1: +b
            EXPECT_EQ(expected, texels[4 * y + x]) << x << "," << y;
        }

    // Channels are clamped to 0..255 and keep their order.
    const uint8_t clamped[8] = {0xF0, 0x00, 0x80, 0xE0, 0xFF, 0xFF, 0xFF, 0xFF};
    gr::decodeETC1Block(clamped, texels);
    EXPECT_EQ(0xFF480000u, texels[0]); // 255 - 183, 0 - 183 -> 0, 0x88 - 183 -> 0

    // The flip bit alone: the same halves split into top and bottom.
    const uint8_t flipped[8] = {0x84, 0x84, 0x84, 0x05, 0, 0, 0, 0};
    gr::decodeETC1Block(flipped, texels);
    EXPECT_EQ(grey(0x88 + 2), texels[4 * 1 + 3]); // (3, 1) is in the top half
    EXPECT_EQ(grey(0x44 + 5), texels[4 * 2 + 0]); // (0, 2) in the bottom half
}

TEST(BlockDecoders, Etc1DifferentialModeWithFlip)
{
    // Red 20 and 20 - 3, green 0 and 0 + 3, blue 31 twice; tables 2 {9, 29} on top
    // and 0 {2, 8} below; all indices 0 (+a).
    const uint8_t block[8] = {0xA5, 0x03, 0xF8, 0x43, 0, 0, 0, 0};
    uint32_t texels[16];
    gr::decodeETC1Block(block, texels);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint32_t expected = y < 2 ? 0xFFAE09FFu : 0xFF8E1AFFu; // 165 + 9, 0 + 9; 140 + 2, 24 + 2
            EXPECT_EQ(expected, texels[4 * y + x]) << x << "," << y;
        }
}

TEST(BlockDecoders, Etc1ModifierTables)
{
    // Base 0x44 in both halves, the same table codeword for both; texel (0, 0)
    // has index 0 (+a) and texel (0, 1) index 1 (+b).
    const int magnitudes[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
    for (int table = 0; table < 8; ++table)
    {
        const uint8_t block[8] = {0x44, 0x44, 0x44, static_cast<uint8_t>((table << 5) | (table << 2)), 0, 0, 0, 0x02};
        uint32_t texels[16];
        gr::decodeETC1Block(block, texels);
        EXPECT_EQ(uint32_t(0x44 + magnitudes[table][0]), texels[0] & 0xFF) << "table " << table;
        EXPECT_EQ(uint32_t(0x44 + magnitudes[table][1]), texels[4] & 0xFF) << "table " << table;
    }
}

TEST(BlockDecoders, Etc1SurfacesRoundUpToWholeBlocks)
{
    // 6 x 6 texels are 2 x 2 blocks; each block is a flat colour.
    std::vector<uint8_t> data(4 * 8, 0);
    const uint8_t bases[4] = {0x11, 0x22, 0x33, 0x44};
    for (int b = 0; b < 4; ++b)
    {
        data[b * 8 + 0] = bases[b];
        data[b * 8 + 1] = bases[b];
        data[b * 8 + 2] = bases[b];
    }
    auto flat = [](uint8_t nibble)
    {
        const uint32_t v = uint32_t(nibble >> 4) * 17 + 2;
        return 0xFF000000u | (v << 16) | (v << 8) | v;
    };
    EXPECT_EQ(flat(0x44), gr::fetchETC1(data.data(), 6, 5, 5));
    EXPECT_EQ(flat(0x22), gr::fetchETC1(data.data(), 6, 4, 0));
    EXPECT_EQ(flat(0x33), gr::fetchETC1(data.data(), 6, 0, 4));
    const std::vector<uint32_t> out = decodeToArgb(SurfaceFormat::ETC1_RGB_4BPP, data.data(), 0, 6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(flat(bases[(y / 4) * 2 + x / 4]), out[y * 6 + x]) << x << "," << y;
}
