// Test support of the OpenGL device tests: a pixel of the window read back,
// the message of a gr::GraphicsException, and counting shims on GLEW's entry
// points.
#ifndef TESTS_SUPPORT_GLTESTTOOLS_H
#define TESTS_SUPPORT_GLTESTTOOLS_H

#include "support/GLTestWindow.h"

#include <gr/GraphicsException.h>

#include <GL/glew.h>

#include <cstdint>
#include <functional>
#include <string>

// 0xRRGGBBAA of the pixel at (x, y) from the test window's top-left corner.
inline uint32_t windowPixel(int x, int y)
{
    // The buffer starts at zero, so the result is 0x00000000 if the read writes no bytes.
    uint8_t rgba[4] = {0, 0, 0, 0};
    // With a pack alignment of 1, the read writes exactly the four bytes of rgba, whatever
    // alignment earlier GL code left in place.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts window rows from the bottom, but callers count from the top, so the row is
    // flipped: with HEIGHT 600, y = 0 reads row 599 and y = 599 reads row 0.
    glReadPixels(x, GLTestWindow::HEIGHT - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Red goes into the top byte and alpha into the lowest: bytes (255, 128, 0, 255) give
    // 0xFF8000FF, which a test can compare with one hex literal.
    return (uint32_t(rgba[0]) << 24) | (uint32_t(rgba[1]) << 16) | (uint32_t(rgba[2]) << 8) | rgba[3];
}

// The message of the gr::GraphicsException that body throws; "" when it throws none.
inline std::string graphicsFailure(const std::function<void()>& body)
{
    // Only gr::GraphicsException is caught here; any other exception from body goes on to the
    // caller, and the test framework reports it there.
    try
    {
        // body runs exactly once, so anything it changes, such as GL state or counters from
        // BRIX_GL_COUNTER, stays changed after the call.
        body();
    }
    catch (const gr::GraphicsException& e)
    {
        // The message is built from a C string, so it ends at the first NUL byte; toStd in
        // LangText.h keeps every byte instead.
        return e.getMessage().toString().c_str();
    }
    // A body that returns normally and one that throws with an empty message both give "", so a
    // test that needs to tell them apart must check for the throw itself.
    return "";
}

// Replaces a GLEW entry point with a counter for the test's lifetime.
#define BRIX_GL_COUNTER(NAME, RET, PARAMS, ARGS)                                                                       \
    struct NAME##Counter                                                                                               \
    {                                                                                                                  \
        static int& calls()                                                                                            \
        {                                                                                                              \
            static int n = 0;                                                                                          \
            return n;                                                                                                  \
        }                                                                                                              \
        static decltype(__glew##NAME)& real()                                                                          \
        {                                                                                                              \
            static decltype(__glew##NAME) r = nullptr;                                                                 \
            return r;                                                                                                  \
        }                                                                                                              \
        static RET GLAPIENTRY hook PARAMS                                                                              \
        {                                                                                                              \
            ++calls();                                                                                                 \
            return real() ARGS;                                                                                        \
        }                                                                                                              \
        NAME##Counter()                                                                                                \
        {                                                                                                              \
            calls() = 0;                                                                                               \
            real() = __glew##NAME;                                                                                     \
            __glew##NAME = hook;                                                                                       \
        }                                                                                                              \
        ~NAME##Counter() { __glew##NAME = real(); }                                                                    \
    }

#endif
