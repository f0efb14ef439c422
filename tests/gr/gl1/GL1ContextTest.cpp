// The OpenGL 1.x device itself: its refusal under an old driver, the state
// record (one call per real change, seeded from the context), the slots that
// differ from the OpenGL 2.0 device, texture formats, and primitives from
// client memory and from buffer objects.
#include "GL1DeviceTest.h"

#include "support/DebugCapture.h"
#include "support/DriverRefusal.h"

#include <gr/Image.h>
#include <gr/Shader.h>
#include <gr/gl1/GL1_Primitive.h>
#include <gr/gl1/GL1_State.h>
#include <gr/glcommon/GL_TextureBase.h>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <map>

namespace
{

// glEnable is OpenGL 1.1, not one of GLEW's pointers: the test program's own
// definition counts each call and passes it on.
std::map<GLenum, int>& enableCalls()
{
    // A function-local static exists on the first glEnable that reaches it, whenever that call
    // happens. The map keeps a separate count for each capability.
    static std::map<GLenum, int> calls;
    return calls;
}

} // namespace

#ifndef _WIN32
// Defining glEnable in the program puts it ahead of the library's version. dlsym with RTLD_NEXT
// finds the next definition once, and each call is counted before being passed on. This is not
// built on Windows.
extern "C" void GLAPIENTRY glEnable(GLenum capability)
{
    using Enable = void(GLAPIENTRY*)(GLenum);
    static Enable real = reinterpret_cast<Enable>(dlsym(RTLD_NEXT, "glEnable"));
    ++enableCalls()[capability];
    real(capability);
}
#endif

TEST(GL1DriverRefusal, TheDriverRefusesTheDevice)
{
    // OpenGL 1.2 is refused, and 1.3 is the first version the device accepts.
    expectReports(
        {
            {"1.2", nullptr, "refusal: OpenGL 1.3 is not supported; window reusable: yes"},
            // The oldest OpenGL the device takes.
            {"1.3", nullptr, "refusal: none; window reusable: yes"},
        },
        [](platform::SdlWindow& window) { lang::Ptr<gr::GL1_Context> device = gr::GL1_createContext(window, 0); });
}

TEST_F(GL1DeviceTest, TheRecordSendsOnlyChanges)
{
    enableCalls().clear();
    // The second enable of an already-enabled capability reaches no glEnable, so the count stays
    // at 1.
    gr::gl1Enable(GL_BLEND);
    gr::gl1Enable(GL_BLEND);
    EXPECT_EQ(1, enableCalls()[GL_BLEND]);
    // Dithering starts enabled in OpenGL: the record knows, so the pass's
    // disable reaches it.
    lang::Ptr<gr::Shader> shader = device->createShader("sprite", 0);
    shader->begin();
    shader->beginPass(0);
    // glIsEnabled asks OpenGL directly, so this checks that the pass's disable was actually issued
    // rather than skipped by the record.
    EXPECT_FALSE(glIsEnabled(GL_DITHER));
    shader->end();

    // Texturing is recorded per unit.
    gr::GL1_State::setActiveTexture(1);
    // Enabling on unit 1 leaves unit 0 recorded as off. The disable and the return to unit 0
    // restore the state for later code.
    gr::gl1Enable(GL_TEXTURE_2D);
    gr::GL1_State::setActiveTexture(0);
    EXPECT_FALSE(gr::GL1_State::isEnabled(GL_TEXTURE_2D));
    gr::GL1_State::setActiveTexture(1);
    EXPECT_TRUE(gr::GL1_State::isEnabled(GL_TEXTURE_2D));
    gr::gl1Disable(GL_TEXTURE_2D);
    gr::GL1_State::setActiveTexture(0);
}

TEST_F(GL1DeviceTest, ASecondDeviceStartsFromItsOwnContext)
{
    lang::Ptr<gr::Image> red = makeImage(2, 2, std::vector<uint32_t>(4, 0xFFFF0000));
    red->drawScaled(device.get(), 0, 0, 0, 0, 2, 2, 2, 2);
    device->flushBatch();
    red = nullptr;
    device = nullptr;
    // Releasing the device empties the record's capabilities, so a new device seeds them from its
    // own context instead of inheritance from the old one.
    EXPECT_EQ(0, gr::GL1_State::cache().capabilities.size());
    device = gr::GL1_createContext(window(), 0);
    device->clear(0xFF000000, true, false, false);
    lang::Ptr<gr::Image> green = makeImage(2, 2, std::vector<uint32_t>(4, 0xFF00FF00));
    green->drawScaled(device.get(), 0, 0, 0, 0, 2, 2, 2, 2);
    device->flushBatch();
    EXPECT_EQ(0x00FF00FFu, pixel(0, 0));
    // The green image must show even though the previous device left its state behind, and front
    // faces are clockwise after creation.
    EXPECT_EQ(GL_CW, gr::GL1_State::getInteger(GL_FRONT_FACE));
}

TEST_F(GL1DeviceTest, TheSlotsThatDifferFromTheOpenGL2Device)
{
    EXPECT_EQ(gr::Context::RENDERER_OPENGL_1_4, device->getRendererType());

    // Formats OpenGL keeps red first.
    lang::Ptr<gr::Texture> rgb = device->createTexture(4, 4, 0, gr::SurfaceFormat::R8G8B8, 0, 0);
    gr::SurfaceFormat format;
    EXPECT_EQ(gr::SurfaceFormat::B8G8R8, rgb->getFormat(format).type());

    // Pooled primitives round up to 32 and keep their vertices in memory.
    gr::VertexFormat vf;
    vf.addPosition(gr::VertexFormat::V3_32);
    // Pooled capacities round up to a multiple of 32: 10 becomes 32 and 40 becomes 64. A request
    // for 20 returns the same primitive as the request for 10.
    gr::Primitive* small = device->getPooledPrimitive(gr::Primitive::PRIM_TRIANGLELIST, vf, 10, 0);
    gr::Primitive* large = device->getPooledPrimitive(gr::Primitive::PRIM_TRIANGLELIST, vf, 40, 0);
    EXPECT_EQ(32, small->getVertexCapacity());
    EXPECT_EQ(64, large->getVertexCapacity());
    EXPECT_EQ(small, device->getPooledPrimitive(gr::Primitive::PRIM_TRIANGLELIST, vf, 20, 0));
    EXPECT_FALSE(static_cast<gr::GL1_Primitive*>(small)->usesBufferObjects());

    // Circles draw nothing.
    device->drawCircle(0xFFFFFFFF, 100, 100, 50, 3);
    device->fillCircle(0xFFFFFFFF, 100, 100, 50);
    EXPECT_TRUE(device->getBatch().isEmpty());

    // After a depth clear, depth writes stay off until a pass.
    device->clear(0xFF000000, true, true, false);
    // A depth clear leaves the depth write mask at 0.
    EXPECT_EQ(0, gr::GL1_State::getInteger(GL_DEPTH_WRITEMASK));

    // Releasing and resuming the context writes exactly these three log lines.
    DebugCapture log;
    device->releaseContext();
    device->resumeContext();
    EXPECT_EQ("Before release:\nAfter release:\nresumeContext\n", log.text());
}

TEST_F(GL1DeviceTest, TheBatchPicksItsShaderAndFlushesOnChanges)
{
    lang::Ptr<gr::Image> opaque = device->createImage(4, 4, 0, gr::SurfaceFormat::R8G8B8, 0);
    gr::GL1_Batch& batch = device->getBatch();
    auto shaderName = [&] { return std::string(batch.getShader()->getName().c_str()); };
    struct Case
    {
        const char* what;
        float alpha;
        uint32_t colour;
        const char* line;
        const char* image;
    } cases[] = {
        {"opaque", 1.0f, 0xFFFFFFFF, "sprite-plain", "sprite"},
        {"translucent colour", 1.0f, 0x80FFFFFF, "sprite-alphaplain", "sprite"},
        {"render-state alpha 0.5", 0.5f, 0xFFFFFFFF, "sprite-alphaplain", "sprite-alpha"},
        // Lines switch on any alpha but 1, images only below 1.
        {"render-state alpha 1.5", 1.5f, 0xFFFFFFFF, "sprite-alphaplain", "sprite"},
    };
    // Lines switch to sprite-alphaplain on a colour alpha below 0xFF or a render-state alpha other
    // than 1. Images switch to sprite-alpha only when the render-state alpha is below 1. The batch
    // is flushed between cases.
    for (const Case& c : cases)
    {
        device->getRenderState().alpha = c.alpha;
        device->drawLine(c.colour, 0, 0, 10, 10, 1);
        EXPECT_EQ(c.line, shaderName()) << c.what;
        opaque->drawScaled(device.get(), 0, 0, 0, 0, 4, 4, 4, 4);
        EXPECT_EQ(c.image, shaderName()) << c.what;
        device->flushBatch();
    }
    device->getRenderState().alpha = 1.0f;

    // Trace from the start count: the two quads add nothing, the line adds 1, and the two
    // rectangles add 2 more, reaching start + 3.
    const int start = batch.getFlushCount();
    opaque->drawScaled(device.get(), 0, 0, 0, 0, 4, 4, 4, 4);
    opaque->drawScaled(device.get(), 10, 0, 0, 0, 4, 4, 4, 4);
    EXPECT_EQ(start, batch.getFlushCount()) << "two quads of one image share a draw";
    device->drawLine(0xFFFFFFFF, 0, 0, 10, 10, 1);
    EXPECT_EQ(start + 1, batch.getFlushCount()) << "a line after quads flushes them";
    device->fillRect(0xFFFFFFFF, 0, 0, 10, 10);
    device->fillRect(0x80FFFFFF, 20, 0, 10, 10);
    EXPECT_EQ(start + 3, batch.getFlushCount()) << "a rectangle of another shader flushes";
    device->flushBatch();
}

TEST_F(GL1DeviceTest, TexturesRefuseWhatTheyCannotHold)
{
    DebugCapture log;
    // A refused format both throws and writes its own debug line.
    EXPECT_EQ("Texture format DXT1 is not supported",
              graphicsFailure([&] { device->createTexture(4, 4, 0, gr::SurfaceFormat::DXT1, 0, 0); }));
    EXPECT_NE(std::string::npos, log.text().find("Trying to create texture with undefined color format: DXT1\n"));

    const int max = gr::GL1_State::getInteger(GL_MAX_TEXTURE_SIZE);
    // The limit is read from the context: a width of twice the maximum is refused with both sizes
    // in the message.
    EXPECT_EQ("Texture is too large: " + std::to_string(2 * max) +
                  "x16, maximum supported size: " + std::to_string(max) + "x" + std::to_string(max),
              graphicsFailure([&] { device->createTexture(2 * max, 16, 0, gr::SurfaceFormat::A8R8G8B8, 0, 0); }));

    // Without frame-buffer objects a render target is refused, not made empty.
    auto saved = __glewGenFramebuffers;
    // Nulling GLEW's pointer makes frame-buffer objects look absent; it is restored straight after
    // the call so later code gets the real entry point.
    __glewGenFramebuffers = nullptr;
    const std::string noTargets =
        graphicsFailure([&] { device->createTexture(16, 16, 0, gr::SurfaceFormat::A8R8G8B8, 0, 8); });
    __glewGenFramebuffers = saved;
    EXPECT_EQ("Render targets need frame buffer objects, which the driver lacks", noTargets);

    struct Case
    {
        int mipLevels;
        GLint minFilter;
    } cases[] = {{8, GL_LINEAR_MIPMAP_NEAREST}, {7, GL_LINEAR}};
    for (const Case& c : cases)
    {
        lang::Ptr<gr::Texture> t = device->createTexture(256, 64, c.mipLevels, gr::SurfaceFormat::A8R8G8B8, 0, 0);
        gr::GL1_State::setActiveTexture(0);
        gr::GL1_State::bindTexture(static_cast<gr::GL_TextureBase*>(t.get())->getTextureName());
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        gr::GL1_State::bindTexture(0);
        EXPECT_EQ(c.minFilter, filter) << c.mipLevels;
    }

    // A 100x60 image gets a texture rounded up to 128x64.
    lang::Ptr<gr::Image> image = device->createImage(100, 60, 0, gr::SurfaceFormat::A8R8G8B8, 0);
    EXPECT_EQ(128, image->getTexture()->getWidth());
    EXPECT_EQ(64, image->getTexture()->getHeight());
}

TEST_F(GL1DeviceTest, ClientArraysAndBufferObjectsDrawTheSame)
{
    BRIX_GL_COUNTER(GenBuffers, void, (GLsizei n, GLuint * b), (n, b)) genBuffers;
    BRIX_GL_COUNTER(GenBuffersARB, void, (GLsizei n, GLuint * b), (n, b)) genBuffersArb;
    gr::VertexFormat vf;
    vf.addPosition(gr::VertexFormat::V3_32).addDiffuse(gr::VertexFormat::V4_8);
    const float positions[9] = {-1, 1, 0, 0, 1, 0, -1, 0, 0};
    const float colours[12] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    const uint16_t indices[3] = {0, 1, 2};
    std::vector<uint32_t> shown[2];
    const int flags[2] = {gr::GL1_Primitive::CLIENT_ARRAYS, 0};
    // CLIENT_ARRAYS makes no buffer objects, while flag 0 makes three, counted across the core and
    // ARB entry points.
    for (int k = 0; k < 2; ++k)
    {
        const int before = GenBuffersCounter::calls() + GenBuffersARBCounter::calls();
        lang::Ptr<gr::Primitive> triangle =
            device->createPrimitive(gr::Primitive::PRIM_TRIANGLELIST, vf, 3, 3, flags[k]);
        triangle->setVertexData(gr::VertexFormat::DT_POSITION, 0, positions, gr::VertexFormat::V3_32, 3);
        // Colours are given as floats from 0 to 255 and converted into the format's 8-bit diffuse
        // slot.
        triangle->setVertexData(gr::VertexFormat::DT_DIFFUSE, 0, colours, gr::VertexFormat::V4_32, 3);
        triangle->setIndices(0, indices, gr::Primitive::INDEX_16, 3);
        triangle->setFlags(2);
        triangle->commit();
        const int made = GenBuffersCounter::calls() + GenBuffersARBCounter::calls() - before;
        EXPECT_EQ(k == 0 ? 0 : 3, made) << "flags " << flags[k];
        device->clear(0xFF000000, true, false, false);
        lang::Ptr<gr::Shader> shader = device->createShader("sprite-plain", 0);
        triangle->setShader(shader.get());
        shader->begin();
        shader->beginPass(0);
        triangle->render();
        shader->endPass();
        shader->end();
        // Every seventh pixel of the top-left 400x300 quarter is sampled, and both ways of feeding
        // must give identical samples.
        for (int y = 0; y < 300; y += 7)
            for (int x = 0; x < 400; x += 7)
                shown[k].push_back(pixel(x, y));
    }
    EXPECT_EQ(shown[0], shown[1]);
    // Pixel (0, 0) lies inside the triangle, so the comparison is not between two black screens.
    EXPECT_NE(0x000000FFu, shown[0][0]);
}
