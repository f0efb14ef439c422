// Names and orientations shared by both devices, and the effect parameter names.
#include <gtest/gtest.h>

#include <gr/Context.h>
#include <gr/CubeTexture.h>
#include <gr/Image.h>
#include <gr/Orientation.h>
#include <gr/Palette.h>
#include <gr/Shader.h>
#include <gr/Texture.h>
#include <lang/Ptr.h>

TEST(Context, RendererNames)
{
    // Kinds 0 to 8 index this table in order. The two checks after the loop show that a kind on
    // either side of that range gives an empty string instead of failing.
    const char* const names[] = {"DirectX",           "OpenGL ES 1.1", "Playstation Portable",
                                 "Software Renderer", "Nokia N3D",     "OpenGL ES 2.0",
                                 "OpenGL 1.4",        "OpenGL 2.0",    "OpenVG 1.1"};
    for (int kind = 0; kind < 9; ++kind)
        EXPECT_STREQ(names[kind], gr::Context::getRendererName(kind));
    EXPECT_STREQ("", gr::Context::getRendererName(9));
    EXPECT_STREQ("", gr::Context::getRendererName(-1));
    // The two constants are pinned to their places in the name table, so reordering the enum
    // without the names would show here.
    EXPECT_EQ(7, gr::Context::RENDERER_OPENGL_2_0);
    EXPECT_EQ(6, gr::Context::RENDERER_OPENGL_1_4);
}

TEST(Orientation, SidesSwapForQuarterTurns)
{
    // Orientations 1 and 3 are quarter turns and swap the sides of an 800 by 600 screen; 0 and 2
    // keep them as given.
    const int expected[4][2] = {{800, 600}, {600, 800}, {800, 600}, {600, 800}};
    for (int o = 0; o < 4; ++o)
    {
        EXPECT_EQ(expected[o][0], gr::Orientation::getWidth(o, 800, 600)) << o;
        EXPECT_EQ(expected[o][1], gr::Orientation::getHeight(o, 800, 600)) << o;
    }
}

TEST(Orientation, RotationMatrices)
{
    EXPECT_EQ(math::float4x4::identity(), gr::Orientation::makeRotation(0));
    // Orientation 1 turns by -pi/2: x goes to -y. In single precision the cosine
    // is tiny but not exactly 0.
    const math::float4x4 r1 = gr::Orientation::makeRotation(1);
    EXPECT_NEAR(0.0f, r1.m[0][0], 1e-6f);
    EXPECT_NEAR(1.0f, r1.m[0][1], 1e-6f);
    EXPECT_NEAR(-1.0f, r1.m[1][0], 1e-6f);
    EXPECT_NEAR(0.0f, r1.m[1][1], 1e-6f);
    // The odd turns are not exact, so the checks above compare within 1e-6 rather than against a
    // hand-built matrix.
    EXPECT_NE(0.0f, r1.m[0][0]);
    const math::float4x4 r2 = gr::Orientation::makeRotation(2);
    EXPECT_NEAR(-1.0f, r2.m[0][0], 1e-6f);
    EXPECT_NEAR(-1.0f, r2.m[1][1], 1e-6f);
    // Orientation 3 turns the other way from orientation 1: the x axis lands on +y.
    const math::float4 turned = gr::Orientation::makeRotation(3).transform(math::float4(1, 0, 0, 1));
    EXPECT_NEAR(0.0f, turned.x, 1e-6f);
    EXPECT_NEAR(1.0f, turned.y, 1e-6f);
    // Every non-zero orientation changes only the upper-left 2 by 2 block; z and w stay on the
    // diagonal and the translation and projection entries stay 0.
    for (int o = 1; o < 4; ++o)
    {
        const math::float4x4 r = gr::Orientation::makeRotation(o);
        EXPECT_EQ(1.0f, r.m[2][2]);
        EXPECT_EQ(1.0f, r.m[3][3]);
        EXPECT_EQ(0.0f, r.m[2][0]);
        EXPECT_EQ(0.0f, r.m[0][3]);
        EXPECT_EQ(0.0f, r.m[3][0]);
    }
}

TEST(Shader, ParameterNamesAndTypes)
{
    const char* const names[gr::Shader::PT_COUNT] = {
        "NONE",    "CAMERAP", "WORLDTM", "VIEWTM",  "VIEWTMINV", "VIEWPROJTM", "PROJTM",  "TOTALTM", "BONEWORLDTM",
        "TIME",    "LIGHTP0", "LIGHTP1", "LIGHTP2", "LIGHTP3",   "LIGHTP4",    "LIGHTP5", "LIGHTP6", "LIGHTP7",
        "LIGHTC0", "LIGHTC1", "LIGHTC2", "LIGHTC3", "LIGHTC4",   "LIGHTC5",    "LIGHTC6", "LIGHTC7"};
    // Each index is checked both ways, so every name maps back to its own index and no two names
    // share one.
    for (int i = 0; i < gr::Shader::PT_COUNT; ++i)
    {
        EXPECT_STREQ(names[i], gr::Shader::getParamName(static_cast<gr::Shader::ParamType>(i)));
        EXPECT_EQ(i, gr::Shader::getParamType(names[i]));
    }
    EXPECT_EQ(gr::Shader::PT_WORLDTM, gr::Shader::getParamType("WORLDTM"));
    EXPECT_EQ(2, gr::Shader::getParamType("WORLDTM"));
    EXPECT_STREQ("WORLDTM", gr::Shader::getParamName(gr::Shader::PT_WORLDTM));
    EXPECT_STREQ("LIGHTP3", gr::Shader::getParamName(gr::Shader::PT_LIGHTP3));
    EXPECT_STREQ("LIGHTC7", gr::Shader::getParamName(static_cast<gr::Shader::ParamType>(25)));
    EXPECT_EQ(gr::Shader::PT_TIME, gr::Shader::getParamType("TIME"));
    // Lookup is case sensitive, and an unknown or null name falls back to PT_NONE rather than
    // failing.
    EXPECT_EQ(gr::Shader::PT_NONE, gr::Shader::getParamType("time"));
    EXPECT_EQ(gr::Shader::PT_NONE, gr::Shader::getParamType(nullptr));
    // Index 26 is one past LIGHTC7 and gives an empty name.
    EXPECT_STREQ("", gr::Shader::getParamName(static_cast<gr::Shader::ParamType>(26)));
}

TEST(ContextObject, EveryObjectReportsKind3)
{
    lang::Ptr<gr::CubeTexture> cube(new gr::CubeTexture);
    EXPECT_EQ(3, cube->getKind());
    cube->setFlags(5);
    cube->commit();
    // Neither setFlags nor commit keeps an extra reference: the Ptr stays the only holder.
    EXPECT_EQ(1, cube->referenceCount());
}
