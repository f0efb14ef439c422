// Test support of the OpenGL 1.x device tests.
#include "GL1DeviceTest.h"

#include <gr/Image.h>
#include <gr/gl/GL_Context.h>

#include <cstdlib>

bool GL1DeviceTest::onFallback()
{
    // Only whether the variable is set matters here; its text is what SetUp compares against the
    // OpenGL 2.0 device's refusal.
    return std::getenv("BRIX_GL1_FALLBACK") != nullptr;
}

void GL1DeviceTest::SetUp()
{
    // The base fixture may skip the test, and then no device is opened.
    GLWindowTest::SetUp();
    if (IsSkipped())
        return;
    if (const char* refusal = std::getenv("BRIX_GL1_FALLBACK"))
    {
        // graphicsFailure returns the message of the failure thrown by the lambda, so opening the
        // OpenGL 2.0 device on this window must fail with exactly the variable's text.
        const std::string message =
            graphicsFailure([&] { lang::Ptr<gr::GL_Context> gl2 = gr::GL_createContext(window()); });
        // ASSERT_EQ leaves SetUp on a mismatch, so a wrong refusal never reaches the OpenGL 1.x
        // device.
        ASSERT_EQ(refusal, message);
    }
    // The second argument is the orientation; the test that passes 1 reads it back from
    // getOrientation.
    device = gr::GL1_createContext(window(), 0);
    // Each test starts from opaque black (0xAARRGGBB), which pixel() reads back as BLACK,
    // 0x000000FF.
    device->clear(0xFF000000, true, true, false);
}

void GL1DeviceTest::TearDown()
{
    device = nullptr;
}

gr::Image* GL1DeviceTest::makeImage(int width, int height, const std::vector<uint32_t>& argb)
{
    gr::Image* image = device->createImage(width, height, 0, gr::SurfaceFormat::A8R8G8B8, 0);
    // The pitch is width * 4 bytes, one 32-bit pixel each, so argb must hold width * height
    // values.
    image->blit(0, 0, argb.data(), width * 4, 0, width, height, gr::SurfaceFormat::A8R8G8B8, nullptr, nullptr);
    return image;
}

bool near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        // Each of the four bytes is compared on its own, e.g. 0x20C040FF against 0x21C040FF
        // differs by 1 in the top byte and passes with tolerance 1.
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}
