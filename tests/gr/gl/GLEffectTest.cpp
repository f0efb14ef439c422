// Effects on the OpenGL 2.0 device: the effect cache and clones, parameters
// and texture units, the copies for triangle sorting, a repeated pass, the
// render states of a pass by their pixels, and reloading.
#include "GLDeviceTest.h"
#include "support/TempDir.h"

#include <gr/GraphicsException.h>
#include <gr/gl/GL_Shader.h>
#include <gr/gl/GL_Texture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using gr::GL_Shader;

namespace
{

// The position passes through BONES[1], so nothing lands in place unless the matrix array is set;
// drawWith sets both entries to identity.
const char* const FLAT_VS = "#version 120\n"
                            "attribute vec3 DT_POSITION;\n"
                            "uniform mat4 PROJTM;\n"
                            "uniform mat4 BONES[2];\n"
                            "void main() { gl_Position = PROJTM * BONES[1] * vec4(DT_POSITION, 1.0); }\n";
// The output is COLOUR. SECOND is sampled with weight 0.0001, which is 0.0255 of a step in an
// 8-bit channel and so changes no pixel. FIRST is not read by main.
const char* const FLAT_FS = "#version 120\n"
                            "uniform vec4 COLOUR;\n"
                            "uniform sampler2D FIRST;\n"
                            "uniform sampler2D SECOND;\n"
                            "void main() { gl_FragColor = COLOUR + 0.0001 * texture2D(SECOND, vec2(0.5)); }\n";

// An effect of one pass with the given render states.
std::string effectWith(const std::string& states)
{
    // effectWith("CullFace = FRONT ;\n") puts that line after PixelShader inside pass P of
    // technique Default. Both shaders are named relative to the effect's own file.
    return "technique Default\n{\npass P\n{\nVertexShader = flat.vs ;\nPixelShader = flat.fs ;\n" + states + "}\n}\n";
}

// Each test gets its own temporary folder, holding the two shaders that every effect from
// effectWith names.
class GLEffectTest : public GLDeviceTest
{
protected:
    void SetUp() override
    {
        GLDeviceTest::SetUp();
        if (IsSkipped())
            return;
        // Written only after the device is up, since a skipped test returns before this.
        folder.write("flat.vs", FLAT_VS);
        folder.write("flat.fs", FLAT_FS);
    }

    // Writes name.fx, then asks the device for the name without its extension. The cast gives the
    // tests GL_Shader's techniques and setMatrixArray.
    GL_Shader* create(const std::string& name, const std::string& text)
    {
        folder.write(name + ".fx", text);
        return static_cast<GL_Shader*>(device->createShader(folder.file(name).c_str(), 0));
    }

    // Draws a quad of the normalised rectangle in one colour with the effect.
    void drawWith(gr::Shader* effect, float left, float top, float right, float bottom, const math::float4& colour,
                  float z = 0.0f)
    {
        // With PROJTM and both BONES identity, normalised coordinates reach clip space unchanged,
        // so (-1, 1)-(1, -1) fills the window and pixel (400, 300) lies inside.
        static const math::float4x4 identity = math::float4x4::identity();
        const math::float4x4* bones[2] = {&identity, &identity};
        static_cast<GL_Shader*>(effect)->setMatrixArray("BONES", bones, 2);
        effect->setVector("COLOUR", colour);
        effect->setMatrix(gr::Shader::PT_PROJTM, math::float4x4::identity());
        // begin() returns the pass count. Each pass draws its own primitive between beginPass and
        // endPass, and end() closes the effect.
        const int passes = effect->begin();
        for (int i = 0; i < passes; ++i)
        {
            effect->beginPass(i);
            gr::VertexFormat format;
            format.addPosition();
            lang::Ptr<gr::Primitive> quad = device->createPrimitive(gr::Primitive::PRIM_TRIANGLELIST, format, 6, 0, 0);
            // Two triangles at depth z: (left, top), (right, top), (left, bottom) and (left,
            // bottom), (right, top), (right, bottom).
            const float p[18] = {left, top,    z, right, top, z, left,  bottom, z,
                                 left, bottom, z, right, top, z, right, bottom, z};
            quad->setVertexData(gr::VertexFormat::DT_POSITION, 0, p, gr::VertexFormat::V3_32, 6);
            quad->render();
            effect->endPass();
        }
        effect->end();
    }

    TempDir folder;
};

} // namespace

TEST_F(GLEffectTest, TheSecondRequestOfANameGetsACloneSharingThePrograms)
{
    GL_Shader* first = create("glow", effectWith(""));
    GL_Shader* second = static_cast<GL_Shader*>(device->createShader(folder.file("glow").c_str(), 0));
    // A distinct object whose pass 0 uses the very same program object as the first.
    EXPECT_NE(first, second);
    EXPECT_STREQ("glow", second->getName().c_str());
    EXPECT_EQ(folder.file("glow.fx"), first->getFileName().c_str());
    EXPECT_EQ(&first->getTechnique(0)->getPass(0)->program(), &second->getTechnique(0)->getPass(0)->program());

    // Set twice and still reading 0.5. The first effect shares programs but not parameters, so it
    // stays at 0.
    second->setFloat("ALPHA_FACTOR", 0.5f);
    second->setFloat("ALPHA_FACTOR", 0.5f);
    EXPECT_EQ(0.5f, second->getFloat("ALPHA_FACTOR"));
    EXPECT_EQ(0.0f, first->getFloat("ALPHA_FACTOR"));
    // Choosing a missing technique invalidates only the clone; the original keeps its own choice.
    second->setTechnique("Other");
    EXPECT_TRUE(first->isValid());
    EXPECT_FALSE(second->isValid());
    // By type and by name are one parameter.
    first->setMatrix(gr::Shader::PT_WORLDTM, math::float4x4::identity());
    math::float4x4 m;
    EXPECT_EQ(math::float4x4::identity(), first->getMatrix(m, "WORLDTM"));
    // A texture parameter that was never set reads as nullptr.
    EXPECT_EQ(nullptr, first->getTexture("BASEMAP"));
}

TEST_F(GLEffectTest, TexturesTakeTheUnitOfTheirPlaceInTheTable)
{
    GL_Shader* effect = create("units", effectWith(""));
    lang::Ptr<gr::Texture> a = device->createTexture(4, 4, 0, gr::SurfaceFormat::A8R8G8B8, 0, 0);
    lang::Ptr<gr::Texture> b = device->createTexture(4, 4, 0, gr::SurfaceFormat::A8R8G8B8, 0, 0);
    // NOT_USED has no sampler in the program, so it takes no unit.
    effect->setTexture("NOT_USED", a.get());
    effect->setTexture("SECOND", b.get());
    // Unit 0 is cleared first, so a texture bound there by the pass would show.
    gr::GL_State::bindTexture(0, 0);
    effect->begin();
    effect->beginPass(0);
    // SECOND takes unit 1 and unit 0 keeps 0, so the unit follows the sampler's place in the table
    // and not the order the textures were set.
    EXPECT_EQ(static_cast<gr::GL_Texture*>(b.get())->getTextureName(), gr::GL_State::boundTexture(1));
    EXPECT_EQ(0u, gr::GL_State::boundTexture(0));
    effect->endPass();
    effect->end();

    // The table holds a reference: a texture dropped by its owner stays usable.
    b = nullptr;
    ASSERT_NE(nullptr, effect->getTexture("SECOND"));
    EXPECT_EQ(4, effect->getTexture("SECOND")->getWidth());
}

TEST_F(GLEffectTest, SortingEffectsCopyCameraWorldAndBonesIntoTheDevice)
{
    GL_Shader* plain = create("plain", effectWith(""));
    GL_Shader* sorted = create("sorted", "sort = backtofront ;\n" + effectWith(""));
    // Only the effect with a sort mode copies values into the device; after the plain effect's
    // call, the device still holds zeros.
    plain->setVector(gr::Shader::PT_CAMERAP, math::float4(1, 2, 3, 4));
    EXPECT_EQ(math::float4(0, 0, 0, 0), device->getCameraPosition());
    sorted->setVector(gr::Shader::PT_CAMERAP, math::float4(1, 2, 3, 4));
    EXPECT_EQ(math::float4(1, 2, 3, 4), device->getCameraPosition());
    math::float4x4 world = math::float4x4::identity();
    // The translation component makes world distinct from identity, so the copy can be told apart.
    world.m[0][3] = 9;
    sorted->setMatrix(gr::Shader::PT_WORLDTM, world);
    EXPECT_EQ(world, device->getWorldMatrix());
    const math::float4x4 b0 = math::float4x4::identity();
    const math::float4x4* bones[2] = {&world, &b0};
    // Both bone matrices are copied in order: world first, then identity.
    sorted->setMatrixArray(gr::Shader::PT_BONEWORLDTM, bones, 2);
    ASSERT_EQ(2, device->getBoneMatrices().size());
    EXPECT_EQ(world, device->getBoneMatrices()[0]);
    EXPECT_EQ(b0, device->getBoneMatrices()[1]);
}

BRIX_GL_COUNTER(UniformMatrix4fv, void, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* v),
                (location, count, transpose, v));
BRIX_GL_COUNTER(BlendEquation, void, (GLenum mode), (mode));
BRIX_GL_COUNTER(UseProgram, void, (GLuint program), (program));

TEST_F(GLEffectTest, ARepeatedPassSendsOnlyTheMatrixArrays)
{
    GL_Shader* effect = create("repeat", effectWith("EnableBlending = TRUE ;\nBlendEquation = FUNC_SUBTRACT ;\n"));
    drawWith(effect, -1, 1, 0, 0, math::float4(1, 0, 0, 1));
    // Created after the first draw. The expected zeros show that only calls made from here on are
    // counted.
    UniformMatrix4fvCounter matrices;
    UseProgramCounter programs;
    BlendEquationCounter equations;
    // The first draw already made the program current and set FUNC_SUBTRACT, so the state shadow
    // matches and neither is sent again.
    effect->begin();
    effect->beginPass(0);
    effect->endPass();
    effect->end();
    EXPECT_EQ(1, UniformMatrix4fvCounter::calls()); // BONES, always sent
    EXPECT_EQ(0, UseProgramCounter::calls());
    EXPECT_EQ(0, BlendEquationCounter::calls());
}

TEST_F(GLEffectTest, DepthFunctionsDecideOverlaps)
{
    // A far quad is drawn first, then a near one with the function.
    struct Case
    {
        const char* func;
        bool nearWins;
    } cases[] = {{"LESS", true},   {"LEQUAL", true}, {"GREATER", false}, {"GEQUAL", false},
                 {"ALWAYS", true}, {"NEVER", false}, {"EQUAL", false},   {"NOTEQUAL", true}};
    for (const Case& c : cases)
    {
        device->clear(0xFF000000, true, true, false);
        // Fresh names for each case. A second request for a name returns a clone of the cached
        // effect, so reusing a name would not load the rewritten file.
        GL_Shader* far = create(std::string("far") + c.func, effectWith("EnableCulling = FALSE ;\n"));
        GL_Shader* near = create(std::string("near") + c.func,
                                 effectWith(std::string("EnableCulling = FALSE ;\nDepthFunc = ") + c.func + " ;\n"));
        // Far quad in red at z 0.5, near quad in green at -0.5. EQUAL fails because the depths
        // differ, and NOTEQUAL passes.
        drawWith(far, -1, 1, 1, -1, math::float4(1, 0, 0, 1), 0.5f);
        drawWith(near, -1, 1, 1, -1, math::float4(0, 1, 0, 1), -0.5f);
        // 0x00FF00FF is green and 0xFF0000FF red, in the 0xRRGGBBAA form of pixel().
        EXPECT_EQ(c.nearWins ? 0x00FF00FFu : 0xFF0000FFu, pixel(400, 300)) << c.func;
    }
}

TEST_F(GLEffectTest, CullingDropsTheChosenWinding)
{
    // The quad's triangles wind clockwise on screen, the device's front face.
    struct Case
    {
        const char* states;
        bool drawn;
    } cases[] = {{"EnableCulling = FALSE ;\n", true},
                 {"CullFace = BACK ;\n", true},
                 {"CullFace = FRONT ;\n", false},
                 {"CullFace = FRONT_AND_BACK ;\n", false}};
    // Numbers each case's effect name, because the device caches effects by name.
    int i = 0;
    for (const Case& c : cases)
    {
        device->clear(0xFF000000, true, true, false);
        // Expected black is 0x000000FF: only alpha is set, from the cleared background.
        drawWith(create("cull" + std::to_string(i++), effectWith(c.states)), -1, 1, 1, -1, math::float4(1, 1, 1, 1));
        EXPECT_EQ(c.drawn ? 0xFFFFFFFFu : 0x000000FFu, pixel(400, 300)) << c.states;
    }
}

TEST_F(GLEffectTest, BlendFactorsMixOverAKnownBackground)
{
    // Background (0.2, 0.4, 0.6), source (0.8, 0.6, 0.4) with alpha 0.25.
    const float dst[3] = {0.2f, 0.4f, 0.6f};
    const float src[3] = {0.8f, 0.6f, 0.4f};
    const float alpha = 0.25f;
    struct Case
    {
        const char* source;
        const char* destination;
        const char* equation;
        float (*sf)(int channel);
        float (*df)(int channel);
    };
    // Lambdas without captures convert to Case's plain function pointers. They therefore reach the
    // colours through these static pointers instead of capturing them.
    static const float* const S = src;
    static const float* const D = dst;
    const Case cases[] = {
        {"ONE", "ZERO", "FUNC_ADD", [](int) { return 1.0f; }, [](int) { return 0.0f; }},
        {"SRC_ALPHA", "ONE_MINUS_SRC_ALPHA", "FUNC_ADD", [](int) { return 0.25f; }, [](int) { return 0.75f; }},
        {"ZERO", "SRC_COLOR", "FUNC_ADD", [](int) { return 0.0f; }, [](int c) { return S[c]; }},
        {"DST_COLOR", "ONE", "FUNC_ADD", [](int c) { return D[c]; }, [](int) { return 1.0f; }},
        {"ONE_MINUS_DST_COLOR", "ONE_MINUS_SRC_COLOR", "FUNC_ADD", [](int c) { return 1.0f - D[c]; },
         [](int c) { return 1.0f - S[c]; }},
        {"ONE", "ONE", "FUNC_SUBTRACT", [](int) { return 1.0f; }, [](int) { return 1.0f; }},
        {"ONE", "ONE", "FUNC_REVERSE_SUBTRACT", [](int) { return 1.0f; }, [](int) { return 1.0f; }},
    };
    int i = 0;
    for (const Case& c : cases)
    {
        // 0xFF336699 gives red 0x33 = 51/255 = 0.2, green 0x66 = 0.4 and blue 0x99 = 0.6, the dst
        // values.
        device->clear(0xFF336699, true, true, false);
        const std::string states = std::string("EnableBlending = TRUE ;\nBlendFuncSrc = ") + c.source +
                                   " ;\nBlendFuncDst = " + c.destination + " ;\nBlendEquation = " + c.equation + " ;\n";
        drawWith(create("blend" + std::to_string(i++), effectWith(states)), -1, 1, 1, -1,
                 math::float4(src[0], src[1], src[2], alpha));
        const uint32_t p = pixel(400, 300);
        for (int ch = 0; ch < 3; ++ch)
        {
            const float s = src[ch] * c.sf(ch);
            const float d = dst[ch] * c.df(ch);
            // For SRC_ALPHA with ONE_MINUS_SRC_ALPHA, red is 0.8 * 0.25 + 0.2 * 0.75 = 0.35, about
            // 89 of 255.
            float v = std::string(c.equation) == "FUNC_ADD"        ? s + d
                      : std::string(c.equation) == "FUNC_SUBTRACT" ? s - d
                                                                   : d - s;
            // Clamped to the range a colour channel can hold. With FUNC_SUBTRACT, blue is 0.4 -
            // 0.6 = -0.2, which becomes 0.
            v = v < 0 ? 0 : v > 1 ? 1 : v;
            // pixel() is 0xRRGGBBAA, so channels 0, 1 and 2 shift by 24, 16 and 8. The 1.5
            // tolerance allows for rounding to 8 bits.
            const int got = static_cast<int>((p >> (24 - 8 * ch)) & 0xFF);
            EXPECT_NEAR(v * 255.0f, got, 1.5f)
                << c.source << " " << c.destination << " " << c.equation << " channel " << ch;
        }
    }
}

TEST_F(GLEffectTest, ReloadReadsRewrittenFilesAndGoesOnPastABrokenOne)
{
    GL_Shader* changing = create("changing", "priority = 1 ;\n" + effectWith(""));
    GL_Shader* steady = create("steady", effectWith(""));
    folder.write("changing.fx", "priority = 2 ;\n" + effectWith(""));
    // Reloading re-reads the rewritten file into the same object, so the old pointer sees priority
    // 2.
    device->reloadShaders();
    EXPECT_EQ(2, changing->getPriority());
    EXPECT_TRUE(changing->isValid());

    // A technique with no name and no end makes the reload throw. The changing effect is left
    // invalid with no techniques, while steady keeps its one technique.
    folder.write("changing.fx", "technique {\n");
    EXPECT_THROW(device->reloadShaders(), gr::GraphicsException);
    EXPECT_FALSE(changing->isValid());
    EXPECT_EQ(0, changing->getTechniqueCount());
    EXPECT_TRUE(steady->isValid());
    EXPECT_EQ(1, steady->getTechniqueCount());
}
