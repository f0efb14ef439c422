// A device refused by the driver: run by CTest entries that set Mesa's
// version overrides and name the expected refusal; skipped otherwise. The
// window must be usable again for the next renderer.
#include "support/GLTestWindow.h"

#include <gr/GraphicsException.h>
#include <gr/gl/GL_Context.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <cstdlib>

TEST_F(GLWindowTest, TheDriverRefusesTheDevice)
{
    const char* expected = std::getenv("BRIX_GL_EXPECTED_REFUSAL");
    if (!expected)
        GTEST_SKIP() << "runs under a Mesa override that names the refusal";
    std::string message;
    try
    {
        lang::Ptr<gr::GL_Context> device = gr::GL_createContext(window());
    }
    catch (const gr::GraphicsException& e)
    {
        message = e.getMessage().toString().c_str();
    }
    EXPECT_EQ(expected, message);
    // The refused device released its context: a new one can be made current.
    std::unique_ptr<platform::GLContext> context = window().createGLContext();
    EXPECT_TRUE(context->makeCurrent());
}
