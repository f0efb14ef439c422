// One scene of rectangles, lines and opaque and translucent images drawn on
// both devices gives the same pixels: the fixed-function templates blend as
// the OpenGL 2.0 device's built-in effects do.
#include "GL1DeviceTest.h"

#include <gr/Image.h>
#include <gr/gl/GL_Context.h>

#include <gtest/gtest.h>

namespace
{

// The top-left 300 by 200 pixels, row by row, in 0xRRGGBBAA.
std::vector<uint32_t> frame()
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            pixels.push_back(windowPixel(x, y));
    return pixels;
}

// Takes the common base so that the same calls go to either device; the images are made on the
// device given.
void drawScene(gr::GL_ContextBase& device)
{
    device.clear(0xFF203040, true, true, false);
    std::vector<uint32_t> opaque(64), translucent(64);
    for (int i = 0; i < 64; ++i)
    {
        // Red rises and blue falls with i, e.g. i = 63 gives red 252 and blue 3; the translucent
        // pixels are orange with alpha i * 4.
        opaque[i] = 0xFF000000u | static_cast<uint32_t>(i * 4) << 16 | static_cast<uint32_t>(255 - i * 4);
        translucent[i] = static_cast<uint32_t>(i * 4) << 24 | 0x00FF8000u;
    }
    // solid is R8G8B8, so the alpha of its A8R8G8B8 input does not carry over; the input pitch is
    // 8 pixels times 4 bytes, 32.
    lang::Ptr<gr::Image> solid = device.createImage(8, 8, 0, gr::SurfaceFormat::R8G8B8, 0);
    lang::Ptr<gr::Image> glass = device.createImage(8, 8, 0, gr::SurfaceFormat::A8R8G8B8, 0);
    solid->blit(0, 0, opaque.data(), 32, 0, 8, 8, gr::SurfaceFormat::A8R8G8B8, nullptr, nullptr);
    glass->blit(0, 0, translucent.data(), 32, 0, 8, 8, gr::SurfaceFormat::A8R8G8B8, nullptr, nullptr);

    device.fillRect(0xFFC0A000, 10, 10, 100, 60);
    device.fillRect(0x8000FF80, 50, 40, 100, 60);
    device.drawLine(0xFFFFFFFF, 0, 120, 290, 130, 2);
    gr::RenderState& rs = device.getRenderState();
    // Alpha 0.5 holds for the rectangle, the line and the first image until it is set back to 1.
    rs.alpha = 0.5f;
    device.fillRect(0xFFFF0000, 120, 5, 40, 40);
    device.drawLine(0xFF00FFFF, 0, 150, 290, 150, 1);
    solid->drawScaled(&device, 200, 20, 0, 0, 8, 8, 32, 32);
    rs.alpha = 1.0f;
    solid->drawScaled(&device, 200, 60, 0, 0, 8, 8, 8, 8);
    glass->drawScaled(&device, 60, 60, 0, 0, 8, 8, 64, 64);
    device.flushBatch();
}

} // namespace

TEST_F(GL1DeviceTest, BothDevicesDrawOneSceneAlike)
{
    if (onFallback())
        GTEST_SKIP() << "the OpenGL 2.0 device cannot open here";
    // The fixture's OpenGL 1.x device is released so that the OpenGL 2.0 device can open on the
    // same window.
    device = nullptr;
    std::vector<uint32_t> expected;
    {
        lang::Ptr<gr::GL_Context> gl2 = gr::GL_createContext(window());
        gl2->setShaderPath(BRIX_SOURCE_DIR "/shaders/GL2");
        drawScene(*gl2);
        expected = frame();
    }
    // gl2 was released at the end of its block, before this device opens.
    device = gr::GL1_createContext(window(), 0);
    drawScene(*device);
    const std::vector<uint32_t> got = frame();
    int differing = 0;
    for (size_t i = 0; i < got.size(); ++i)
    {
        // Every differing pixel is counted, but only the first ten are reported; the counter only
        // grows when the pixels are not near.
        if (!near(expected[i], got[i], 1) && ++differing <= 10)
            ADD_FAILURE() << "pixel (" << i % 300 << ", " << i / 300 << "): " << std::hex << expected[i] << " vs "
                          << got[i];
    }
    EXPECT_EQ(0, differing);
}
