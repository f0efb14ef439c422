// Test support of the OpenGL 2.0 device tests: a device per test on the
// program's window (the state shadow starts from its defaults each time),
// pixels read back from the window, and a small GLSL program and a quad
// drawn through gr::GL_Primitive.
#ifndef TESTS_GR_GL_GLDEVICETEST_H
#define TESTS_GR_GL_GLDEVICETEST_H

#include "support/GLTestTools.h"

#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_Primitive.h>
#include <gr/gl/GL_Shader_Platform.h>
#include <gr/gl/GL_State.h>
#include <lang/Ptr.h>

#include <GL/glew.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GLDeviceTest : public GLWindowTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // 0xRRGGBBAA of the pixel at (x, y) from the window's top-left corner.
    uint32_t pixel(int x, int y) const;

    // A program of the vertex elements DT_POSITION, DT_TEX0 and DT_DIFFUSE
    // and the uniforms PROJTM and BASEMAP: textured when asked, else the
    // vertex colour.
    lang::Ptr<gr::GL_Shader_Platform> makeProgram(bool textured);
    static lang::Ptr<gr::GL_Shader_Platform> linkProgram(const std::string& vertex, const std::string& fragment);
    // Makes the program current with culling, depth and blending off and
    // PROJTM set to the device's projection.
    void usePass(gr::GL_Shader_Platform& program, gr::Texture* texture = nullptr);
    // A quad in normalised coordinates (left, top, right, bottom) with the
    // texture coordinates of its top-left and bottom-right corners and one
    // colour, drawn through a primitive with the current program.
    void drawQuad(float left, float top, float right, float bottom, float u0 = 0, float v0 = 0, float u1 = 1,
                  float v1 = 1, uint32_t argb = 0xFFFFFFFF);

    // The flags the tests make primitives with.
    static constexpr int PRIMITIVE_FLAGS = 0;

    lang::Ptr<gr::GL_Context> device;
};

#endif
