// A device refused by the driver: each case runs in a fresh process (a death
// test's child) that sets Mesa's version overrides before its first context,
// as Mesa reads them once per process. The refused device must leave the
// window usable for the next renderer.
#include "support/GLTestWindow.h"

#include <gr/GraphicsException.h>
#include <gr/gl/GL_Context.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

// Runs in the child: opens the device under the overrides, reports what
// happened on stderr and ends the process without its destructors.
[[noreturn]] void openDeviceUnder(const char* glVersion, const char* glslVersion)
{
    setenv("MESA_GL_VERSION_OVERRIDE", glVersion, 1);
    if (glslVersion)
        setenv("MESA_GLSL_VERSION_OVERRIDE", glslVersion, 1);
    else
        unsetenv("MESA_GLSL_VERSION_OVERRIDE");
    std::string whyNot;
    platform::SdlWindow* window = GLTestWindow::get(whyNot);
    if (!window)
    {
        std::fprintf(stderr, "no window: %s\n", whyNot.c_str());
        std::_Exit(2);
    }
    std::string message = "none";
    try
    {
        lang::Ptr<gr::GL_Context> device = gr::GL_createContext(*window);
    }
    catch (const gr::GraphicsException& e)
    {
        message = e.getMessage().toString().c_str();
    }
    std::unique_ptr<platform::GLContext> context = window->createGLContext();
    const bool reusable = context->makeCurrent();
    std::fprintf(stderr, "refusal: %s; window reusable: %s\n", message.c_str(), reusable ? "yes" : "no");
    std::_Exit(0);
}

} // namespace

TEST(GLDriverRefusal, TheDriverRefusesTheDevice)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display; run under xvfb-run";
    // The child is a fresh run of this program, not a fork of a process that
    // already holds a display connection and a GL context.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char* glVersion;
        const char* glslVersion;
        const char* report;
    };
    const Case cases[] = {
        {"1.5", nullptr, "refusal: OpenGL 2.0 is not supported; window reusable: yes"},
        {"2.0", "110", "refusal: GLSL 1.20 is not supported; window reusable: yes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("MESA_GL_VERSION_OVERRIDE=") + c.glVersion);
        EXPECT_EXIT(openDeviceUnder(c.glVersion, c.glslVersion), ::testing::ExitedWithCode(0), c.report);
    }
}
