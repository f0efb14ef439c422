// Particle systems on the OpenGL 2.0 device: quads of particle records set
// here, drawn in the normalised layout with a particle effect, land on their
// pixels; render itself logs that this device has no particle drawing.
#include "gr/gl/GLDeviceTest.h"
#include "support/DebugCapture.h"
#include "support/TempDir.h"

#include "../DescriptionFiles.h"

#include <hgr/Camera.h>
#include <hgr/DefaultResourceManager.h>
#include <hgr/ParticleSystem.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

// Positions in normalised device coordinates, the colour's bytes come as
// blue, green, red, alpha.
const char* const VERTEX = "#version 120\n"
                           "attribute vec4 DT_POSITION;\n"
                           "attribute vec2 DT_TEX0;\n"
                           "attribute vec4 DT_DIFFUSE;\n"
                           "uniform mat4 PROJTM;\n"
                           "varying vec2 uv;\n"
                           "varying vec4 colour;\n"
                           "void main()\n"
                           "{\n"
                           "    uv = DT_TEX0;\n"
                           "    colour = DT_DIFFUSE.zyxw;\n"
                           "    gl_Position = PROJTM * DT_POSITION;\n"
                           "}\n";
const char* const FRAGMENT = "#version 120\n"
                             "uniform sampler2D BASEMAP;\n"
                             "varying vec2 uv;\n"
                             "varying vec4 colour;\n"
                             "void main() { gl_FragColor = texture2D(BASEMAP, uv) * colour; }\n";
const char* const EFFECT =
    "technique Default\n{\npass P\n{\nVertexShader = particle.vs ;\nPixelShader = particle.fs ;\n"
    "EnableCulling = FALSE ;\nEnableDepthTest = FALSE ;\n}\n}\n";

// A white 2 x 2 image, 24 bits, rows from the top.
std::string whiteTarga()
{
    std::string file(18, '\0');
    file[2] = 2;
    file[12] = 2;
    file[14] = 2;
    file[16] = 24;
    file[17] = 0x20;
    return file + std::string(12, '\xFF');
}

class ParticleQuadsOnDevice : public GLDeviceTest
{
protected:
    void SetUp() override
    {
        GLDeviceTest::SetUp();
        if (IsSkipped())
            return;
        folder.write("particle.vs", VERTEX);
        folder.write("particle.fs", FRAGMENT);
        folder.write("particle.fx", EFFECT);
        folder.write("white.tga", whiteTarga());
        const std::string path = folder.write(
            "fountain.txt", hgrtest::describe({{"texturename", "white.tga"}, {"shadername", "particle.fx"}}));
        manager = new hgr::DefaultResourceManager(device.get());
        system = manager->getParticleSystem(path.c_str(), "", "");
        device->setViewport(gr::Rect(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT));
        device->setProjectionTransform(math::float4x4::identity());
        device->clear(0xFF000000, true, true, false);
    }

    void TearDown() override
    {
        system = nullptr;
        manager = nullptr;
        GLDeviceTest::TearDown();
    }

    // 0xRRGGBB of the pixel at (x, y) from the window's top-left corner.
    uint32_t rgb(int x, int y) const { return pixel(x, y) >> 8; }

    // A particle in front of a camera at the origin, whose view is the world.
    hgr::ParticleSystem::Particle& add(float x, float y, float size)
    {
        hgr::ParticleSystem::Emission* emission =
            system->getEmissionCount() > 0 ? &system->getEmission(0) : system->addEmission();
        hgr::ParticleSystem::Particle* p = emission->addParticle();
        p->position = math::float3(x, y, 0.5f);
        p->size = size;
        p->alpha = 1;
        return *p;
    }

    TempDir folder;
    lang::Ptr<hgr::DefaultResourceManager> manager;
    lang::Ptr<hgr::ParticleSystem> system;
};

TEST_F(ParticleQuadsOnDevice, QuadsShowAtTheirPixels)
{
    ASSERT_NE(nullptr, system.get());
    hgr::Camera camera;
    camera.setNearDistance(0);
    // Identity projection: the centre (0.5, 0) is pixel (600, 300); half size
    // 0.1 of 400 pixels is 40 pixels each way.
    hgr::ParticleSystem::Particle& red = add(0.5f, 0, 0.2f);
    red.red = 1;
    hgr::ParticleSystem::Particle& green = add(-0.5f, 0.5f, 0.1f);
    green.green = 1;
    system->buildQuads(device.get(), camera, gr::Context::RENDERER_OPENGL_ES_2_0);
    glFinish();

    const struct
    {
        int x, y;
        uint32_t rgb;
    } cases[] = {
        {600, 300, 0xFF0000},
        {562, 262, 0xFF0000},
        {637, 337, 0xFF0000},
        {557, 300, 0x000000},
        {643, 300, 0x000000},
        {600, 257, 0x000000},
        {600, 343, 0x000000},
        // (-0.5, 0.5) is pixel (200, 150), 20 pixels each way.
        {200, 150, 0x00FF00},
        {182, 132, 0x00FF00},
        {200, 127, 0x000000},
        {223, 150, 0x000000},
        {400, 300, 0x000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rgb, rgb(c.x, c.y)) << c.x << ", " << c.y;
}

TEST_F(ParticleQuadsOnDevice, RenderLogsOncePerCallAndDrawsNothing)
{
    ASSERT_NE(nullptr, system.get());
    hgr::Camera camera;
    camera.setNearDistance(0);
    add(0, 0, 1).red = 1;
    const int priority = system->getDescription().shader->getPriority();
    DebugCapture capture;
    system->render(device.get(), camera, priority);
    system->render(device.get(), camera, priority);
    glFinish();
    const std::string line = "Particle systems used but ParticleSystem::render() not implemented on this platform!\n";
    EXPECT_EQ(line + line, capture.text());
    EXPECT_EQ(0x000000u, rgb(400, 300));
}

} // namespace
