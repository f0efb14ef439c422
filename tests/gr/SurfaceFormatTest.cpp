// The surface-format table, its groups, id checks and surface sizes.
#include <gtest/gtest.h>

#include <gr/GraphicsException.h>
#include <gr/SurfaceFormat.h>

#include <string>

using gr::SurfaceFormat;

// Checks every format's name, bits per pixel and channel masks. The masks are bit fields within
// one pixel value; for example, R5G6B5's red mask 0xF800 is the top five of its sixteen bits.
TEST(SurfaceFormat, RowsCarryNameBitsAndMasks)
{
    struct Row
    {
        SurfaceFormat::Type type;
        const char* name;
        int bits;
        uint32_t r, g, b, a;
    };
    // The rows follow id order. DXT formats report 0 bits, while PVRTC and ETC1 report their
    // nominal 2 or 4. Palette, float, depth and compressed formats carry no masks, and L8 repeats
    // 0xFF in red, green and blue.
    const Row rows[] = {
        {SurfaceFormat::UNKNOWN, "UNKNOWN", 0, 0, 0, 0, 0},
        {SurfaceFormat::R8G8B8, "R8G8B8", 24, 0xFF0000, 0xFF00, 0xFF, 0},
        {SurfaceFormat::B8G8R8, "B8G8R8", 24, 0xFF, 0xFF00, 0xFF0000, 0},
        {SurfaceFormat::A8R8G8B8, "A8R8G8B8", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
        {SurfaceFormat::X8R8G8B8, "X8R8G8B8", 32, 0xFF0000, 0xFF00, 0xFF, 0},
        {SurfaceFormat::X8B8G8R8, "X8B8G8R8", 32, 0xFF, 0xFF00, 0xFF0000, 0},
        {SurfaceFormat::A8B8G8R8, "A8B8G8R8", 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
        {SurfaceFormat::R5G6B5, "R5G6B5", 16, 0xF800, 0x7E0, 0x1F, 0},
        {SurfaceFormat::R5G5B5, "R5G5B5", 16, 0x7C00, 0x3E0, 0x1F, 0},
        {SurfaceFormat::R6G6B6, "R6G6B6", 32, 0x3F000, 0xFC0, 0x3F, 0},
        {SurfaceFormat::P4, "P4", 4, 0, 0, 0, 0},
        {SurfaceFormat::P8, "P8", 8, 0, 0, 0, 0},
        {SurfaceFormat::L8, "L8", 8, 0xFF, 0xFF, 0xFF, 0},
        {SurfaceFormat::A8L8, "A8L8", 16, 0xFF, 0xFF, 0xFF, 0xFF00},
        {SurfaceFormat::A1R5G5B5, "A1R5G5B5", 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
        {SurfaceFormat::X4R4G4B4, "X4R4G4B4", 16, 0xF00, 0xF0, 0xF, 0},
        {SurfaceFormat::A4R4G4B4, "A4R4G4B4", 16, 0xF00, 0xF0, 0xF, 0xF000},
        {SurfaceFormat::A4B4G4R4, "A4B4G4R4", 16, 0xF, 0xF0, 0xF00, 0xF000},
        {SurfaceFormat::R4G4B4A4, "R4G4B4A4", 16, 0xF000, 0xF00, 0xF0, 0xF},
        {SurfaceFormat::A1B5G5R5, "A1B5G5R5", 16, 0x1F, 0x3E0, 0x7C00, 0x8000},
        {SurfaceFormat::R5G5B5A1, "R5G5B5A1", 16, 0xF800, 0x7C0, 0x3E, 0x1},
        {SurfaceFormat::R3G3B2, "R3G3B2", 8, 0xE0, 0x1C, 0x3, 0},
        {SurfaceFormat::R3G2B3, "R3G2B3", 8, 0xE0, 0x18, 0x7, 0},
        {SurfaceFormat::A8, "A8", 8, 0, 0, 0, 0xFF},
        {SurfaceFormat::A8R3G3B2, "A8R3G3B2", 16, 0xE0, 0x1C, 0x3, 0xFF00},
        {SurfaceFormat::A8R3G2B3, "A8R3G2B3", 16, 0xE0, 0x18, 0x7, 0xFF00},
        {SurfaceFormat::DXT1, "DXT1", 0, 0, 0, 0, 0},
        {SurfaceFormat::DXT3, "DXT3", 0, 0, 0, 0, 0},
        {SurfaceFormat::DXT5, "DXT5", 0, 0, 0, 0, 0},
        {SurfaceFormat::RGB_PVRTC_GL_2BPP, "RGB_PVRTC_GL_2BPP", 2, 0, 0, 0, 0},
        {SurfaceFormat::RGBA_PVRTC_GL_2BPP, "RGBA_PVRTC_GL_2BPP", 2, 0, 0, 0, 0},
        {SurfaceFormat::RGB_PVRTC_GL_4BPP, "RGB_PVRTC_GL_4BPP", 4, 0, 0, 0, 0},
        {SurfaceFormat::RGBA_PVRTC_GL_4BPP, "RGBA_PVRTC_GL_4BPP", 4, 0, 0, 0, 0},
        {SurfaceFormat::ETC1_RGB_4BPP, "ETC1_RGB_4BPP", 4, 0, 0, 0, 0},
        {SurfaceFormat::R16F, "R16F", 16, 0, 0, 0, 0},
        {SurfaceFormat::G16R16F, "G16R16F", 32, 0, 0, 0, 0},
        {SurfaceFormat::A16B16G16R16F, "A16B16G16R16F", 64, 0, 0, 0, 0},
        {SurfaceFormat::R32F, "R32F", 32, 0, 0, 0, 0},
        {SurfaceFormat::G32R32F, "G32R32F", 64, 0, 0, 0, 0},
        {SurfaceFormat::A32B32G32R32F, "A32B32G32R32F", 128, 0, 0, 0, 0},
        {SurfaceFormat::D32, "D32", 32, 0, 0, 0, 0},
        {SurfaceFormat::D24, "D24", 24, 0, 0, 0, 0},
        {SurfaceFormat::D16, "D16", 16, 0, 0, 0, 0},
        {SurfaceFormat::D24S8, "D24S8", 32, 0, 0, 0, 0},
    };
    // Every row of the table, in id order.
    int id = 0;
    // The id counter advances once per row, so a missing or reordered row breaks the id check for
    // every row after it.
    for (const Row& row : rows)
    {
        const SurfaceFormat f(row.type);
        EXPECT_EQ(id++, f.id()) << row.name;
        EXPECT_STREQ(row.name, f.toString());
        EXPECT_EQ(row.bits, f.bitsPerPixel()) << row.name;
        EXPECT_EQ(row.r, f.redMask()) << row.name;
        EXPECT_EQ(row.g, f.greenMask()) << row.name;
        EXPECT_EQ(row.b, f.blueMask()) << row.name;
        EXPECT_EQ(row.a, f.alphaMask()) << row.name;
    }
}

// For every format, each channel mask must lie within the pixel's bits, and no two channels may
// share a bit except in the two luminance formats.
TEST(SurfaceFormat, MasksFitThePixelAndOnlyLuminanceSharesBits)
{
    for (int id = 0; id < SurfaceFormat::COUNT; ++id)
    {
        const SurfaceFormat f = SurfaceFormat::fromId(id);
        const int bits = f.bitsPerPixel();
        uint32_t seen = 0;
        for (int c = 0; c < 4; ++c)
        {
            const uint32_t m = f.channelMask(c);
            // Formats of 32 bits or more are skipped, since shifting a uint32_t by 32 or more is
            // undefined behavior; R6G6B6, for instance, is never range-checked here.
            if (bits < 32)
            {
                // For R5G6B5, 0xF800 >> 16 is 0, so the red mask passes.
                EXPECT_EQ(0u, m >> bits) << f.toString();
            }
            // L8 and A8L8 give red, green and blue the same 0xFF mask, so overlap is allowed only
            // for them.
            if (f != SurfaceFormat::L8 && f != SurfaceFormat::A8L8)
            {
                EXPECT_EQ(0u, seen & m) << f.toString();
            }
            // The union of masks seen so far is what the next channel is tested against.
            seen |= m;
        }
    }
}

// The groups are fixed id ranges: compressed runs from 26 to 33 (DXT1 through ETC1), float from 34
// to 39, palette is 10 and 11 (P4 and P8), and depth is 40 and up. isFloatFormat is a free
// function; the other checks are members.
TEST(SurfaceFormat, Groups)
{
    for (int id = 0; id < SurfaceFormat::COUNT; ++id)
    {
        const SurfaceFormat f = SurfaceFormat::fromId(id);
        EXPECT_EQ(id >= 26 && id <= 33, f.isCompressed()) << id;
        EXPECT_EQ(id >= 34 && id <= 39, gr::isFloatFormat(f)) << id;
        EXPECT_EQ(id == 10 || id == 11, f.isPalette()) << id;
        EXPECT_EQ(id >= 40, f.isDepth()) << id;
    }
    // Palette formats report 2 to the power of their bits (P4 gives 16, P8 gives 256); other
    // formats report 0.
    EXPECT_EQ(16, SurfaceFormat(SurfaceFormat::P4).paletteEntries());
    EXPECT_EQ(256, SurfaceFormat(SurfaceFormat::P8).paletteEntries());
    EXPECT_EQ(0, SurfaceFormat(SurfaceFormat::L8).paletteEntries());
}

// Float formats report their bits per component and the position of each channel within the pixel,
// with -1 for a channel that is absent. Red is always component 0, even in A16B16G16R16F, whose
// name begins with alpha.
TEST(SurfaceFormat, FloatLayouts)
{
    struct Layout
    {
        SurfaceFormat::Type type;
        int componentBits;
        int index[4]; // red, green, blue, alpha
    };
    const Layout layouts[] = {
        {SurfaceFormat::R16F, 16, {0, -1, -1, -1}},       {SurfaceFormat::G16R16F, 16, {0, 1, -1, -1}},
        {SurfaceFormat::A16B16G16R16F, 16, {0, 1, 2, 3}}, {SurfaceFormat::R32F, 32, {0, -1, -1, -1}},
        {SurfaceFormat::G32R32F, 32, {0, 1, -1, -1}},     {SurfaceFormat::A32B32G32R32F, 32, {0, 1, 2, 3}},
    };
    for (const Layout& l : layouts)
    {
        const SurfaceFormat f(l.type);
        EXPECT_EQ(l.componentBits, f.floatComponentBits()) << f.toString();
        // The loop indexes l.index by the channel constants, matching the red, green, blue, alpha
        // order of its rows.
        for (int c = SurfaceFormat::RED; c <= SurfaceFormat::ALPHA; ++c)
            EXPECT_EQ(l.index[c], f.floatComponentIndex(c)) << f.toString() << " channel " << c;
    }
    // Non-float formats report 0 component bits and -1 for every channel.
    EXPECT_EQ(0, SurfaceFormat(SurfaceFormat::A8R8G8B8).floatComponentBits());
    EXPECT_EQ(-1, SurfaceFormat(SurfaceFormat::A8R8G8B8).floatComponentIndex(SurfaceFormat::RED));
}

TEST(SurfaceFormat, IdsFromFilesAreRangeChecked)
{
    // The valid ids run from 0 (UNKNOWN) to 43 (D24S8); 44 is the first id past the end.
    EXPECT_EQ(SurfaceFormat::D24S8, SurfaceFormat::fromId(43).type());
    EXPECT_EQ(SurfaceFormat::UNKNOWN, SurfaceFormat::fromId(0).type());
    // The rejected values cover one below and one above the range, a large value, and the most
    // negative int.
    for (int bad : {-1, 44, 1000, INT32_MIN})
        EXPECT_THROW(SurfaceFormat::fromId(bad), gr::GraphicsException) << bad;
    // A cast that bypasses the check still reads the table safely, as UNKNOWN.
    const SurfaceFormat stray(static_cast<SurfaceFormat::Type>(200));
    // A Type outside the enum reads as UNKNOWN: 0 bits and the name UNKNOWN.
    EXPECT_EQ(0, stray.bitsPerPixel());
    EXPECT_STREQ("UNKNOWN", stray.toString());
}

TEST(SurfaceFormat, SurfaceSizes)
{
    struct Case
    {
        SurfaceFormat::Type type;
        int w, h;
        int bytes;
    };
    // Block formats count whole 4x4 blocks: DXT1 at 5x5 needs 2x2 blocks of 8 bytes, giving 32;
    // DXT3 at 1x1 is one 16-byte block; DXT5 at 8x5 is 2x2 blocks of 16, giving 64. PVRTC at 4x4
    // gives 32 bytes, more than 4x4 pixels at 2 or 4 bits would need, and 32x32 at 2 bits gives
    // 256. Uncompressed sizes are width times height times bytes per pixel with no row padding
    // (3x3 R8G8B8 gives 27), and a zero width gives 0.
    const Case cases[] = {
        {SurfaceFormat::DXT1, 5, 5, 32},
        {SurfaceFormat::DXT1, 4, 4, 8},
        {SurfaceFormat::DXT3, 1, 1, 16},
        {SurfaceFormat::DXT5, 8, 5, 64},
        {SurfaceFormat::RGB_PVRTC_GL_2BPP, 4, 4, 32},
        {SurfaceFormat::RGBA_PVRTC_GL_2BPP, 32, 32, 256},
        {SurfaceFormat::RGB_PVRTC_GL_4BPP, 4, 4, 32},
        {SurfaceFormat::ETC1_RGB_4BPP, 2, 2, 8},
        {SurfaceFormat::ETC1_RGB_4BPP, 8, 8, 32},
        // Partial blocks count as whole 4x4 blocks of 8 bytes.
        {SurfaceFormat::ETC1_RGB_4BPP, 6, 6, 32},
        {SurfaceFormat::ETC1_RGB_4BPP, 5, 1, 16},
        {SurfaceFormat::A8R8G8B8, 3, 2, 24},
        {SurfaceFormat::R8G8B8, 3, 3, 27},
        {SurfaceFormat::P4, 3, 1, 1},
        {SurfaceFormat::A32B32G32R32F, 2, 2, 64},
        {SurfaceFormat::R5G6B5, 0, 100, 0},
    };
    // The message names the format and size, so a failing row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, gr::surfaceSize(SurfaceFormat(c.type), c.w, c.h))
            << SurfaceFormat(c.type).toString() << " " << c.w << "x" << c.h;
}

TEST(SurfaceFormat, SurfaceSizeRefusesWhatNoTextureHolds)
{
    // 40000 x 40000 x 4 bytes does not fit 32 bits; it must not wrap to a small size.
    EXPECT_THROW(gr::surfaceSize(SurfaceFormat(SurfaceFormat::A8R8G8B8), 40000, 40000), gr::GraphicsException);
    // 65536 x 65536 pixels at 16 bytes each is 2^36 bytes.
    EXPECT_THROW(gr::surfaceSize(SurfaceFormat(SurfaceFormat::A32B32G32R32F), 65536, 65536), gr::GraphicsException);
    // Even the block count overflows: about 2^29 blocks per side, squared, and then times 16
    // bytes.
    EXPECT_THROW(gr::surfaceSize(SurfaceFormat(SurfaceFormat::DXT5), INT32_MAX, INT32_MAX), gr::GraphicsException);
    // Negative dimensions are refused rather than turned into a negative size.
    EXPECT_THROW(gr::surfaceSize(SurfaceFormat(SurfaceFormat::R5G6B5), -1, 4), gr::GraphicsException);
    EXPECT_THROW(gr::surfaceSize(SurfaceFormat(SurfaceFormat::R5G6B5), 4, -1), gr::GraphicsException);
    // 16384 x 16384 x 4 is 2^30, which still fits in an int, so this size is accepted.
    EXPECT_EQ(16384 * 16384 * 4, gr::surfaceSize(SurfaceFormat(SurfaceFormat::A8R8G8B8), 16384, 16384));
}
