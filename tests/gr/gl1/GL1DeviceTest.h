// Test support of the OpenGL 1.x device tests: a device per test on the
// program's window. Where the run forces an old OpenGL (BRIX_GL1_FALLBACK
// names the OpenGL 2.0 device's refusal), each device is opened as the entry
// opens its fallback: the OpenGL 2.0 device is tried first on the same
// window and must refuse with that text.
#ifndef TESTS_GR_GL1_GL1DEVICETEST_H
#define TESTS_GR_GL1_GL1DEVICETEST_H

#include "support/GLTestTools.h"

#include <gr/gl1/GL1_Context.h>
#include <gr/gl1/GL1_Primitive.h>
#include <lang/Ptr.h>

#include <cstdint>
#include <vector>

class GL1DeviceTest : public GLWindowTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Whether the run forces the fallback (the OpenGL 2.0 device cannot open).
    static bool onFallback();
    // 0xRRGGBBAA of the pixel at (x, y) from the window's top-left corner.
    uint32_t pixel(int x, int y) const { return windowPixel(x, y); }
    // An image of A8R8G8B8 pixels (0xAARRGGBB, rows top first).
    gr::Image* makeImage(int width, int height, const std::vector<uint32_t>& argb);

    // The flags the tests make primitives with: kept in client memory.
    static constexpr int PRIMITIVE_FLAGS = gr::GL1_Primitive::CLIENT_ARRAYS;

    lang::Ptr<gr::GL1_Context> device;
};

// Whether two 0xRRGGBBAA pixels differ by at most tolerance in every channel.
bool near(uint32_t a, uint32_t b, int tolerance);

#endif
