// The 2D batch of the OpenGL 2.0 device by its pixels: rectangle edges, line
// widths (at the ends of the int range too), circles, the render-state transform, images drawn at exact pixels,
// the effect chosen for translucency, scissoring, orientation, off-screen
// items and when the batch flushes.
#include "GLDeviceTest.h"

#include <gr/Image.h>
#include <gr/gl/GL_DrawBatch.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace
{

const uint32_t BLACK = 0x000000FF;
const uint32_t WHITE = 0xFFFFFFFF;

class GLDrawBatchTest : public GLDeviceTest
{
protected:
    void SetUp() override
    {
        GLDeviceTest::SetUp();
        if (IsSkipped())
            return;
        device->setShaderPath(BRIX_SOURCE_DIR "/shaders/GL2");
        device->clear(0xFF000000, true, true, false);
    }

    int flushes() { return device->getBatch().getFlushCount(); }

    // How many pixels of a column (or row) between from and to are lit.
    int litInColumn(int x, int from, int to)
    {
        int lit = 0;
        for (int y = from; y < to; ++y)
            lit += pixel(x, y) != BLACK;
        return lit;
    }
    int litInRow(int y, int from, int to)
    {
        int lit = 0;
        for (int x = from; x < to; ++x)
            lit += pixel(x, y) != BLACK;
        return lit;
    }
};

} // namespace

TEST_F(GLDrawBatchTest, FillRectCoversItsPixelsExactly)
{
    device->fillRect(0xFFFFFFFF, 10, 20, 30, 40);
    device->flushBatch();
    EXPECT_EQ(WHITE, pixel(10, 20));
    EXPECT_EQ(WHITE, pixel(39, 59));
    EXPECT_EQ(BLACK, pixel(9, 20));
    EXPECT_EQ(BLACK, pixel(40, 20));
    EXPECT_EQ(BLACK, pixel(10, 19));
    EXPECT_EQ(BLACK, pixel(10, 60));
    EXPECT_EQ(30, litInRow(30, 0, 100));
    EXPECT_EQ(40, litInColumn(20, 0, 100));
}

TEST_F(GLDrawBatchTest, LineWidthsFollowTheScaleAcrossTheLine)
{
    gr::RenderState& rs = device->getRenderState();
    rs.scaleX = 1.0f;
    rs.scaleY = 2.0f;
    device->drawLine(0xFFFFFFFF, 100, 50, 300, 50, 3); // lands at y 100
    device->drawLine(0xFFFFFFFF, 500, 10, 500, 100, 3);
    device->flushBatch();
    EXPECT_EQ(6, litInColumn(200, 80, 120));
    EXPECT_EQ(3, litInRow(100, 490, 510));
    rs.scaleY = 1.0f;
    device->clear(0xFF000000, true, false, false);
    device->drawLine(0xFFFFFFFF, 100, 50, 300, 50, 0);
    device->drawLine(0xFFFFFFFF, 5, 5, 5, 5, 3); // no length: nothing
    device->flushBatch();
    EXPECT_EQ(1, litInColumn(200, 40, 60));
    EXPECT_EQ(BLACK, pixel(5, 5));
}

// Ends and widths a script gave as infinities arrive as the ends of the int
// range; their difference does not fit an int, nor their pixel width.
TEST_F(GLDrawBatchTest, LinesAtTheEndsOfTheIntRangeStillDraw)
{
    device->drawLine(0xFFFFFFFF, INT_MIN, 50, INT_MAX, 50, 1);
    device->drawLine(0xFFFFFFFF, 100, 200, 300, 200, INT_MAX);
    device->flushBatch();
    EXPECT_EQ(1, litInColumn(400, 40, 60));
    EXPECT_EQ(WHITE, pixel(200, 200));
}

TEST_F(GLDrawBatchTest, CirclesAndDiscs)
{
    device->fillCircle(0xFFFFFFFF, 200, 200, 50);
    device->drawCircle(0xFFFFFFFF, 500, 300, 40, 1);
    device->flushBatch();
    EXPECT_EQ(WHITE, pixel(200, 200));
    EXPECT_EQ(WHITE, pixel(200 + 45, 200));
    EXPECT_EQ(BLACK, pixel(200 + 55, 200));
    EXPECT_EQ(BLACK, pixel(500, 300)); // an outline only
    EXPECT_GT(litInRow(300, 535, 545), 0);
    EXPECT_GT(litInColumn(500, 255, 265), 0);
}

TEST_F(GLDrawBatchTest, TranslationScaleAndRotationMoveTheItems)
{
    struct Case
    {
        float translationX, translationY, scale, angle;
        int litX, litY, darkX, darkY;
    } cases[] = {
        {10, 20, 1, 0, 115, 125, 105, 105},       // a 10 x 10 rectangle at (100, 100) moved by (10, 20)
        {0, 0, 2, 0, 205, 205, 105, 105},         // doubled from the top-left corner
        {0, 0, 1, 1.5707964f, 95, 105, 105, 105}, // turned a quarter about its anchor: x' = x - ly
    };
    for (const Case& c : cases)
    {
        device->clear(0xFF000000, true, false, false);
        gr::RenderState& rs = device->getRenderState();
        gr::RenderState::reset(rs);
        rs.translationX = c.translationX;
        rs.translationY = c.translationY;
        rs.scaleX = rs.scaleY = c.scale;
        rs.setRotation(c.angle);
        device->fillRect(0xFFFFFFFF, 100, 100, 10, 10);
        device->flushBatch();
        EXPECT_EQ(WHITE, pixel(c.litX, c.litY)) << c.translationX << " " << c.scale << " " << c.angle;
        EXPECT_EQ(BLACK, pixel(c.darkX, c.darkY)) << c.translationX << " " << c.scale << " " << c.angle;
    }
}

TEST_F(GLDrawBatchTest, ImagesDrawTheirTexelsAtExactPixels)
{
    const int side = 64;
    std::vector<uint8_t> rgb(side * side * 3);
    for (int i = 0; i < side * side; ++i)
    {
        rgb[3 * i] = static_cast<uint8_t>(i * 7);
        rgb[3 * i + 1] = static_cast<uint8_t>(i * 13);
        rgb[3 * i + 2] = static_cast<uint8_t>(i);
    }
    lang::Ptr<gr::Image> image = device->createImage(side, side, 0, gr::SurfaceFormat::B8G8R8, 0);
    image->blit(0, 0, rgb.data(), side * 3, 0, side, side, gr::SurfaceFormat::B8G8R8, nullptr, nullptr);
    image->drawScaled(device.get(), 100, 50, 0, 0, side, side, side, side);
    // A part of the source at its own size.
    image->drawScaled(device.get(), 300, 50, 16, 8, 32, 32, 32, 32);
    const float uv[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    image->draw(device.get(), 500, 50, side, side, uv);
    device->flushBatch();
    int wrong = 0;
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            const uint8_t* t = &rgb[3 * (y * side + x)];
            const uint32_t expected = (uint32_t(t[0]) << 24) | (uint32_t(t[1]) << 16) | (uint32_t(t[2]) << 8) | 0xFF;
            wrong += pixel(100 + x, 50 + y) != expected;
            wrong += pixel(500 + x, 50 + y) != expected;
            if (x < 32 && y < 32)
            {
                const uint8_t* s = &rgb[3 * ((8 + y) * side + 16 + x)];
                const uint32_t part = (uint32_t(s[0]) << 24) | (uint32_t(s[1]) << 16) | (uint32_t(s[2]) << 8) | 0xFF;
                wrong += pixel(300 + x, 50 + y) != part;
            }
        }
    }
    EXPECT_EQ(0, wrong);
}

TEST_F(GLDrawBatchTest, TranslucencyChoosesTheBlendingEffect)
{
    device->clear(0xFFFF0000, true, false, false);
    device->fillRect(0xFF0000FF, 0, 0, 100, 100);  // opaque blue
    device->fillRect(0x80FFFFFF, 50, 0, 100, 100); // then half-white over it: blended, not opaque
    device->flushBatch();
    EXPECT_EQ(0x0000FFFFu, pixel(25, 50));
    // Half white over blue and over red.
    const uint32_t overBlue = pixel(75, 50);
    EXPECT_NEAR(128, static_cast<int>(overBlue >> 24), 2);
    EXPECT_NEAR(128, static_cast<int>((overBlue >> 16) & 0xFF), 2);
    EXPECT_EQ(255u, (overBlue >> 8) & 0xFF);
    const uint32_t overRed = pixel(125, 50);
    EXPECT_EQ(255u, overRed >> 24);
    EXPECT_NEAR(128, static_cast<int>((overRed >> 16) & 0xFF), 2);
    EXPECT_NEAR(128, static_cast<int>((overRed >> 8) & 0xFF), 2);

    // Render-state alpha makes an opaque colour translucent too.
    device->clear(0xFF000000, true, false, false);
    device->getRenderState().alpha = 0.5f;
    device->fillRect(0xFFFFFFFF, 0, 0, 10, 10);
    device->flushBatch();
    EXPECT_NEAR(128, static_cast<int>(pixel(5, 5) >> 24), 2);
}

TEST_F(GLDrawBatchTest, TheClipRectangleScissorsTheItems)
{
    gr::RenderState& rs = device->getRenderState();
    rs.clipLeft = 100;
    rs.clipTop = 100;
    rs.clipRight = 200;
    rs.clipBottom = 150;
    device->fillRect(0xFFFFFFFF, 0, 0, 800, 600);
    device->flushBatch();
    EXPECT_EQ(WHITE, pixel(100, 100));
    EXPECT_EQ(WHITE, pixel(199, 149));
    EXPECT_EQ(BLACK, pixel(99, 120));
    EXPECT_EQ(BLACK, pixel(150, 150));
}

TEST_F(GLDrawBatchTest, OrientationOneTurnsTheScreen)
{
    device->setOrientation(1);
    device->fillRect(0xFFFFFFFF, 0, 0, 10, 20);
    device->flushBatch();
    // The turned top-left corner is the window's top-right one.
    EXPECT_EQ(WHITE, pixel(799, 0));
    EXPECT_EQ(WHITE, pixel(780, 9));
    EXPECT_EQ(BLACK, pixel(779, 0));
    EXPECT_EQ(BLACK, pixel(799, 10));
    EXPECT_EQ(BLACK, pixel(0, 0));
}

TEST_F(GLDrawBatchTest, FlushRules)
{
    const int start = flushes();
    device->fillRect(0xFFFFFFFF, -100, 0, 50, 50); // off screen: nothing appended
    device->flushBatch();
    EXPECT_EQ(start, flushes());

    device->fillRect(0xFFFFFFFF, 0, 0, 10, 10);
    device->getRenderState().translationX = 20; // translation alone: the same batch
    device->fillRect(0xFFFFFFFF, 0, 0, 10, 10);
    device->flushBatch();
    EXPECT_EQ(start + 1, flushes());

    device->fillRect(0xFFFFFFFF, 0, 0, 10, 10);
    device->getRenderState().alpha = 0.5f; // alpha: a new batch
    device->fillRect(0xFFFFFFFF, 0, 0, 10, 10);
    device->getRenderState().alpha = 1.0f;
    device->drawLine(0xFFFFFFFF, 0, 5, 10, 5, 1); // mode: a new batch
    device->drawLine(0xFFFFFFFF, 0, 5, 10, 5, 2); // line width: a new batch
    device->getRenderState().clipRight = 400;     // clip rectangle: a new batch
    device->drawLine(0xFFFFFFFF, 0, 5, 10, 5, 2);
    device->clear(0xFF000000, true, false, false); // clear flushes
    EXPECT_EQ(start + 6, flushes());

    device->fillRect(0xFFFFFFFF, 0, 0, 10, 10);
    device->setViewport(gr::Rect(0, 0, 800, 600));
    device->fillRect(0xFFFFFFFF, 0, 0, 10, 10);
    device->present();
    EXPECT_EQ(start + 8, flushes());
    EXPECT_TRUE(device->getBatch().isEmpty());
}

TEST_F(GLDrawBatchTest, AFlushLeavesTheProjectionAtTheOrientationRotation)
{
    math::float4x4 m = math::float4x4::identity();
    m.m[0][0] = 3.0f;
    device->setProjectionTransform(m);
    device->fillRect(0xFFFFFFFF, 0, 0, 10, 10);
    device->flushBatch();
    EXPECT_EQ(math::float4x4::identity(), device->getProjectionTransform());
}

// Quads on whole pixels with one texel per pixel are drawn with nearest
// sampling, which gives the same picture as the texture's linear filter
// there; anywhere else the filter stays, and it comes back after the draw.
TEST_F(GLDrawBatchTest, OnlyPixelExactImagesSampleNearest)
{
    // A checkerboard of single texels: filtered between texel centres it
    // turns grey, sampled at them it stays black and white.
    const int side = 16;
    std::vector<uint8_t> rgb(side * side * 3);
    for (int i = 0; i < side * side; ++i)
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = ((i % side + i / side) % 2) ? 255 : 0;
    lang::Ptr<gr::Image> image = device->createImage(side, side, 0, gr::SurfaceFormat::B8G8R8, 0);
    image->blit(0, 0, rgb.data(), side * 3, 0, side, side, gr::SurfaceFormat::B8G8R8, nullptr, nullptr);
    const auto texel = [&](int x, int y) { return rgb[3 * (y * side + x)]; };
    const auto red = [&](int x, int y) { return static_cast<int>(pixel(x, y) >> 24); };

    struct Case
    {
        const char* what;
        float x, y, width, height;
        float translationX, scale, angle;
        bool mirrored;
        bool exact;
    };
    const Case cases[] = {
        {"one to one", 100, 100, 16, 16, 0, 1, 0, false, true},
        {"half a pixel off", 100.5f, 100, 16, 16, 0, 1, 0, false, false},
        {"one to one again, after a filtered draw", 100, 100, 16, 16, 0, 1, 0, false, true},
        {"stretched", 100, 100, 24, 16, 0, 1, 0, false, false},
        {"translated by whole pixels", 90, 100, 16, 16, 10, 1, 0, false, true},
        {"translated by half a pixel", 100, 100, 16, 16, 0.5f, 1, 0, false, false},
        {"scaled by the render state", 50, 50, 16, 16, 0, 2, 0, false, false},
        {"turned", 100, 100, 16, 16, 0, 1, 0.3f, false, false},
        {"mirrored", 100, 100, 16, 16, 0, 1, 0, true, true},
    };
    for (const Case& c : cases)
    {
        device->clear(0xFF000000, true, false, false);
        gr::RenderState& rs = device->getRenderState();
        rs.translationX = c.translationX;
        rs.scaleX = rs.scaleY = c.scale;
        rs.setRotation(c.angle);
        const float forward[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        const float backward[8] = {1, 0, 0, 0, 1, 1, 0, 1};
        image->draw(device.get(), c.x, c.y, c.width, c.height, c.mirrored ? backward : forward);
        EXPECT_EQ(c.exact, device->getBatch().isTexelExact()) << c.what;
        device->flushBatch();
        rs.translationX = 0;
        rs.scaleX = rs.scaleY = 1;
        rs.setRotation(0);
        int wrong = 0, grey = 0;
        for (int y = 90; y < 150; ++y)
            for (int x = 90; x < 150; ++x)
                grey += red(x, y) > 0 && red(x, y) < 255;
        if (c.exact)
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    wrong += red(100 + x, 100 + y) != texel(c.mirrored ? side - 1 - x : x, y);
        EXPECT_EQ(0, wrong) << c.what;
        EXPECT_EQ(c.exact, grey == 0) << c.what << ": " << grey << " grey pixels";
    }

    // One quad off the pixel grid makes the whole batch filtered.
    device->clear(0xFF000000, true, false, false);
    image->drawScaled(device.get(), 100, 100, 0, 0, side, side, side, side);
    image->drawScaled(device.get(), 200.5f, 100, 0, 0, side, side, side, side);
    EXPECT_FALSE(device->getBatch().isTexelExact());
    device->flushBatch();
    EXPECT_EQ(128, red(205, 105)) << "filtered halfway between a black and a white texel";
    EXPECT_TRUE(device->getBatch().isTexelExact()) << "an empty batch";
}
