// Palettes of the OpenGL 2.0 device: entries converted in and out from the
// same first entry, and ranges outside the palette refused.
#include <gr/GraphicsException.h>
#include <gr/gl/GL_Palette.h>

#include <gtest/gtest.h>

#include <vector>

using gr::GL_Palette;
using gr::SurfaceFormat;

TEST(GLPalette, EntriesGoInAndOutFromTheFirstEntry)
{
    GL_Palette palette(8);
    EXPECT_EQ(8, palette.getSize());
    // R8G8B8 pixels as they lie in memory (blue first).
    const uint8_t rgb[9] = {0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0x90, 0x80, 0x70};
    palette.setEntries(2, rgb, SurfaceFormat::R8G8B8, 3);
    uint32_t argb[8] = {};
    palette.getEntries(0, argb, SurfaceFormat::A8R8G8B8, 8);
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 0xFF102030, 0xFF405060, 0xFF708090, 0, 0, 0}),
              std::vector<uint32_t>(argb, argb + 8));
    uint32_t two[2] = {};
    palette.getEntries(3, two, SurfaceFormat::A8R8G8B8, 2);
    EXPECT_EQ(0xFF405060u, two[0]);
    EXPECT_EQ(0xFF708090u, two[1]);
}

TEST(GLPalette, RangesOutsideThePaletteAreRefused)
{
    GL_Palette palette(4);
    uint32_t entries[8] = {};
    struct Case
    {
        int first, count;
    } cases[] = {{3, 2}, {-1, 1}, {0, 5}, {4, 1}, {0, -1}};
    for (const Case& c : cases)
    {
        EXPECT_THROW(palette.setEntries(c.first, entries, SurfaceFormat::A8R8G8B8, c.count), gr::GraphicsException)
            << c.first << " " << c.count;
        EXPECT_THROW(palette.getEntries(c.first, entries, SurfaceFormat::A8R8G8B8, c.count), gr::GraphicsException)
            << c.first << " " << c.count;
    }
    palette.setEntries(4, entries, SurfaceFormat::A8R8G8B8, 0);
    EXPECT_THROW(GL_Palette(-1), gr::GraphicsException);
}
