// The OpenGL 1.x device's built-in shaders: the fixed-function state each
// template's pass leaves, read back with glGet; current colours, SCALEBIAS,
// the second unit's combine mode, shared sort modes, the one light, and
// creation by exact base name.
#include "GL1DeviceTest.h"

#include <gr/Texture.h>
#include <gr/gl1/GL1_Shader_Default.h>
#include <gr/gl1/GL1_State.h>
#include <gr/glcommon/GL_TextureBase.h>

#include <gtest/gtest.h>

namespace
{

// Adds a 4 by 4 texture that every pass binds as BASEMAP.
class GL1ShaderTest : public GL1DeviceTest
{
protected:
    void SetUp() override
    {
        GL1DeviceTest::SetUp();
        if (IsSkipped())
            return;
        texture = device->createTexture(4, 4, 0, gr::SurfaceFormat::A8R8G8B8, 0, 0);
    }

    void TearDown() override
    {
        // Objects go before their device.
        texture = nullptr;
        GL1DeviceTest::TearDown();
    }

    // A pass of a copy of the template, begun and left open.
    lang::Ptr<gr::Shader> pass(const char* name, const std::function<void(gr::Shader&)>& setUp = nullptr)
    {
        // Each call makes a new shader from the template; setUp runs before begin so that the pass
        // applies its values.
        lang::Ptr<gr::Shader> shader = device->createShader(name, 0);
        shader->setTexture("BASEMAP", texture.get());
        if (setUp)
            setUp(*shader);
        shader->begin();
        // The pass is left open so that the state it set can be read with glGet; the caller must
        // end the shader.
        shader->beginPass(0);
        return shader;
    }

    static bool enabled(GLenum capability) { return glIsEnabled(capability) != GL_FALSE; }

    static std::vector<float> floats(GLenum name, int count)
    {
        std::vector<float> values(count);
        glGetFloatv(name, values.data());
        return values;
    }

    lang::Ptr<gr::Texture> texture;
};

// Casts to GL_TextureBase to reach the OpenGL texture name behind the device's texture.
GLuint nameOf(const lang::Ptr<gr::Texture>& texture)
{
    return static_cast<gr::GL_TextureBase*>(texture.get())->getTextureName();
}

} // namespace

TEST_F(GL1ShaderTest, EachTemplateSetsItsFixedFunctionState)
{
    struct Case
    {
        const char* name;
        bool blend;
        GLenum source, destination;
        bool depth, cull, lighting, texturing, colourMaterial;
    } cases[] = {
        {"unlit-plain", false, GL_ONE, GL_ZERO, true, true, false, false, true},
        {"unlit-tex", false, GL_ONE, GL_ZERO, true, true, false, true, false},
        {"unlit-tex-alpha", true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, true, false, true, false},
        {"diff-plain", false, GL_ONE, GL_ZERO, true, true, true, false, true},
        {"diff-tex", false, GL_ONE, GL_ZERO, true, true, true, true, false},
        // Lit and blended, but without the texture bit: BASEMAP is never bound.
        {"diff-tex-alpha", true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, true, true, false, true},
        {"sprite", false, GL_ONE, GL_ZERO, false, false, false, true, false},
        {"sprite-alpha", true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, false, false, false, true, false},
        {"sprite-straightalpha", true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, false, false, true, false},
        {"sprite-plain", false, GL_ONE, GL_ZERO, false, false, false, false, true},
        {"sprite-alphaplain", true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, false, false, false, true},
        {"lines-debug", false, GL_ONE, GL_ZERO, false, true, false, false, true},
    };
    // The table has all 12 templates; a different count stops the test before the loop.
    ASSERT_EQ(12, device->getTemplates().size());
    for (const Case& c : cases)
    {
        lang::Ptr<gr::Shader> shader = pass(c.name);
        EXPECT_EQ(c.blend, enabled(GL_BLEND)) << c.name;
        if (c.blend)
        {
            EXPECT_EQ(static_cast<GLint>(c.source), gr::GL1_State::getInteger(GL_BLEND_SRC)) << c.name;
            EXPECT_EQ(static_cast<GLint>(c.destination), gr::GL1_State::getInteger(GL_BLEND_DST)) << c.name;
        }
        EXPECT_EQ(c.depth, enabled(GL_DEPTH_TEST)) << c.name;
        // The depth write mask must follow the depth test: on together or off together.
        EXPECT_EQ(c.depth, gr::GL1_State::getInteger(GL_DEPTH_WRITEMASK) != 0) << c.name;
        EXPECT_EQ(c.cull, enabled(GL_CULL_FACE)) << c.name;
        EXPECT_EQ(c.lighting, enabled(GL_LIGHTING)) << c.name;
        EXPECT_EQ(c.colourMaterial, enabled(GL_COLOR_MATERIAL)) << c.name;
        EXPECT_FALSE(enabled(GL_DITHER)) << c.name;
        EXPECT_TRUE(enabled(GL_NORMALIZE)) << c.name;
        // Unit 0 is made active to read its texture enable and binding.
        glActiveTexture(GL_TEXTURE0);
        EXPECT_EQ(c.texturing, enabled(GL_TEXTURE_2D)) << c.name;
        // A template without texturing must leave unit 0 unbound, so the expected name is 0.
        EXPECT_EQ(c.texturing ? static_cast<GLint>(nameOf(texture)) : 0,
                  gr::GL1_State::getInteger(GL_TEXTURE_BINDING_2D))
            << c.name;
        // Goes back to the unit that GL1_State records as active, so that its record matches
        // OpenGL again.
        glActiveTexture(GL_TEXTURE0 + gr::GL1_State::activeTextureUnit());
        shader->endPass();
        shader->end();
    }
}

TEST_F(GL1ShaderTest, APassSetsTheCurrentColourFromDiffuseAndAlphaFactor)
{
    struct Case
    {
        const char* name;
        math::float4 diffuse;
        float alphaFactor;
        float expected[4];
    } cases[] = {
        // Premultiplied blending puts the factor into every channel.
        {"sprite-alpha", math::float4(0, 0, 0, 0), 0.5f, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"sprite-straightalpha", math::float4(0, 0, 0, 0), 0.5f, {1, 1, 1, 0.5f}},
        {"sprite-plain", math::float4(1, 0, 0, 1), 0.25f, {1, 0, 0, 0.25f}},
    };
    for (const Case& c : cases)
    {
        lang::Ptr<gr::Shader> shader = pass(c.name,
                                            [&](gr::Shader& s)
                                            {
                                                s.setVector("DIFFUSEC", c.diffuse);
                                                s.setFloat("ALPHA_FACTOR", c.alphaFactor);
                                            });
        // The current colour is read while the pass is open: sprite-straightalpha gives white with
        // the factor as alpha, sprite-plain multiplies the diffuse alpha 1 by 0.25.
        const std::vector<float> colour = floats(GL_CURRENT_COLOR, 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(c.expected[i], colour[i]) << c.name << " channel " << i;
        shader->end();
    }
}

TEST_F(GL1ShaderTest, ScaleBiasScalesThenOffsetsTheModelView)
{
    lang::Ptr<gr::Shader> shader =
        pass("sprite", [](gr::Shader& s) { s.setVector("SCALEBIAS", math::float4(2, 3, 4, 5)); });
    // SCALEBIAS (2, 3, 4, 5) scales x, y and z by 2 and offsets them by (3, 4, 5).
    const std::vector<float> m = floats(GL_MODELVIEW_MATRIX, 16);
    // Column-major: the scale on the diagonal, the offset in the last column.
    const float expected[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 3, 4, 5, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected[i], m[i]) << i;
    shader->end();
}

TEST_F(GL1ShaderTest, TheSecondMapGivesOnlyItsAlpha)
{
    lang::Ptr<gr::Texture> second = device->createTexture(4, 4, 0, gr::SurfaceFormat::A8R8G8B8, 0, 0);
    lang::Ptr<gr::Shader> shader = pass("unlit-tex", [&](gr::Shader& s) { s.setTexture("BASEMAP1", second.get()); });
    // The second map's texture environment is read on unit 1.
    glActiveTexture(GL_TEXTURE1);
    GLint mode = 0, rgb = 0, source = 0, operand = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_RGB, &rgb);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_SOURCE0_RGB, &source);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_OPERAND0_RGB, &operand);
    // Combine with REPLACE of the previous colour passes unit 0's RGB through unchanged.
    EXPECT_EQ(GL_COMBINE, mode);
    EXPECT_EQ(GL_REPLACE, rgb);
    EXPECT_EQ(GL_PREVIOUS, source);
    EXPECT_EQ(GL_SRC_COLOR, operand);
    EXPECT_TRUE(enabled(GL_TEXTURE_2D));
    EXPECT_EQ(static_cast<GLint>(nameOf(second)), gr::GL1_State::getInteger(GL_TEXTURE_BINDING_2D));
    glActiveTexture(GL_TEXTURE0 + gr::GL1_State::activeTextureUnit());
    shader->end();
}

TEST_F(GL1ShaderTest, CopiesShareTheirTemplatesSortModeAndTheLightIsOne)
{
    lang::Ptr<gr::Shader> a = device->createShader("diff-plain", 0);
    lang::Ptr<gr::Shader> b = device->createShader("diff-plain", 0);
    lang::Ptr<gr::Shader> other = device->createShader("diff-tex", 0);
    // a and b come from one template, so b sees a's sort mode, while the diff-tex shader keeps
    // SORT_NONE.
    a->setSortMode(gr::Shader::SORT_BACKTOFRONT);
    EXPECT_EQ(gr::Shader::SORT_BACKTOFRONT, b->getSortMode());
    EXPECT_EQ(gr::Shader::SORT_NONE, other->getSortMode());
    // Set back so that the shared template is not left sorting for the shaders made below.
    a->setSortMode(gr::Shader::SORT_NONE);

    // CAMERAP reaches the device only while the sort mode is set.
    other->setVector(gr::Shader::PT_CAMERAP, math::float4(1, 2, 3, 1));
    EXPECT_EQ(0.0f, device->getCameraPosition().x);
    // With a sort mode set, the same CAMERAP now reaches the device.
    other->setSortMode(gr::Shader::SORT_FRONTTOBACK);
    other->setVector(gr::Shader::PT_CAMERAP, math::float4(1, 2, 3, 1));
    EXPECT_EQ(1.0f, device->getCameraPosition().x);
    other->setSortMode(gr::Shader::SORT_NONE);

    lang::Ptr<gr::Shader> lit = pass("diff-plain",
                                     [](gr::Shader& s)
                                     {
                                         s.setVector(gr::Shader::PT_LIGHTP0, math::float4(9, 9, 9, 1));
                                         // w = 0 in the position given to GL_LIGHT0 makes the
                                         // light directional.
                                         s.setVector(gr::Shader::PT_LIGHTP3, math::float4(0, 1, 2, 0));
                                     });
    std::vector<float> position(4);
    glGetLightfv(GL_LIGHT0, GL_POSITION, position.data());
    // GL_LIGHT0 takes LIGHTP3's value, not LIGHTP0's.
    EXPECT_EQ(std::vector<float>({0, 1, 2, 0}), position);
    EXPECT_TRUE(enabled(GL_LIGHT0));
    lit->end();
}

TEST_F(GL1ShaderTest, ShadersAreFoundByTheirExactBaseName)
{
    // The directory and the ".fx" ending are dropped, leaving the base name "sprite-alpha".
    lang::Ptr<gr::Shader> shader = device->createShader("dir/sprite-alpha.fx", 0);
    EXPECT_EQ("sprite-alpha", std::string(shader->getName().c_str()));
    EXPECT_EQ(gr::GL1_Shader_Default::TEXTURING | gr::GL1_Shader_Default::NO_DEPTH | gr::GL1_Shader_Default::NO_CULLING,
              static_cast<gr::GL1_Shader_Default*>(shader.get())->getFlags());
    // Names are matched with case, so "Sprite-Alpha" fails; the message repeats the name as given.
    EXPECT_EQ("Shader template Sprite-Alpha not found",
              graphicsFailure([&] { device->createShader("Sprite-Alpha", 0); }));
    // "glow" is not a template, and the message keeps the whole path given.
    EXPECT_EQ("Shader template fx/glow.fx not found", graphicsFailure([&] { device->createShader("fx/glow.fx", 0); }));
}

TEST_F(GL1ShaderTest, ATextureReleasedWhileSetIsKeptUntilReplaced)
{
    lang::Ptr<gr::Shader> shader = device->createShader("unlit-tex", 0);
    {
        // held is released at the end of this block while the shader still has it set.
        lang::Ptr<gr::Texture> held = device->createTexture(4, 4, 0, gr::SurfaceFormat::A8R8G8B8, 0, 0);
        shader->setTexture("BASEMAP", held.get());
    }
    shader->begin();
    shader->beginPass(0);
    glActiveTexture(GL_TEXTURE0);
    // A nonzero binding shows that the shader kept the released texture alive for the pass.
    EXPECT_NE(0, gr::GL1_State::getInteger(GL_TEXTURE_BINDING_2D));
    glActiveTexture(GL_TEXTURE0 + gr::GL1_State::activeTextureUnit());
    shader->end();
    // Setting null lets the shader let go of the texture.
    shader->setTexture("BASEMAP", nullptr);
}
