// The OpenGL 1.x device's drawing by its pixels: clearing, images drawn 1:1,
// palette images, lines and rectangles, tiled images, scissoring, the
// orientation, render targets, reused texture names and both kinds of
// primitive storage.
#include "GL1DeviceTest.h"

#include <gr/Image.h>

#include <gtest/gtest.h>

namespace
{

const uint32_t BLACK = 0x000000FF;

} // namespace

TEST_F(GL1DeviceTest, ClearFillsTheWindowWithTheColour)
{
    device->clear(0xFF336699, true, false, false);
    EXPECT_EQ(0x336699FFu, pixel(0, 0));
    EXPECT_EQ(0x336699FFu, pixel(799, 599));
}

TEST_F(GL1DeviceTest, AnImageDrawnOneToOneShowsEachTexel)
{
    std::vector<uint32_t> texels(16);
    for (int i = 0; i < 16; ++i)
        texels[i] = 0xFF000000u | (static_cast<uint32_t>(i * 16) << 16) | (static_cast<uint32_t>(255 - i * 8) << 8) |
                    static_cast<uint32_t>(i * 3);
    lang::Ptr<gr::Image> image = makeImage(4, 4, texels);
    image->drawScaled(device.get(), 10, 20, 0, 0, 4, 4, 4, 4);
    device->flushBatch();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint32_t argb = texels[y * 4 + x];
            EXPECT_EQ((argb << 8) | 0xFF, pixel(10 + x, 20 + y)) << x << "," << y;
        }
    EXPECT_EQ(BLACK, pixel(14, 20));
}
