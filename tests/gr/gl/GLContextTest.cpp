// The OpenGL 2.0 device on the test window: clearing, the viewport and
// scissor mapping through the orientation (edges at the ends of the int range
// too), the projection, the state shadow, the GLSL version check and the
// primitive pool (what both devices do alike is in gr/BothDevicesSuite.h).
#include "GLDeviceTest.h"

#include <gr/GraphicsException.h>
#include <gr/Image.h>
#include <gr/Orientation.h>
#include <gr/Texture.h>
#include <gr/gl/GL_Texture.h>

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using gr::GL_Context;
using gr::GL_State;
using gr::Rect;

namespace
{

std::vector<int> glIntegers(GLenum name, int count)
{
    std::vector<int> values(static_cast<size_t>(count), 0);
    glGetIntegerv(name, values.data());
    return values;
}

bool depthWritesOn()
{
    GLboolean on = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &on);
    return on == GL_TRUE;
}

} // namespace

// The colour written last stays in the state shadow, its alpha too.
TEST_F(GLDeviceTest, ClearKeepsItsColourInTheShadow)
{
    device->clear(0x80FF0000, true, false, false);
    const float* colour = GL_State::cache().clearColour;
    EXPECT_FLOAT_EQ(1.0f, colour[0]);
    EXPECT_FLOAT_EQ(0.0f, colour[1]);
    EXPECT_FLOAT_EQ(0.0f, colour[2]);
    EXPECT_NEAR(128.0f / 255.0f, colour[3], 1e-6);
}

TEST_F(GLDeviceTest, ClearStaysInsideTheClipRectangle)
{
    device->clear(0xFF000000, true, true, false);
    gr::RenderState& rs = device->getRenderState();
    rs.clipLeft = 10;
    rs.clipTop = 20;
    rs.clipRight = 110;
    rs.clipBottom = 220;
    device->clear(0xFFFF0000, true, false, false);
    EXPECT_EQ(0xFF0000FFu, pixel(10, 20));
    EXPECT_EQ(0xFF0000FFu, pixel(109, 219));
    EXPECT_EQ(0x000000FFu, pixel(9, 20));
    EXPECT_EQ(0x000000FFu, pixel(110, 100));
    EXPECT_EQ(0x000000FFu, pixel(50, 220));
    EXPECT_EQ(0x000000FFu, pixel(50, 19));
}

TEST_F(GLDeviceTest, ClearWithoutBuffersOnlyScissorsAndDepthWritesEndOff)
{
    device->clear(0xFF00FF00, true, true, false);
    EXPECT_FALSE(depthWritesOn());
    gr::RenderState& rs = device->getRenderState();
    rs.clipLeft = 1;
    rs.clipTop = 2;
    rs.clipRight = 3;
    rs.clipBottom = 4;
    glDisable(GL_SCISSOR_TEST);
    device->clear(0xFFFF0000, false, false, false);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ((std::vector<int>{1, 596, 2, 2}), glIntegers(GL_SCISSOR_BOX, 4));
    EXPECT_EQ(0x00FF00FFu, pixel(2, 3));
    EXPECT_FALSE(depthWritesOn());
    // Depth alone also leaves writes off for the next pass to decide.
    device->clear(0, false, true, false);
    EXPECT_FALSE(depthWritesOn());
}

TEST_F(GLDeviceTest, ViewportAndScissorMapThroughTheOrientation)
{
    struct Case
    {
        int orientation;
        Rect rect;
        std::vector<int> expected; // x, y, width, height of the GL call
    } cases[] = {
        {0, Rect(0, 0, 800, 600), {0, 0, 800, 600}},      {0, Rect(10, 20, 110, 220), {10, 380, 100, 200}},
        {1, Rect(0, 0, 600, 800), {0, 0, 800, 600}},      {1, Rect(10, 20, 110, 220), {580, 490, 200, 100}},
        {2, Rect(10, 20, 110, 220), {690, 20, 100, 200}}, {3, Rect(10, 20, 110, 220), {20, 10, 200, 100}},
    };
    for (const Case& c : cases)
    {
        device->setOrientation(c.orientation);
        device->setViewport(c.rect);
        EXPECT_EQ(c.expected, glIntegers(GL_VIEWPORT, 4)) << "orientation " << c.orientation;
        EXPECT_EQ(c.rect, device->getViewport());
        device->setScissor(c.rect);
        EXPECT_EQ(c.expected, glIntegers(GL_SCISSOR_BOX, 4)) << "orientation " << c.orientation;
    }
    // A right edge left of the left one gives a width of 0.
    device->setOrientation(0);
    device->setScissor(Rect(50, 0, 40, 10));
    EXPECT_EQ((std::vector<int>{50, 590, 0, 10}), glIntegers(GL_SCISSOR_BOX, 4));
}

// res.setClipRect(100, -1/0, 2, 10) clips to (100, INT_MIN, 102, INT_MIN):
// the mapping's sums and differences of such edges do not fit an int. The
// edges end at half the int range, where a width and a far edge still fit.
TEST_F(GLDeviceTest, ClipEdgesAtTheEndsOfTheIntRangeMapWithoutOverflow)
{
    const int LOW = INT_MIN;
    const int HIGH = INT_MAX;
    const int EDGE = INT_MAX / 2;
    struct Case
    {
        int orientation;
        Rect rect;
        std::vector<int> expected; // x, y, width, height of the GL call
    } cases[] = {
        {0, Rect(100, LOW, 102, LOW), {100, EDGE, 2, 0}},
        {0, Rect(LOW, LOW, HIGH, HIGH), {-EDGE, -EDGE, 2 * EDGE, 2 * EDGE}},
        {1, Rect(0, LOW, 10, 10), {790, 590, EDGE - 790, 10}},
        {2, Rect(0, 0, 10, HIGH), {790, 0, 10, EDGE}},
        {3, Rect(0, LOW, 10, HIGH), {-EDGE, 0, 2 * EDGE, 10}},
    };
    for (const Case& c : cases)
    {
        device->setOrientation(c.orientation);
        device->setScissor(c.rect);
        EXPECT_EQ(c.expected, glIntegers(GL_SCISSOR_BOX, 4)) << "orientation " << c.orientation;
    }
    device->setOrientation(0);
    lang::Ptr<gr::Texture> target = device->createTexture(64, 64, 0, gr::SurfaceFormat::A8R8G8B8, 0, 8);
    device->setRenderTarget(target.get());
    device->setScissor(Rect(0, LOW, HIGH, LOW));
    EXPECT_EQ((std::vector<int>{0, EDGE, EDGE, 0}), glIntegers(GL_SCISSOR_BOX, 4));
    device->setRenderTarget(nullptr);
}

TEST_F(GLDeviceTest, OrientationSwapsTheSizeAndResetsTheViewportOnlyWhenItChanges)
{
    EXPECT_EQ(800, device->getWidth());
    EXPECT_EQ(600, device->getHeight());
    device->setOrientation(1);
    EXPECT_EQ(600, device->getWidth());
    EXPECT_EQ(800, device->getHeight());
    EXPECT_EQ(Rect(0, 0, 600, 800), device->getViewport());
    device->setViewport(Rect(1, 2, 3, 4));
    device->setOrientation(1);
    EXPECT_EQ(Rect(1, 2, 3, 4), device->getViewport());
    device->setOrientation(0);
    EXPECT_EQ(800, device->getWidth());
    EXPECT_EQ(600, device->getHeight());
}

TEST_F(GLDeviceTest, AQuadAtTheTurnedTopLeftLandsAtTheTopRightInOrientation1)
{
    device->setOrientation(1);
    device->resetProjectionTransform();
    EXPECT_EQ(gr::Orientation::makeRotation(1), device->getProjectionTransform());
    device->clear(0xFF000000, true, true, false);
    lang::Ptr<gr::GL_Shader_Platform> program = makeProgram(false);
    usePass(*program);
    drawQuad(-1.0f, 1.0f, -0.5f, 0.5f, 0, 0, 1, 1, 0xFFFF0000);
    EXPECT_EQ(0xFF0000FFu, pixel(700, 75));
    EXPECT_EQ(0x000000FFu, pixel(100, 75));
    EXPECT_EQ(0x000000FFu, pixel(700, 525));
}

TEST_F(GLDeviceTest, ProjectionTakesTheRotationOnTheLeft)
{
    math::float4x4 m = math::float4x4::identity();
    m.m[0][3] = 5.0f;
    device->setOrientation(2);
    device->setProjectionTransform(m);
    EXPECT_EQ(gr::Orientation::makeRotation(2) * m, device->getProjectionTransform());
    device->setOrientation(0);
    device->setProjectionTransform(m);
    EXPECT_EQ(m, device->getProjectionTransform());
}

TEST_F(GLDeviceTest, ToggleFrontFaceSwapsTheWinding)
{
    EXPECT_EQ(GL_CW, glIntegers(GL_FRONT_FACE, 1)[0]);
    device->toggleFrontFace();
    EXPECT_EQ(GL_CCW, glIntegers(GL_FRONT_FACE, 1)[0]);
    device->toggleFrontFace();
    EXPECT_EQ(GL_CW, glIntegers(GL_FRONT_FACE, 1)[0]);
}

BRIX_GL_COUNTER(BlendEquation, void, (GLenum mode), (mode));
BRIX_GL_COUNTER(UseProgram, void, (GLuint program), (program));
BRIX_GL_COUNTER(ActiveTexture, void, (GLenum unit), (unit));

TEST_F(GLDeviceTest, TheShadowSendsOnlyChanges)
{
    BlendEquationCounter blendEquation;
    UseProgramCounter useProgram;
    ActiveTextureCounter activeTexture;
    gr::GL_StateBlock block;
    block.blendEquation = GL_FUNC_SUBTRACT;
    GL_State::applyRenderStates(block);
    GL_State::applyRenderStates(block);
    EXPECT_EQ(1, BlendEquationCounter::calls());
    EXPECT_EQ(0, UseProgramCounter::calls());
    EXPECT_EQ(GL_FUNC_SUBTRACT, glIntegers(GL_BLEND_EQUATION_RGB, 1)[0]);

    GL_State::setActiveTextureUnit(3);
    GL_State::setActiveTextureUnit(3);
    EXPECT_EQ(1, ActiveTextureCounter::calls());
    EXPECT_EQ(3, GL_State::activeTextureUnit());
}

TEST_F(GLDeviceTest, UnitsFromEightOnBypassTheTextureShadow)
{
    lang::Ptr<gr::Texture> texture = device->createTexture(4, 4, 0, gr::SurfaceFormat::A8R8G8B8, 0, 0);
    const unsigned name = static_cast<gr::GL_Texture*>(texture.get())->getTextureName();
    GL_State::bindTexture(9, name);
    EXPECT_EQ(0u, GL_State::boundTexture(9));
    glBindTexture(GL_TEXTURE_2D, 0);
    GL_State::bindTexture(9, name);
    EXPECT_EQ(static_cast<int>(name), glIntegers(GL_TEXTURE_BINDING_2D, 1)[0]);
    GL_State::bindTexture(9, 0);
    GL_State::setActiveTextureUnit(0);
}

TEST(GLContext, GLSLVersionsFromOneTwentyOnPass)
{
    struct Case
    {
        const char* version;
        bool supported;
    } cases[] = {
        {"1.10", false},
        {"1.20", true},
        {"1.30", true},
        {"4.00", true},
        {"4.50 (Compatibility Profile) Mesa 22.3.6", true},
        {"0.99", false},
        {"1.2", false}, // minor 2 is below 20
        {"120", true},  // no dot: nothing to compare
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.supported, GL_Context::isGLSLVersionSupported(c.version)) << (c.version ? c.version : "null");
}

TEST_F(GLDeviceTest, ThePoolReusesPrimitivesLargeEnough)
{
    gr::VertexFormat format;
    format.addPosition();
    gr::VertexFormat other;
    other.addPosition().addDiffuse();
    gr::Primitive* first = device->getPooledPrimitive(gr::Primitive::PRIM_TRIANGLELIST, format, 10, 0);
    EXPECT_EQ(32, first->getVertexCapacity());
    EXPECT_EQ(0, first->getIndexCapacity());
    EXPECT_EQ(first, device->getPooledPrimitive(gr::Primitive::PRIM_TRIANGLELIST, format, 20, 0));
    gr::Primitive* larger = device->getPooledPrimitive(gr::Primitive::PRIM_TRIANGLELIST, format, 40, 0);
    EXPECT_EQ(64, larger->getVertexCapacity());
    EXPECT_NE(first, larger);
    EXPECT_NE(first, device->getPooledPrimitive(gr::Primitive::PRIM_LINELIST, format, 10, 0));
    EXPECT_NE(first, device->getPooledPrimitive(gr::Primitive::PRIM_TRIANGLELIST, other, 10, 0));
    gr::Primitive* indexed = device->getPooledPrimitive(gr::Primitive::PRIM_TRIANGLELIST, format, 1, 33);
    EXPECT_EQ(32, indexed->getVertexCapacity());
    EXPECT_EQ(64, indexed->getIndexCapacity());
    // The first one still comes first for a small request.
    EXPECT_EQ(first, device->getPooledPrimitive(gr::Primitive::PRIM_TRIANGLELIST, format, 1, 0));
}

TEST_F(GLDeviceTest, RefusedRequests)
{
    const int maxSize = glIntegers(GL_MAX_TEXTURE_SIZE, 1)[0];
    const std::string size = std::to_string(maxSize);
    EXPECT_EQ(
        "Texture is too large: " + std::to_string(maxSize + 1) + "x16, maximum supported size: " + size + "x" + size,
        graphicsFailure(
            [&] {
                lang::Ptr<gr::Texture> t = device->createTexture(maxSize + 1, 16, 0, gr::SurfaceFormat::A8R8G8B8, 0, 0);
            }));
    EXPECT_EQ("Cube textures not supported", graphicsFailure([&] { device->loadCubeTexture("sky.dds"); }));
    EXPECT_EQ(7, device->getRendererType());
    gr::SurfaceFormat back;
    EXPECT_EQ(gr::SurfaceFormat::R5G6B5, device->getBackBufferFormat(back).type());
}
