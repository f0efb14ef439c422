// The 2D batch of the OpenGL 2.0 device by its pixels: rectangle edges, line
// widths (at the ends of the int range too), circles, the render-state
// transform, the effect chosen for translucency, off-screen items and when
// the batch flushes (images, scissoring and orientation on both devices are
// in gr/BothDevicesSuite.h).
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
