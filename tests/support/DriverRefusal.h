// Test support of a device the driver refuses: the device is opened in a
// fresh process (a death test's child) under Mesa's version overrides, set
// before its first context as Mesa reads them once per process. The child
// reports on stderr what the device said and whether the window still makes
// a context current, which the next renderer needs.
#ifndef TESTS_SUPPORT_DRIVERREFUSAL_H
#define TESTS_SUPPORT_DRIVERREFUSAL_H

#include "support/Environment.h"
#include "support/GLTestWindow.h"

#include <gr/GraphicsException.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Runs in the child: "refusal: <message or none>; window reusable: <yes|no>"
// on stderr, then ends the process with 0 without its destructors (2 when no
// window opens). glslVersion may be null for no GLSL override.
[[noreturn]] inline void openDeviceUnder(const char* glVersion, const char* glslVersion,
                                         const std::function<void(platform::SdlWindow&)>& openDevice)
{
    test::setEnv("MESA_GL_VERSION_OVERRIDE", glVersion);
    if (glslVersion)
        test::setEnv("MESA_GLSL_VERSION_OVERRIDE", glslVersion);
    else
        test::unsetEnv("MESA_GLSL_VERSION_OVERRIDE");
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
        openDevice(*window);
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

// One override and the child's report under it.
struct RefusalCase
{
    const char* glVersion;
    const char* glslVersion; // null for none
    const char* report;
};

// Each case in its own child, whatever the test run's own overrides are.
inline void expectReports(const std::vector<RefusalCase>& cases,
                          const std::function<void(platform::SdlWindow&)>& openDevice)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display; run under xvfb-run";
    // The child is a fresh run of the test program, not a fork of a process
    // that already holds a display connection and a GL context.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const RefusalCase& c : cases)
    {
        SCOPED_TRACE(std::string("MESA_GL_VERSION_OVERRIDE=") + c.glVersion);
        EXPECT_EXIT(openDeviceUnder(c.glVersion, c.glslVersion, openDevice), ::testing::ExitedWithCode(0), c.report);
    }
}

#endif
