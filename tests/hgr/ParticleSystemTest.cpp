// Particle systems on a fake device: loading with its folders, the frame
// table, the start state, render and the quads of the three layouts.
#include "DescriptionFiles.h"
#include "support/DebugCapture.h"
#include "support/FakeRenderDevice.h"

#include <gr/VertexFormat.h>
#include <hgr/Camera.h>
#include <hgr/DefaultResourceManager.h>
#include <hgr/Globals.h>
#include <hgr/ParticleSystem.h>
#include <hgr/ParticleSystemDescription.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace
{

using test::FakePrimitive;
using test::FakeRenderDevice;
// Builds real hgr::ParticleSystem objects on a FakeRenderDevice and checks what the device
// records: texture and shader names loaded, primitives created or pooled, vertex data and the log
// of shader calls. The fixture's load writes the base description with KeyChanges applied to
// fx/fountain.txt in a TempDir and constructs the system with the fixture's device and
// DefaultResourceManager. addParticle puts particles straight into the first emission, so
// buildQuads and render can be checked without running the simulation. The renderer type passed to
// buildQuads selects the layout: indexed 16-bit quads in view space for RENDERER_N3D, a pooled
// six-vertex layout in normalised coordinates for OpenGL ES 2.0, and pixel positions for DirectX.
typedef hgr::ParticleSystem::Particle Particle;

// Logged by render on renderer types without a particle path; the tests expect it once for each
// render call.
const char* const NOT_IMPLEMENTED =
    "Particle systems used but ParticleSystem::render() not implemented on this platform!\n";

// Each test gets its own TempDir, fake device and resource manager. The manager is built on the
// device, so a test that changes the device's texture size replaces the manager too.
class ParticleSystemTest : public testing::Test
{
protected:
    TempDir dir;
    lang::Ptr<FakeRenderDevice> device = new FakeRenderDevice;
    lang::Ptr<hgr::DefaultResourceManager> manager = new hgr::DefaultResourceManager(device.get());

    // With the default empty folders, the texture and shader are looked up beside the description
    // in fx, as the first test shows.
    lang::Ptr<hgr::ParticleSystem> load(const hgrtest::KeyChanges& changes, const char* texturePath = "",
                                        const char* shaderPath = "")
    {
        // Creates fx so that the description sits in a folder of its own, against which the
        // texture and shader names are resolved.
        std::filesystem::create_directories(dir.file("fx"));
        const std::string path = dir.write("fx/fountain.txt", hgrtest::describe(changes));
        return new hgr::ParticleSystem(device.get(), path.c_str(), manager.get(), texturePath, shaderPath);
    }

    // One emission with one particle of the given fields at a view-space
    // position (the camera is the identity).
    static Particle& addParticle(hgr::ParticleSystem& system, const math::float3& position, float size)
    {
        // Reuses emission 0 when it exists, so repeated calls put every particle into one emission
        // and therefore into consecutive quads.
        hgr::ParticleSystem::Emission* emission =
            system.getEmissionCount() > 0 ? &system.getEmission(0) : system.addEmission();
        Particle* p = emission->addParticle();
        p->position = position;
        p->size = size;
        return *p;
    }
};

TEST_F(ParticleSystemTest, LoadsTextureAndShaderBesideTheDescription)
{
    lang::Ptr<hgr::ParticleSystem> system = load({});
    const hgr::ParticleSystem::Description& d = system->getDescription();
    ASSERT_NE(nullptr, d.texture.get());
    EXPECT_EQ(dir.file("fx/spark.png"), toStd(d.texture->getName()));
    ASSERT_NE(nullptr, d.shader.get());
    EXPECT_EQ(dir.file("fx/particle.fx"), toStd(d.shader->getName()));
    // Loading also sets the texture as the shader's base map.
    EXPECT_EQ(d.texture.get(), device->lastShader->baseMap);
    EXPECT_EQ(0x91, system->getFlags());
    // The system takes the description's full path as its name.
    EXPECT_EQ(dir.file("fx/fountain.txt"), toStd(system->getName()));

    lang::Array<gr::Shader*> shaders;
    // The system's single shader is the only one collected.
    system->collectShaders(shaders);
    ASSERT_EQ(1, shaders.size());
    EXPECT_EQ(d.shader.get(), shaders[0]);
}

// A 300-character folder is used in full, and a folder given without a trailing slash gets one:
// "shaders" becomes shaders/particle.fx.
TEST_F(ParticleSystemTest, FoldersGivenAreUsedWhole)
{
    const std::string longFolder = "assets/" + std::string(300, 't');
    lang::Ptr<hgr::ParticleSystem> system = load({}, (longFolder + "/").c_str(), "shaders");
    EXPECT_EQ(1, device->textureLoads[longFolder + "/spark.png"]);
    EXPECT_EQ(1, device->shaderLoads["shaders/particle.fx"]);
}

TEST_F(ParticleSystemTest, WithoutAManagerTheDefaultOneLoads)
{
    std::filesystem::create_directories(dir.file("fx"));
    const std::string path = dir.write("fx/fountain.txt", hgrtest::baseDescription());
    // With a null manager the system loads through the global default one. Its holder is released
    // after the check so that it does not keep this test's state for later tests.
    lang::Ptr<hgr::ParticleSystem> system = new hgr::ParticleSystem(device.get(), path.c_str(), nullptr, "tex", "fx");
    EXPECT_EQ(1, device->textureLoads["tex/spark.png"]);
    hgr::Globals::releaseResourceManagerHolder();
}

// n frames form a sqrt(n) x sqrt(n) grid with frameStep 1 / sqrt(n), and frameOffsets holds u, v
// pairs row by row. For 4: step 0.5 and offsets (0, 0), (0.5, 0), (0, 0.5), (0.5, 0.5).
TEST_F(ParticleSystemTest, FrameTable)
{
    const struct
    {
        const char* frames;
        float step;
        std::vector<float> offsets;
    } cases[] = {
        {"1", 1.f, {0, 0}},
        {"4", 0.5f, {0, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0.5f}},
        {"9",
         1 / 3.f,
         {0, 0, 1 / 3.f, 0, 2 / 3.f, 0, 0, 1 / 3.f, 1 / 3.f, 1 / 3.f, 2 / 3.f, 1 / 3.f, 0, 2 / 3.f, 1 / 3.f, 2 / 3.f,
          2 / 3.f, 2 / 3.f}},
    };
    for (const auto& c : cases)
    {
        lang::Ptr<hgr::ParticleSystem> system = load({{"textureframes", c.frames}});
        const hgr::ParticleSystem::Description& d = system->getDescription();
        EXPECT_FLOAT_EQ(c.step, d.frameStep) << c.frames;
        // Two floats per frame, so 9 frames give 18 entries.
        ASSERT_EQ(static_cast<int>(c.offsets.size()), d.frameOffsets.size()) << c.frames;
        for (int i = 0; i < d.frameOffsets.size(); ++i)
            EXPECT_FLOAT_EQ(c.offsets[static_cast<size_t>(i)], d.frameOffsets[i]) << c.frames << " at " << i;
    }
}

// A grid with more frames to a side than the texture has texels is refused
// before its table is built ("" where the system loads).
TEST_F(ParticleSystemTest, FrameCountsTheTextureCannotHoldAreRefused)
{
    // The grid's side must fit the texture's smaller side, one texel per frame at least. On 64 x
    // 64, 4096 = 64 x 64 passes and 4225 = 65 x 65 fails; on 128 x 32, 1024 = 32 x 32 passes and
    // 1089 = 33 x 33 fails. 2147395600 is 46340 squared and is still refused by the same rule.
    const struct
    {
        const char* frames;
        int width, height;
        const char* message;
    } cases[] = {
        {"4096", 64, 64, ""},
        {"4225", 64, 64,
         "Invalid value in \"{file}\": TextureFrames=4225 (a 65 x 65 grid of frames does not fit the 64 x 64 texture)"},
        {"1024", 128, 32, ""},
        {"1089", 128, 32,
         "Invalid value in \"{file}\": TextureFrames=1089 (a 33 x 33 grid of frames does not fit the 128 x 32 "
         "texture)"},
        {"1", 1, 1, ""},
        {"4", 1, 1,
         "Invalid value in \"{file}\": TextureFrames=4 (a 2 x 2 grid of frames does not fit the 1 x 1 texture)"},
        {"2147395600", 64, 64,
         "Invalid value in \"{file}\": TextureFrames=2147395600 (a 46340 x 46340 grid of frames does not fit the 64 "
         "x 64 texture)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frames);
        device->textureWidth = c.width;
        device->textureHeight = c.height;
        // A new manager is made after the size is set, so the texture of this case is requested
        // from the device with that size.
        manager = new hgr::DefaultResourceManager(device.get());
        std::string message;
        try
        {
            lang::Ptr<hgr::ParticleSystem> system = load({{"textureframes", c.frames}});
            // On success the table holds one offset pair per frame.
            EXPECT_EQ(std::atoi(c.frames), system->getDescription().frameOffsets.size() / 2);
        }
        catch (const io::IOException& e)
        {
            message = messageOf(e);
        }
        // message stays empty when loading succeeds, matching the "" cases.
        EXPECT_EQ(hgrtest::naming(c.message, dir.file("fx/fountain.txt")), message);
    }
}

// getUserNormalRotation turns +y onto the normalised user normal: "3 0 0" gives (1, 0, 0), "1 1 0"
// gives (0.7071, 0.7071, 0), and without the key +y stays +y. The stop time is drawn from the base
// RANGE 5 10 and the lifetime is the base CONSTANT 20.
TEST_F(ParticleSystemTest, StartState)
{
    const struct
    {
        const char* normal;
        math::float3 expected;
    } cases[] = {
        {nullptr, math::float3(0, 1, 0)},
        {"0 0 1", math::float3(0, 0, 1)},
        {"3 0 0", math::float3(1, 0, 0)},
        {"0 -2 0", math::float3(0, -1, 0)},
        {"1 1 0", math::float3(0.70710678f, 0.70710678f, 0)},
    };
    for (const auto& c : cases)
    {
        lang::Ptr<hgr::ParticleSystem> system = load({{"particleusernormal", c.normal}});
        const math::float3 turned = system->getUserNormalRotation() * math::float3(0, 1, 0);
        EXPECT_NEAR(c.expected.x, turned.x, 1e-5f) << (c.normal ? c.normal : "default");
        EXPECT_NEAR(c.expected.y, turned.y, 1e-5f) << (c.normal ? c.normal : "default");
        EXPECT_NEAR(c.expected.z, turned.z, 1e-5f) << (c.normal ? c.normal : "default");
        EXPECT_EQ(0, system->getEmissionCount());
        EXPECT_EQ(0.f, system->getTime());
        EXPECT_GE(system->getSystemStopTime(), 5.f);
        EXPECT_LT(system->getSystemStopTime(), 10.f);
        EXPECT_EQ(20.f, system->getSystemLifetime());
    }
}

TEST_F(ParticleSystemTest, PoolsHoldTheLimits)
{
    // With limits of 2 emissions and 3 particles, the pools refuse a third emission and a fourth
    // particle with null.
    lang::Ptr<hgr::ParticleSystem> system = load({{"systemmaxemissions", "2"}, {"emissionmaxparticles", "3"}});
    hgr::ParticleSystem::Emission* first = system->addEmission();
    hgr::ParticleSystem::Emission* second = system->addEmission();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(nullptr, system->addEmission());
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(nullptr, first->addParticle());
    EXPECT_EQ(nullptr, first->addParticle());
    // A freshly added particle has size 0.
    EXPECT_EQ(0.f, first->particles[2].size);
}

TEST_F(ParticleSystemTest, RenderOnTheseDevicesLogsOncePerCall)
{
    // Priority 3 matches the pass passed to render below; a pass of another priority skips the
    // system.
    device->shaderPriority = 3;
    lang::Ptr<hgr::ParticleSystem> system = load({});
    hgr::Camera camera;
    DebugCapture capture;
    // Nothing is active after loading: nothing happens.
    for (int type : {gr::Context::RENDERER_OPENGL_2_0, gr::Context::RENDERER_OPENGL_1_4})
    {
        device->rendererType = type;
        system->render(device.get(), camera, 3);
    }
    // With no particles yet, render on either OpenGL type neither logs nor builds anything.
    EXPECT_EQ("", capture.text());

    addParticle(*system, math::float3(0, 0, 10), 2);
    for (int type : {gr::Context::RENDERER_OPENGL_2_0, gr::Context::RENDERER_OPENGL_1_4})
    {
        capture.clear();
        device->rendererType = type;
        system->render(device.get(), camera, 3);
        system->render(device.get(), camera, 3);
        EXPECT_EQ(std::string(NOT_IMPLEMENTED) + NOT_IMPLEMENTED, capture.text()) << type;
        // Another priority's pass draws nothing of it.
        capture.clear();
        system->render(device.get(), camera, 0);
        EXPECT_EQ("", capture.text());
    }
    // The OpenGL paths only log; they never create a primitive.
    EXPECT_EQ(0, device->createdPrimitives);

    // A kind with a particle path builds quads instead.
    device->rendererType = gr::Context::RENDERER_N3D;
    system->render(device.get(), camera, 3);
    EXPECT_EQ("", capture.text());
    ASSERT_NE(nullptr, device->created.get());
    // N3D builds one primitive and renders it once.
    EXPECT_EQ(1, device->created->renders);
}

// Reads count position entries starting at vertex 0.
std::vector<math::float4> positions(gr::Primitive& primitive, int count)
{
    std::vector<math::float4> out(static_cast<size_t>(count));
    primitive.getVertexData(gr::VertexFormat::DT_POSITION, 0, out.data(), count);
    return out;
}

// Kind 4 truncates positions to whole numbers: tolerance 1 where rounding
// errors of sines and cosines may cross one.
void expectCorners(const std::vector<math::float4>& got, const std::vector<math::float3>& expected,
                   float tolerance = 1e-4f)
{
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_NEAR(expected[i].x, got[i].x, tolerance) << "corner " << i;
        EXPECT_NEAR(expected[i].y, got[i].y, tolerance) << "corner " << i;
        EXPECT_NEAR(expected[i].z, got[i].z, tolerance) << "corner " << i;
    }
}

TEST_F(ParticleSystemTest, IndexedQuadsInViewSpace)
{
    lang::Ptr<hgr::ParticleSystem> system = load({{"textureframes", "4"}});
    hgr::Camera camera;
    Particle& p = addParticle(*system, math::float3(0, 0, 10), 2);
    p.frame = 3;
    system->buildQuads(device.get(), camera, gr::Context::RENDERER_N3D);
    FakePrimitive* primitive = device->created.get();
    ASSERT_NE(nullptr, primitive);
    // The buffer holds systemMaxEmissions x emissionMaxParticles quads, 4 x 50 = 200 from the
    // base, with four vertices and six indices each.
    const int capacity = 4 * 50;
    EXPECT_EQ(4 * capacity, primitive->getVertexCapacity());
    EXPECT_EQ(6 * capacity, primitive->getIndexCapacity());
    EXPECT_EQ(gr::VertexFormat::V3_16, primitive->getVertexFormat().getDataFormat(gr::VertexFormat::DT_POSITION));
    EXPECT_EQ(gr::VertexFormat::V2_16, primitive->getVertexFormat().getDataFormat(gr::VertexFormat::DT_TEX0));
    // Texture coordinates are 16-bit integers scaled by 1/4096, so 4096 stands for 1.0.
    EXPECT_FLOAT_EQ(1 / 4096.f, primitive->getTexCoordScaleBias().x);
    EXPECT_EQ(2, primitive->flags);
    EXPECT_EQ(4, primitive->getEndVertex());
    EXPECT_EQ(6, primitive->getEndIndex());
    EXPECT_EQ(1, primitive->commits);
    // Size 2 gives a half size of 1 around (0, 0, 10): top left, top right, bottom right, bottom
    // left.
    expectCorners(positions(*primitive, 4), {{-1, 1, 10}, {1, 1, 10}, {1, -1, 10}, {-1, -1, 10}});

    // Frame 3 of a 2 x 2 grid: the lower right quarter, in 1/4096 units.
    math::float4 tex[4];
    primitive->getVertexData(gr::VertexFormat::DT_TEX0, 0, tex, 4);
    const float expectedU[4] = {2048, 4096, 4096, 2048};
    const float expectedV[4] = {2048, 2048, 4096, 4096};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expectedU[i], tex[i].x) << i;
        EXPECT_EQ(expectedV[i], tex[i].y) << i;
    }
    int indices[6];
    primitive->getIndices(0, indices, 6);
    // Each quad is two triangles, 0 2 1 and 0 3 2, relative to its first vertex.
    EXPECT_EQ((std::vector<int>{0, 2, 1, 0, 3, 2}), std::vector<int>(indices, indices + 6));
    EXPECT_EQ(primitive->getShader(), system->getDescription().shader.get());
    // With the default camera the world and view matrices are both identity, and one pass is
    // drawn.
    EXPECT_EQ("begin WORLDTM=I VIEWTM=I pass0 endPass end ",
              device->lastShader->calls.substr(device->lastShader->calls.find("begin")));
}

TEST_F(ParticleSystemTest, NearDistanceSkipsAndSecondQuadIndices)
{
    lang::Ptr<hgr::ParticleSystem> system = load({});
    hgr::Camera camera;
    camera.setNearDistance(10);
    addParticle(*system, math::float3(0, 0, 10), 2); // below 10.00001: skipped
    addParticle(*system, math::float3(4, 0, 20), 2); // first quad
    addParticle(*system, math::float3(0, 8, 12), 4); // second quad
    system->buildQuads(device.get(), camera, gr::Context::RENDERER_N3D);
    FakePrimitive* primitive = device->created.get();
    EXPECT_EQ(8, primitive->getEndVertex());
    EXPECT_EQ(12, primitive->getEndIndex());
    // Only two particles pass the near test, so they fill quads 0 and 1. Size 4 at (0, 8, 12)
    // gives a half size of 2: x from -2 to 2 and y from 6 to 10.
    expectCorners(
        positions(*primitive, 8),
        {{3, 1, 20}, {5, 1, 20}, {5, -1, 20}, {3, -1, 20}, {-2, 10, 12}, {2, 10, 12}, {2, 6, 12}, {-2, 6, 12}});
    int indices[6];
    primitive->getIndices(6, indices, 6);
    // The second quad's indices are the first quad's plus 4, its first vertex.
    EXPECT_EQ((std::vector<int>{4, 6, 5, 4, 7, 6}), std::vector<int>(indices, indices + 6));

    // Everything behind the near distance: nothing is drawn, the primitive is reused.
    camera.setNearDistance(100);
    device->lastShader->calls.clear();
    system->buildQuads(device.get(), camera, gr::Context::RENDERER_N3D);
    EXPECT_EQ(1, device->createdPrimitives);
    EXPECT_EQ(0, primitive->getEndVertex());
    EXPECT_EQ(1, primitive->renders);
    // No primitive is created, renders stays at 1 and the shader log stays empty, so an empty
    // build draws nothing.
    EXPECT_EQ("", device->lastShader->calls);
}

TEST_F(ParticleSystemTest, RolledElasticAndWorldUpSprites)
{
    hgr::Camera camera;
    {
        // A roll of 90 degrees turns right onto y and up onto -x.
        lang::Ptr<hgr::ParticleSystem> system = load({});
        // Size 200 gives a half size of 100; the angle is a quarter turn in radians.
        addParticle(*system, math::float3(0, 0, 100), 200).angle = 1.5707963f;
        system->buildQuads(device.get(), camera, gr::Context::RENDERER_N3D);
        expectCorners(positions(*device->created, 4),
                      {{-100, -100, 100}, {-100, 100, 100}, {100, 100, 100}, {100, -100, 100}}, 1);
    }
    {
        // Elastic sprites stretch along the velocity: e x v = (2, 0, 0), across (0, 1, 0).
        lang::Ptr<hgr::ParticleSystem> system = load({{"particlespriteelasticity", "CONSTANT 1"}});
        Particle& p = addParticle(*system, math::float3(0, 0, 10), 2);
        p.elasticity = 0.5f;
        p.velocity = math::float3(4, 0, 0);
        system->buildQuads(device.get(), camera, gr::Context::RENDERER_N3D);
        expectCorners(positions(*device->created, 4), {{-2, 1, 10}, {2, 1, 10}, {2, -1, 10}, {-2, -1, 10}});
    }
    {
        // A camera rolled by 90 degrees about its viewing axis: world-up sprites
        // roll back so that they stay upright in the world.
        lang::Ptr<hgr::ParticleSystem> system = load({{"textureview", "WORLDUP"}});
        math::float4x4 rolled = math::float4x4::identity();
        rolled.m[0][0] = 0;
        rolled.m[1][0] = 1; // camera x axis = world y
        rolled.m[0][1] = -1;
        rolled.m[1][1] = 0; // camera up axis = world -x
        camera.setWorldTransform(rolled);
        addParticle(*system, math::float3(0, 0, 100), 200);
        system->buildQuads(device.get(), camera, gr::Context::RENDERER_N3D);
        // World up seen by this camera is its +x: the sprite's top edge lies there.
        expectCorners(positions(*device->created, 4),
                      {{100, 100, 100}, {100, -100, 100}, {-100, -100, 100}, {-100, 100, 100}}, 1);
    }
}

TEST_F(ParticleSystemTest, UserNormalAlignedSprites)
{
    lang::Ptr<hgr::ParticleSystem> system = load({{"particlealignedtousernormal", "true"}});
    hgr::Camera camera;
    Particle& p = addParticle(*system, math::float3(0, 0, 10), 2);
    // Orientation columns: x stays x, y becomes z, the normal is -y.
    p.orientation = math::float3x3(1, 0, 0, 0, 0, -1, 0, 1, 0);
    system->buildQuads(device.get(), camera, gr::Context::RENDERER_N3D);
    expectCorners(positions(*device->created, 4), {{-1, 0, 11}, {1, 0, 11}, {1, 0, 9}, {-1, 0, 9}});
}

TEST_F(ParticleSystemTest, PooledNormalisedLayout)
{
    lang::Ptr<hgr::ParticleSystem> system = load({});
    hgr::Camera camera;
    Particle& p = addParticle(*system, math::float3(0.5f, 0, 10), 20);
    p.red = 1;
    p.green = 0.5f;
    p.blue = 2; // clamped
    p.alpha = 0.25f;
    // A projection that divides by z: at z 10 the half size 10 is 1 unit of view x.
    device->projection = math::float4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0);
    device->viewport = gr::Rect(0, 0, 200, 100);
    system->buildQuads(device.get(), camera, gr::Context::RENDERER_OPENGL_ES_2_0);
    FakePrimitive* primitive = device->pooled.get();
    ASSERT_NE(nullptr, primitive);
    // This layout draws from the device's pooled primitive and creates none.
    EXPECT_EQ(nullptr, device->created.get());
    EXPECT_EQ(6, primitive->getEndVertex());
    std::vector<math::float4> got(6);
    primitive->getVertexData(gr::VertexFormat::DT_POSITION, 0, got.data(), 6);
    // Centre (0.05, 0); the half size is 1 x 100 pixels: 1 unit across and 2 up.
    const float left = 0.05f - 1, right = 0.05f + 1;
    const std::vector<math::float3> expected = {{left, 2, 1}, {right, 2, 1},  {right, -2, 1},
                                                {left, 2, 1}, {right, -2, 1}, {left, -2, 1}};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(expected[i].x, got[i].x, 1e-5f) << i;
        EXPECT_NEAR(expected[i].y, got[i].y, 1e-5f) << i;
        EXPECT_NEAR(expected[i].z, got[i].z, 1e-5f) << i;
        EXPECT_EQ(1.f, got[i].w) << i;
    }
    void* colours = nullptr;
    int stride = 0;
    primitive->lockVertexStream(gr::VertexFormat::DT_DIFFUSE, &colours, &stride);
    uint32_t colour;
    // From the high byte the packed colour reads alpha 0x3F, blue 0xFF, green 0x7F, red 0xFF: 0.25
    // x 255 and 0.5 x 255 truncate to 63 and 127, and blue 2 clamps to 255.
    std::memcpy(&colour, colours, 4);
    EXPECT_EQ(0x3FFF7FFFu, colour);
    // Only the projection matrix is set in this layout, not the world and view matrices.
    EXPECT_NE(std::string::npos, device->lastShader->calls.find("begin PROJTM=I pass0 endPass end"));
    math::float4 tex[6];
    primitive->getVertexData(gr::VertexFormat::DT_TEX0, 0, tex, 6);
    // Plain float coordinates spanning frame 0 of the base's 2 x 2 grid, 0 to 0.5, rather than the
    // 1/4096 units of the N3D layout.
    const float frameU[6] = {0, 0.5f, 0.5f, 0, 0.5f, 0};
    const float frameV[6] = {0, 0, 0.5f, 0, 0.5f, 0.5f};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(frameU[i], tex[i].x) << i;
        EXPECT_EQ(frameV[i], tex[i].y) << i;
    }

    // A turned drawable swaps the halves: 50 pixels are 1 unit across and 0.5 up.
    device->orientation = 1;
    system->buildQuads(device.get(), camera, gr::Context::RENDERER_OPENGL_ES_2_0);
    primitive->getVertexData(gr::VertexFormat::DT_POSITION, 0, got.data(), 1);
    EXPECT_NEAR(left, got[0].x, 1e-5f);
    EXPECT_NEAR(0.5f, got[0].y, 1e-5f);
}

TEST_F(ParticleSystemTest, PreTransformedPixelLayout)
{
    lang::Ptr<hgr::ParticleSystem> system = load({});
    hgr::Camera camera;
    addParticle(*system, math::float3(0, 0, 2), 4);
    device->projection = math::float4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0);
    device->viewport = gr::Rect(10, 20, 210, 120);
    system->buildQuads(device.get(), camera, gr::Context::RENDERER_DIRECTX);
    FakePrimitive* primitive = device->created.get();
    ASSERT_NE(nullptr, primitive);
    // Pixel positions are drawn without an index buffer, six vertices per quad.
    EXPECT_EQ(0, primitive->getIndexCapacity());
    EXPECT_EQ(6, primitive->getEndVertex());
    std::vector<math::float4> got(6);
    primitive->getVertexData(gr::VertexFormat::DT_POSITIONT, 0, got.data(), 6);
    // Centre at the viewport centre (110, 70); half size 2 / 2 x 100 = 100 pixels; y grows down.
    // Bottom left, bottom right, top right; bottom left, top right, top left.
    const std::vector<math::float3> expected = {{10, 170, 1}, {210, 170, 1}, {210, -30, 1},
                                                {10, 170, 1}, {210, -30, 1}, {10, -30, 1}};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(expected[i].x, got[i].x, 1e-3f) << i;
        EXPECT_NEAR(expected[i].y, got[i].y, 1e-3f) << i;
        EXPECT_NEAR(expected[i].z, got[i].z, 1e-5f) << i;
        // w is 0.5, which is 1 over the particle's z of 2.
        EXPECT_NEAR(0.5f, got[i].w, 1e-6f) << i;
    }
}

} // namespace
