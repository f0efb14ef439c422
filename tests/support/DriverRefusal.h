// Test support of a device the driver refuses: the device is opened in a
// fresh process (a death test's child) under Mesa's version overrides, which
// the child is started with, as Mesa reads them once per process and, where
// it lives outside the process's own environment (Wine's GL is a Unix
// library), only from the environment the process started with. The child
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
#include <optional>
#include <string>
#include <vector>

// Sets an environment variable (or removes it, for a null value) until it
// goes, then gives it back what it had.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            test::setEnv(name, value);
        else
            test::unsetEnv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            test::setEnv(m_name.c_str(), m_old->c_str());
        else
            test::unsetEnv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Runs in the child: "refusal: <message or none>; window reusable: <yes|no>"
// on stderr, then ends the process with 0 without its destructors (2 when no
// window opens).
[[noreturn]] inline void reportDevice(const std::function<void(platform::SdlWindow&)>& openDevice)
{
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
inline void expectReports(const std::vector<RefusalCase>& cases, const std::function<void(platform::SdlWindow&)>& open)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display; run under xvfb-run";
    // The child is a fresh run of the test program, not a fork of a process
    // that already holds a display connection and a GL context.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const RefusalCase& c : cases)
    {
        SCOPED_TRACE(std::string("MESA_GL_VERSION_OVERRIDE=") + c.glVersion);
        ScopedEnv glVersion("MESA_GL_VERSION_OVERRIDE", c.glVersion);
        ScopedEnv glslVersion("MESA_GLSL_VERSION_OVERRIDE", c.glslVersion);
        EXPECT_EXIT(reportDevice(open), ::testing::ExitedWithCode(0), c.report);
    }
}

#endif
