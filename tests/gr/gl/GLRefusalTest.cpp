// A device refused by the driver: each case runs in a fresh process (a death
// test's child) that sets Mesa's version overrides before its first context,
// as Mesa reads them once per process. The refused device must leave the
// window usable for the next renderer.
#include "support/DriverRefusal.h"

#include <gr/gl/GL_Context.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

TEST(GLDriverRefusal, TheDriverRefusesTheDevice)
{
    expectReports(
        {
            {"1.5", nullptr, "refusal: OpenGL 2.0 is not supported; window reusable: yes"},
            {"2.0", "110", "refusal: GLSL 1.20 is not supported; window reusable: yes"},
        },
        [](platform::SdlWindow& window) { lang::Ptr<gr::GL_Context> device = gr::GL_createContext(window); });
}
