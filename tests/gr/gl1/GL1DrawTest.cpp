// The OpenGL 1.x device's drawing by its pixels: palette images, lines and
// rectangles, tiled images, a device opened turned, render targets, reused
// texture names and more quads than one draw indexes.
#include "GL1DeviceTest.h"

#include "img/FixtureFiles.h"

#include <gr/Image.h>
#include <gr/gl1/GL1_State.h>
#include <gr/glcommon/GL_TextureBase.h>
#include <io/FileInputStream.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The clear colour 0xFF000000 (0xAARRGGBB) as pixel() reads it, in 0xRRGGBBAA.
const uint32_t BLACK = 0x000000FF;

} // namespace

TEST_F(GL1DeviceTest, PaletteImagesShowTheirColours)
{
    for (const char* file : {"bmp40_8.bmp", "bmp40_4.bmp"})
    {
        // Cleared for each file so that pixels left by the first image cannot pass for the
        // second's.
        device->clear(0xFF000000, true, false, false);
        io::FileInputStream stream(fixture(file).c_str());
        lang::Ptr<gr::Image> image = device->loadImage(stream, fixture(file).c_str());
        const int width = image->getWidth();
        const int height = image->getHeight();
        // Drawn at its own size so that each texel lands on exactly one window pixel.
        image->drawScaled(device.get(), 0, 0, 0, 0, width, height, static_cast<float>(width),
                          static_cast<float>(height));
        // Drawing is batched, so the batch is flushed before any pixel is read.
        device->flushBatch();
        // Expected bytes lie B, G, R, A.
        const std::vector<uint8_t> expected = expectedPixels(file, "A8R8G8B8");
        ASSERT_EQ(expected.size(), static_cast<size_t>(width) * height * 4) << file;
        for (int i = 0; i < width * height; ++i)
        {
            // The B, G, R bytes are reordered into 0xRRGGBBAA with the alpha taken as 0xFF; bytes
            // 0x10, 0x20, 0x30 give 0x302010FF.
            const uint32_t rgb = (uint32_t(expected[4 * i + 2]) << 24) | (uint32_t(expected[4 * i + 1]) << 16) |
                                 (uint32_t(expected[4 * i]) << 8) | 0xFF;
            // Expected pixels run row by row, top first, so pixel i is at (i % width, i / width).
            EXPECT_EQ(rgb, pixel(i % width, i / width)) << file << " pixel " << i;
        }
    }
}

TEST_F(GL1DeviceTest, LinesAndRectanglesTakeTheirColourAndAlpha)
{
    struct Case
    {
        const char* what;
        uint32_t colour;
        float alpha;
        uint32_t expected;
    } cases[] = {
        {"opaque", 0xFF20C040, 1.0f, 0x20C040FF},
        {"translucent colour over black", 0x80FF0000, 1.0f, 0x800000FF},
        {"render-state alpha 0.5", 0xFF00FF00, 0.5f, 0x008000FF},
        {"render-state alpha above 1", 0xFF0000FF, 1.5f, 0x0000FFFF},
    };
    // 0x80FF0000 over black halves red to 0x80; alpha 0.5 halves green 0xFF to 0x80; alpha 1.5
    // gives full blue, the same as 1.0.
    for (const Case& c : cases)
    {
        device->clear(0xFF000000, true, false, false);
        device->getRenderState().alpha = c.alpha;
        device->fillRect(c.colour, 10, 20, 30, 40);
        device->drawLine(c.colour, 100, 50, 200, 50, 1);
        device->flushBatch();
        // The 30 by 40 rectangle at (10, 20) covers (10, 20) through (39, 59), so (40, 60) is the
        // first pixel outside it; tolerance 1 allows for rounding.
        EXPECT_TRUE(near(c.expected, pixel(10, 20), 1)) << c.what << std::hex << " rect " << pixel(10, 20);
        EXPECT_TRUE(near(c.expected, pixel(39, 59), 1)) << c.what << std::hex << " rect " << pixel(39, 59);
        EXPECT_EQ(BLACK, pixel(40, 60)) << c.what;
        // The line runs along y = 50 from x = 100 to 200, so its middle is sampled.
        EXPECT_TRUE(near(c.expected, pixel(150, 50), 1)) << c.what << std::hex << " line " << pixel(150, 50);
    }
}

TEST_F(GL1DeviceTest, LinesAreAsWideAsAsked)
{
    device->drawLine(0xFFFFFFFF, 100, 100, 200, 100, 3);
    // A width of 0 still draws a line one pixel wide, as the column count below expects.
    device->drawLine(0xFFFFFFFF, 300, 100, 300, 200, 0);
    device->flushBatch();
    int rows = 0;
    // Counts the lit rows in a 20-pixel span around y = 100; width 3 must light exactly 3 of them.
    for (int y = 90; y < 110; ++y)
        rows += pixel(150, y) != BLACK;
    EXPECT_EQ(3, rows);
    int columns = 0;
    for (int x = 290; x < 310; ++x)
        columns += pixel(x, 150) != BLACK;
    EXPECT_EQ(1, columns);
}

TEST_F(GL1DeviceTest, DrawImageTilesTheImageOverTheRectangle)
{
    const uint32_t W = 0xFFFFFFFF, K = 0xFF000000;
    // A 2 by 2 checker, white at (0, 0) and (1, 1).
    lang::Ptr<gr::Image> checker = makeImage(2, 2, {W, K, K, W});
    struct Case
    {
        float tiling[4];
        bool drawn;
        int shift;
    } cases[] = {
        {{2, 2, 0, 0}, true, 0},    {{2, 2, 1, 0}, true, 1},         {{0, 2, 0, 0}, false, 0},
        {{2, NAN, 0, 0}, false, 0}, {{INFINITY, 2, 0, 0}, false, 0},
    };
    // Tiling {2, 2, 0, 0} makes each texel one pixel; 1 in the third entry shifts the pattern by
    // one pixel; a zero, NaN or infinite first or second entry leaves the grey background undrawn.
    for (const Case& c : cases)
    {
        device->clear(0xFF808080, true, false, false);
        device->drawImage(checker.get(), c.tiling, 100, 100, 8, 8);
        device->flushBatch();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                // E.g. with shift 1, (0, 0) gives (0 + 1 + 0) % 2 = 1, so black.
                const bool white = ((x + c.shift + y) % 2) == 0;
                const uint32_t expected = !c.drawn ? 0x808080FF : (white ? 0xFFFFFFFF : BLACK);
                EXPECT_EQ(expected, pixel(100 + x, 100 + y))
                    << c.tiling[0] << " " << c.tiling[2] << " at " << x << "," << y;
            }
    }
}

// Turned after opening is in gr/BothDevicesSuite.h; this one opens turned.
TEST_F(GL1DeviceTest, ADeviceOpenedTurnedTurnsTheScreen)
{
    // The fixture's device is released before another is opened on the same window.
    device = nullptr;
    device = gr::GL1_createContext(window(), 1);
    device->clear(0xFF000000, true, false, false);
    EXPECT_EQ(1, device->getOrientation());
    // Turning swaps the 800 by 600 window's sides.
    EXPECT_EQ(600, device->getWidth());
    EXPECT_EQ(800, device->getHeight());
    // The 10 by 20 rectangle at the turned origin covers window columns 780 to 799 and rows 0 to
    // 9, which the four checks below bound.
    device->fillRect(0xFFFFFFFF, 0, 0, 10, 20);
    device->flushBatch();
    // The turned top-left corner is the window's top-right one.
    EXPECT_EQ(0xFFFFFFFFu, pixel(799, 0));
    EXPECT_EQ(0xFFFFFFFFu, pixel(780, 9));
    EXPECT_EQ(BLACK, pixel(779, 0));
    EXPECT_EQ(BLACK, pixel(799, 10));
    EXPECT_EQ(BLACK, pixel(0, 0));
}

TEST_F(GL1DeviceTest, ANewRenderTargetIsMagentaAndDrawsIntoItself)
{
    lang::Ptr<gr::Texture> target = device->createTexture(16, 8, 0, gr::SurfaceFormat::A8R8G8B8, 0, 8);
    device->setRenderTarget(target.get());
    // While the target is bound, pixel() reads the target, so its bottom-left texel shows in the
    // window's bottom row.
    EXPECT_EQ(0xFF00FFFFu, pixel(0, GLTestWindow::HEIGHT - 1)) << "the target's bottom-left texel";
    // 2D items keep the window's coordinates: the upper half of the window
    // is the upper half of the target.
    device->fillRect(0xFF00FF00, 0, 0, 800, 300);
    device->flushBatch();
    device->setRenderTarget(nullptr);
    // The window is untouched; the target shows the rectangle at its top.
    EXPECT_EQ(BLACK, pixel(0, 0));
    std::vector<uint8_t> texels(16 * 8 * 4);
    // The binding goes through GL1_State, so its record of unit 0 stays in step with OpenGL, and
    // the texture is unbound again after the read.
    gr::GL1_State::setActiveTexture(0);
    gr::GL1_State::bindTexture(static_cast<gr::GL_TextureBase*>(target.get())->getTextureName());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    gr::GL1_State::bindTexture(0);
    // Rows bottom-up: the last row is the target's top.
    const uint8_t* top = &texels[7 * 16 * 4];
    EXPECT_EQ(0, top[0]);
    EXPECT_EQ(255, top[1]);
    const uint8_t* bottom = &texels[0];
    EXPECT_EQ(255, bottom[0]);
    EXPECT_EQ(0, bottom[1]);
    EXPECT_EQ(255, bottom[2]);
    EXPECT_EQ(255, bottom[3]);
}

TEST_F(GL1DeviceTest, ATextureMadeAfterAnotherIsDestroyedShowsItsOwnTexels)
{
    // OpenGL hands the destroyed texture's name to the next one at once.
    lang::Ptr<gr::Image> first = makeImage(4, 4, std::vector<uint32_t>(16, 0xFFFF0000));
    first->drawScaled(device.get(), 0, 0, 0, 0, 4, 4, 4, 4);
    device->flushBatch();
    // Releasing the first image frees its texture name before the second is made.
    first = nullptr;
    lang::Ptr<gr::Image> second = makeImage(4, 4, std::vector<uint32_t>(16, 0xFF00FF00));
    second->drawScaled(device.get(), 10, 0, 0, 0, 4, 4, 4, 4);
    device->flushBatch();
    // Red 0xFFFF0000 (0xAARRGGBB) reads back as 0xFF0000FF; the second image must show its own
    // green, not the red texels.
    EXPECT_EQ(0xFF0000FFu, pixel(0, 0));
    EXPECT_EQ(0x00FF00FFu, pixel(10, 0));
}

TEST_F(GL1DeviceTest, DestroyingTheBoundRenderTargetReturnsToTheWindow)
{
    lang::Ptr<gr::Texture> target = device->createTexture(16, 8, 0, gr::SurfaceFormat::A8R8G8B8, 0, 8);
    device->setRenderTarget(target.get());
    // Releasing the bound target must unbind it, leaving getRenderTarget null.
    target = nullptr;
    EXPECT_EQ(nullptr, device->getRenderTarget());
    // The full 800 by 600 viewport is set so that the drawing below does not depend on the
    // viewport the target left.
    device->setViewport(gr::Rect(0, 0, 800, 600));
    device->fillRect(0xFFFFFFFF, 0, 0, 10, 10);
    device->flushBatch();
    EXPECT_EQ(0xFFFFFFFFu, pixel(0, 0));
    EXPECT_EQ(0xFFFFFFFFu, pixel(9, 9));
    EXPECT_EQ(BLACK, pixel(10, 10));
}

TEST_F(GL1DeviceTest, MoreQuadsThanOneDrawCanIndexAreDrawnInTwo)
{
    const int quads = gr::GL_BatchBase::MAX_QUADS + 10;
    // Counts only the flushes made from here on.
    const int start = device->getBatch().getFlushCount();
    for (int i = 0; i < quads; ++i)
        device->fillRect(0xFFFFFFFF, i % 800, i / 800, 1, 1);
    // Reaching MAX_QUADS flushes the batch once on its own, before the last 10 quads are added.
    EXPECT_EQ(start + 1, device->getBatch().getFlushCount());
    device->flushBatch();
    EXPECT_EQ(start + 2, device->getBatch().getFlushCount());
    // Checks both ends of each draw: the first quads, the two either side of the split, and the
    // last.
    for (int i : {0, 1, gr::GL_BatchBase::MAX_QUADS - 1, gr::GL_BatchBase::MAX_QUADS, quads - 1})
        EXPECT_EQ(0xFFFFFFFFu, pixel(i % 800, i / 800)) << i;
    // The pixel just after the last quad stays black.
    EXPECT_EQ(BLACK, pixel(quads % 800, quads / 800));
}
