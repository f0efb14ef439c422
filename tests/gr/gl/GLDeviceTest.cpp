// Test support of the OpenGL 2.0 device tests.
#include "GLDeviceTest.h"

#include <gr/GraphicsException.h>
#include <gr/Texture.h>
#include <lang/Array.h>

using gr::GL_Shader_Platform;
using gr::GL_State;
using gr::VertexFormat;

namespace
{

const char* const VERTEX = "#version 120\n"
                           "attribute vec3 DT_POSITION;\n"
                           "attribute vec2 DT_TEX0;\n"
                           "attribute vec4 DT_DIFFUSE;\n"
                           "uniform mat4 PROJTM;\n"
                           "varying vec2 uv;\n"
                           "varying vec4 colour;\n"
                           "void main()\n"
                           "{\n"
                           "    uv = DT_TEX0;\n"
                           "    colour = DT_DIFFUSE;\n"
                           "    gl_Position = PROJTM * vec4(DT_POSITION, 1.0);\n"
                           "}\n";

const char* const TEXTURED = "#version 120\n"
                             "uniform sampler2D BASEMAP;\n"
                             "varying vec2 uv;\n"
                             "varying vec4 colour;\n"
                             "void main() { gl_FragColor = texture2D(BASEMAP, uv); }\n";

const char* const COLOURED = "#version 120\n"
                             "varying vec2 uv;\n"
                             "varying vec4 colour;\n"
                             "void main() { gl_FragColor = colour; }\n";

lang::Array<char> source(const std::string& text)
{
    lang::Array<char> bytes(static_cast<int>(text.size()) + 1, 0);
    text.copy(bytes.data(), text.size());
    return bytes;
}

} // namespace

void GLDeviceTest::SetUp()
{
    GLWindowTest::SetUp();
    if (IsSkipped())
        return;
    device = gr::GL_createContext(window());
}

void GLDeviceTest::TearDown()
{
    device = nullptr;
}

uint32_t GLDeviceTest::pixel(int x, int y) const
{
    return windowPixel(x, y);
}

lang::Ptr<GL_Shader_Platform> GLDeviceTest::linkProgram(const std::string& vertex, const std::string& fragment)
{
    lang::Ptr<GL_Shader_Platform> program = new GL_Shader_Platform;
    const unsigned vs = GL_Shader_Platform::compileVertexShader(source(vertex), "test.vs");
    const unsigned fs = GL_Shader_Platform::compileFragmentShader(source(fragment), "test.fs");
    program->link(vs, fs);
    return program;
}

lang::Ptr<GL_Shader_Platform> GLDeviceTest::makeProgram(bool textured)
{
    return linkProgram(VERTEX, textured ? TEXTURED : COLOURED);
}

void GLDeviceTest::usePass(GL_Shader_Platform& program, gr::Texture* texture)
{
    gr::GL_StateBlock block;
    block.cullEnable = false;
    block.depthTest = false;
    block.depthWrite = false;
    block.program = program.getProgram();
    GL_State::applyRenderStates(block);
    GL_Shader_Platform::setCurrent(&program);
    program.setMatrix(program.getUniformLocation("PROJTM"), device->getProjectionTransform());
    if (texture)
        program.setTexture(program.getUniformLocation("BASEMAP"), texture, 0);
}

void GLDeviceTest::drawQuad(float left, float top, float right, float bottom, float u0, float v0, float u1, float v1,
                            uint32_t argb)
{
    VertexFormat format;
    format.addPosition(VertexFormat::V3_32).addTexCoords(VertexFormat::V2_32).addDiffuse(VertexFormat::V4_8);
    lang::Ptr<gr::Primitive> quad = device->createPrimitive(gr::Primitive::PRIM_TRIANGLESTRIP, format, 4, 0, 0);
    const float positions[12] = {left, top, 0, right, top, 0, left, bottom, 0, right, bottom, 0};
    const float uv[8] = {u0, v0, u1, v0, u0, v1, u1, v1};
    float colours[16];
    for (int v = 0; v < 4; ++v)
    {
        colours[4 * v] = static_cast<float>((argb >> 16) & 0xFF);
        colours[4 * v + 1] = static_cast<float>((argb >> 8) & 0xFF);
        colours[4 * v + 2] = static_cast<float>(argb & 0xFF);
        colours[4 * v + 3] = static_cast<float>(argb >> 24);
    }
    quad->setVertexData(VertexFormat::DT_POSITION, 0, positions, VertexFormat::V3_32, 4);
    quad->setVertexData(VertexFormat::DT_TEX0, 0, uv, VertexFormat::V2_32, 4);
    quad->setVertexData(VertexFormat::DT_DIFFUSE, 0, colours, VertexFormat::V4_32, 4);
    quad->render();
}
