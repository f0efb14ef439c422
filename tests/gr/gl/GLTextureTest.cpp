// Textures, images and render targets of the OpenGL 2.0 device: creation
// checks, filters and levels, blits in every table format, loading palette
// files, drawing a generated texture 1:1 and rendering into a target.
#include "GLDeviceTest.h"
#include "img/FixtureFiles.h"

#include <gr/GraphicsException.h>
#include <gr/Image.h>
#include <gr/convertSurface.h>
#include <gr/gl/GL_Texture.h>
#include <io/FileInputStream.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

using gr::GL_State;
using gr::GL_Texture;
using gr::SurfaceFormat;

namespace
{

// Reaches the OpenGL names behind a texture; this is only valid for textures created by this
// OpenGL device.
GL_Texture* gl(const lang::Ptr<gr::Texture>& texture)
{
    return static_cast<GL_Texture*>(texture.get());
}

// Level 0 of a texture as RGBA bytes, rows of the texture's width.
std::vector<uint8_t> texels(const lang::Ptr<gr::Texture>& texture, int level = 0)
{
    // Each level halves both sides, stopping at 1: for example, level 4 of a 16x8 texture is 1x1
    // rather than 1x0.
    const int w = std::max(1, texture->getWidth() >> level);
    const int h = std::max(1, texture->getHeight() >> level);
    std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
    // The texture is bound through GL_State rather than directly, so the record stays in step with
    // OpenGL, and it is unbound again so that later code starts from unit 0 being empty.
    GL_State::bindTexture(0, gl(texture)->getTextureName());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    GL_State::bindTexture(0, 0);
    return bytes;
}

// Reads a filter or other parameter of the texture, binding and unbinding it through GL_State in
// the same way as texels.
int texParameter(const lang::Ptr<gr::Texture>& texture, GLenum name)
{
    GLint value = 0;
    GL_State::bindTexture(0, gl(texture)->getTextureName());
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    GL_State::bindTexture(0, 0);
    return value;
}

// The RGBA bytes a generated pattern has at a texel.
uint32_t patternAt(int x, int y)
{
    // Red is 4x, green 4y, blue 2(x+y), alpha 0xFF. For texel (3, 5) that gives 0x0C1410FF. Within
    // a 64-texel side none of these exceeds 252, so the masks never wrap.
    return (uint32_t((x * 4) & 0xFF) << 24) | (uint32_t((y * 4) & 0xFF) << 16) | (uint32_t((x + y) * 2 & 0xFF) << 8) |
           0xFF;
}

} // namespace

TEST_F(GLDeviceTest, AGeneratedTextureDrawsOneToOne)
{
    const int side = 64;
    // Bytes are laid out R, G, B, A: c = 0 takes the top byte of the pattern, which is red.
    std::vector<uint8_t> rgba(side * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < 4; ++c)
                rgba[4 * (y * side + x) + c] = static_cast<uint8_t>(patternAt(x, y) >> (24 - 8 * c));
    lang::Ptr<gr::Texture> texture = device->createTexture(side, side, 0, SurfaceFormat::A8R8G8B8, 0, 0);
    SurfaceFormat stored;
    // A8R8G8B8 is requested but stored as A8B8G8R8, whose bytes already lie R, G, B, A in memory,
    // so the pattern is blitted in the stored format with a pitch of 64 * 4 = 256 bytes.
    EXPECT_EQ(SurfaceFormat::A8B8G8R8, texture->getFormat(stored).type());
    texture->blit(0, 0, rgba.data(), side * 4, 0, side, side, stored, nullptr, nullptr);

    device->clear(0xFF000000, true, true, false);
    lang::Ptr<gr::GL_Shader_Platform> program = makeProgram(true);
    usePass(*program, texture.get());
    // Pixels 100..163 x 50..113 of the 800 x 600 window, texel centres on pixel centres.
    const float left = 100.0f * 2 / 800 - 1;
    const float right = 164.0f * 2 / 800 - 1;
    const float top = 1 - 50.0f * 2 / 600;
    const float bottom = 1 - 114.0f * 2 / 600;
    drawQuad(left, top, right, bottom);
    int wrong = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (pixel(100 + x, 50 + y) != patternAt(x, y) && wrong++ < 5)
                ADD_FAILURE() << "texel " << x << ", " << y << ": " << std::hex << pixel(100 + x, 50 + y);
    EXPECT_EQ(0, wrong);
    // Pixels just left of the quad and just right of it still hold the cleared black, which reads
    // back as 0x000000FF.
    EXPECT_EQ(0x000000FFu, pixel(99, 50));
    EXPECT_EQ(0x000000FFu, pixel(164, 113));
}

TEST_F(GLDeviceTest, ABlitInEveryTableFormatReadsBackAsItsColours)
{
    // One row of colours in A8R8G8B8, converted into each format for the blit
    // and expected back through the same converter.
    const uint32_t colours[4] = {0xFF102030, 0x80FF8000, 0x00FFFFFF, 0xFF7F3F1F};
    struct Case
    {
        SurfaceFormat::Type format;
        // A 4-bit channel widens in steps of 17 (0xF * 17 = 0xFF), which is where the tolerance of
        // 17 comes from.
        int tolerance; // OpenGL widens short channels its own way
    } cases[] = {
        {SurfaceFormat::R8G8B8, 0},   {SurfaceFormat::B8G8R8, 0},    {SurfaceFormat::A8R8G8B8, 0},
        {SurfaceFormat::A8B8G8R8, 0}, {SurfaceFormat::R5G6B5, 8},    {SurfaceFormat::L8, 0},
        {SurfaceFormat::A8L8, 0},     {SurfaceFormat::R4G4B4A4, 17}, {SurfaceFormat::R5G5B5A1, 8},
    };
    for (const Case& c : cases)
    {
        const SurfaceFormat format(c.format);
        std::vector<uint8_t> source(static_cast<size_t>(gr::surfaceSize(format, 4, 1)));
        // The row is converted into the case's format for the source bytes, then back to A8B8G8R8
        // (R, G, B, A bytes) through the same converter to get the expected texels.
        gr::convertPixels(source.data(), colours, format, SurfaceFormat::A8R8G8B8, SurfaceFormat(), nullptr, 4);
        std::vector<uint8_t> expected(16);
        gr::convertPixels(expected.data(), source.data(), SurfaceFormat::A8B8G8R8, format, SurfaceFormat(), nullptr, 4);
        const bool luminance = c.format == SurfaceFormat::L8 || c.format == SurfaceFormat::A8L8;
        for (int i = 0; i < 4; ++i)
        {
            // Formats without an alpha mask read back with alpha 255, whatever the converter
            // produced.
            if (format.alphaMask() == 0)
                expected[4 * i + 3] = 255;
            // Luminance reads back as red alone.
            if (luminance)
                expected[4 * i + 1] = expected[4 * i + 2] = 0;
        }

        lang::Ptr<gr::Texture> texture = device->createTexture(4, 1, 0, format, 0, 0);
        texture->blit(0, 0, source.data(), 0, 0, 4, 1, format, nullptr, nullptr);
        const std::vector<uint8_t> got = texels(texture);
        for (int i = 0; i < 16; ++i)
        {
            // A one-bit alpha widens to 0x80 here and to 0xFF in OpenGL.
            if (c.format == SurfaceFormat::R5G5B5A1 && i % 4 == 3)
                EXPECT_EQ(expected[i] != 0, got[i] != 0) << format.toString() << " byte " << i;
            else
                EXPECT_NEAR(expected[i], got[i], c.tolerance) << format.toString() << " byte " << i;
        }
    }
}

// Each log line names the file's palette format and the format it is stored as. A P4 file is
// stored without alpha (B8G8R8), while the P8 files are stored as A8B8G8R8.
TEST_F(GLDeviceTest, PaletteFilesShowTheirPaletteColours)
{
    struct Case
    {
        const char* file;
        const char* log;
    } cases[] = {
        {"bmp40_8.bmp", "5x3 P8 (as A8B8G8R8) mips: 0\n"},
        {"bmp40_4.bmp", "9x2 P4 (as B8G8R8) mips: 0\n"},
        {"png_palette8.png", "P8 (as A8B8G8R8) mips: 0\n"},
    };
    for (const Case& c : cases)
    {
        DebugCapture log;
        lang::Ptr<gr::Texture> texture = device->loadTexture(fixture(c.file).c_str());
        EXPECT_NE(std::string::npos, log.text().find(c.log)) << log.text();
        // The texture's name is the path it was loaded from.
        EXPECT_EQ(fixture(c.file), texture->getName().c_str());
        const std::vector<uint8_t> expected = expectedPixels(c.file, "A8R8G8B8");
        const std::vector<uint8_t> got = texels(texture);
        const int width = texture->getWidth();
        // The height comes from the expected bytes. For bmp40_8, 60 bytes / 4 / width 5 gives 3,
        // and the assertion checks that the division was exact.
        const int height = static_cast<int>(expected.size()) / 4 / width;
        ASSERT_EQ(expected.size(), static_cast<size_t>(width) * height * 4) << c.file;
        // Only red, green and blue are compared; alpha is not checked.
        for (size_t i = 0; i < expected.size() / 4; ++i)
        {
            // Expected bytes lie B, G, R, A; the texture reads back R, G, B, A.
            EXPECT_EQ(expected[4 * i + 2], got[4 * i]) << c.file << " texel " << i;
            EXPECT_EQ(expected[4 * i + 1], got[4 * i + 1]) << c.file << " texel " << i;
            EXPECT_EQ(expected[4 * i], got[4 * i + 2]) << c.file << " texel " << i;
        }
    }
}

TEST_F(GLDeviceTest, ImagesRoundTheirTextureUpToPowersOfTwo)
{
    struct Case
    {
        int width, height, textureWidth, textureHeight;
    } cases[] = {
        {300, 200, 512, 256},
        {1, 1, 1, 1},
        {64, 65, 64, 128},
        {0, 3, 1, 4},
    };
    for (const Case& c : cases)
    {
        // The image keeps its requested size, while its texture's rectangle rounds each side up to
        // a power of two: 300 becomes 512, 65 becomes 128, and a side of 0 becomes 1.
        lang::Ptr<gr::Image> image = device->createImage(c.width, c.height, 0, SurfaceFormat::A8R8G8B8, 0);
        EXPECT_EQ(c.width, image->getWidth());
        EXPECT_EQ(c.height, image->getHeight());
        gr::Rect rect;
        EXPECT_EQ(gr::Rect(0, 0, c.textureWidth, c.textureHeight), image->getTexture()->getRect(rect));
    }
}

TEST_F(GLDeviceTest, MipLevelsChooseTheFilterAndTheLevels)
{
    // A 64x64 texture halves to 1 at level 6, so asking for 6 levels gives the full chain and the
    // mipmap minifying filter.
    lang::Ptr<gr::Texture> full = device->createTexture(64, 64, 6, SurfaceFormat::A8R8G8B8, 0, 0);
    EXPECT_EQ(GL_LINEAR_MIPMAP_NEAREST, texParameter(full, GL_TEXTURE_MIN_FILTER));
    EXPECT_EQ(GL_LINEAR, texParameter(full, GL_TEXTURE_MAG_FILTER));
    GL_State::bindTexture(0, gl(full)->getTextureName());
    GLint side = 0;
    // Level 6 is 1 wide and level 3 is 64 >> 3 = 8 wide.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 6, GL_TEXTURE_WIDTH, &side);
    EXPECT_EQ(1, side);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH, &side);
    EXPECT_EQ(8, side);
    GL_State::bindTexture(0, 0);

    // With no extra levels, minification uses plain GL_LINEAR.
    lang::Ptr<gr::Texture> single = device->createTexture(64, 64, 0, SurfaceFormat::A8R8G8B8, 0, 0);
    EXPECT_EQ(GL_LINEAR, texParameter(single, GL_TEXTURE_MIN_FILTER));

    // A level below the top is written where it belongs.
    const uint8_t red[4 * 4 * 4] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255,
                                    255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255,
                                    255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255,
                                    255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    // Level 4 of a 64-wide texture is 4x4. The red block is blitted there with a 16-byte pitch,
    // then read back alone through texels(full, 4).
    full->blit(0, 0, red, 16, 4, 4, 4, SurfaceFormat::A8B8G8R8, nullptr, nullptr);
    EXPECT_EQ((std::vector<uint8_t>(red, red + 64)), texels(full, 4));
}

TEST_F(GLDeviceTest, BadSizesLevelsAndBlitsAreRefused)
{
    // A 16x8 texture with levels 0 to 2: level 2 is 4x2, which is why a 4x3 blit to that level is
    // refused.
    lang::Ptr<gr::Texture> texture = device->createTexture(16, 8, 2, SurfaceFormat::A8R8G8B8, 0, 0);
    const uint8_t pixels[64 * 4] = {};
    struct Case
    {
        std::function<void()> body;
        const char* message;
    } cases[] = {
        {[&] { lang::Ptr<gr::Texture> t = device->createTexture(-1, 4, 0, SurfaceFormat::A8R8G8B8, 0, 0); },
         "Invalid texture size -1x4"},
        {[&] { lang::Ptr<gr::Texture> t = device->createTexture(16, 16, 5, SurfaceFormat::A8R8G8B8, 0, 0); },
         "Mip level 5 is outside 0 to 4 for a 16x16 texture"},
        {[&] { lang::Ptr<gr::Texture> t = device->createTexture(16, 16, -1, SurfaceFormat::A8R8G8B8, 0, 0); },
         "Mip level -1 is outside 0 to 4 for a 16x16 texture"},
        {[&] { lang::Ptr<gr::Texture> t = device->createTexture(4, 4, 0, SurfaceFormat::DXT1, 0, 0); },
         "Texture format DXT1 is not supported"},
        {[&] { texture->blit(0, 0, pixels, 0, 3, 1, 1, SurfaceFormat::A8B8G8R8, nullptr, nullptr); },
         "Blit to mip level 3 of a texture with levels 0 to 2"},
        {[&] { texture->blit(10, 0, pixels, 0, 0, 8, 1, SurfaceFormat::A8B8G8R8, nullptr, nullptr); },
         "Blit of 8x1 at (10, 0) is outside level 0 of 16x8"},
        {[&] { texture->blit(0, 0, pixels, 0, 2, 4, 3, SurfaceFormat::A8B8G8R8, nullptr, nullptr); },
         "Blit of 4x3 at (0, 0) is outside level 2 of 4x2"},
        {[&] { texture->blit(0, 0, pixels, 0, 0, -1, 1, SurfaceFormat::A8B8G8R8, nullptr, nullptr); },
         "Blit of -1x1 at (0, 0) is outside level 0 of 16x8"},
        {[&] { texture->blit(0, 0, pixels, 0, 0, 1, 1, SurfaceFormat::R16F, nullptr, nullptr); },
         "Blit from unsupported format R16F"},
        {[&] { device->setRenderTarget(texture.get()); },
         "Only a render-target texture can be bound as the render target"},
    };
    // Each message is compared whole, not just by its prefix.
    for (const Case& c : cases)
        EXPECT_EQ(c.message, graphicsFailure(c.body));

    // A side of 0 gets one texel.
    lang::Ptr<gr::Texture> empty = device->createTexture(0, 0, 0, SurfaceFormat::A8R8G8B8, 0, 0);
    EXPECT_EQ(1, empty->getWidth());
    EXPECT_EQ(1, empty->getHeight());
}

TEST_F(GLDeviceTest, DestroyingATextureEmptiesEveryUnit)
{
    lang::Ptr<gr::Texture> texture = device->createTexture(4, 4, 0, SurfaceFormat::A8R8G8B8, 0, 0);
    lang::Ptr<gr::Texture> other = device->createTexture(4, 4, 0, SurfaceFormat::A8R8G8B8, 0, 0);
    // Even units get the texture and odd units the other one. After the release, all eight units
    // are expected empty, including those that held the other texture, both in GL_State's record
    // and in OpenGL itself.
    for (int unit = 0; unit < 8; ++unit)
        GL_State::bindTexture(unit, (unit % 2 ? gl(other) : gl(texture))->getTextureName());
    texture = nullptr;
    for (int unit = 0; unit < 8; ++unit)
    {
        EXPECT_EQ(0u, GL_State::boundTexture(unit)) << unit;
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(0, bound) << unit;
    }
    // The loop changed OpenGL's active unit behind GL_State's back, so it is restored to the unit
    // the record holds.
    glActiveTexture(GL_TEXTURE0 + GL_State::activeTextureUnit());
    // Only the other texture is left on the device's list.
    EXPECT_EQ(1, device->getTextures().size());
}

TEST_F(GLDeviceTest, RenderTargets)
{
    struct Case
    {
        int usage;
        bool follows;
    } cases[] = {{0x08, true}, {0x10, false}, {0x18, false}};
    for (const Case& c : cases)
    {
        // Creation clears the whole target, whatever the scissor says.
        device->setScissor(gr::Rect(0, 0, 1, 1));
        lang::Ptr<gr::Texture> target = device->createTexture(8, 4, 0, SurfaceFormat::A8R8G8B8, 0, c.usage);
        EXPECT_EQ(c.follows, gl(target)->followsOrientation()) << c.usage;
        const std::vector<uint8_t> got = texels(target);
        for (size_t i = 0; i < got.size(); i += 4)
            ASSERT_EQ((std::vector<uint8_t>{255, 0, 255, 0}),
                      std::vector<uint8_t>(got.begin() + i, got.begin() + i + 4))
                << "usage " << c.usage << " texel " << i / 4;
    }

    lang::Ptr<gr::Texture> target = device->createTexture(64, 32, 0, SurfaceFormat::A8R8G8B8, 0, 0x10);
    // Binding a target switches to its framebuffer and sets the viewport to the target's 64x32.
    device->setRenderTarget(target.get());
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLint>(gl(target)->getFramebuffer()), bound);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::vector<int>{0, 0, 64, 32}), std::vector<int>(viewport, viewport + 4));

    // Making another target keeps the bound one bound.
    lang::Ptr<gr::Texture> second = device->createTexture(8, 8, 0, SurfaceFormat::A8R8G8B8, 0, 0x08);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLint>(gl(target)->getFramebuffer()), bound);

    // An unrotated target keeps the projection as given, whatever the orientation.
    device->setOrientation(1);
    device->setRenderTarget(target.get());
    math::float4x4 m = math::float4x4::identity();
    m.m[1][3] = 2.0f;
    device->setProjectionTransform(m);
    EXPECT_EQ(m, device->getProjectionTransform());
    device->setOrientation(0);

    // Content drawn into the target lands in its texture, bottom row first.
    gr::RenderState& rs = device->getRenderState();
    // The clip covers the top 16 of the 32 rows. OpenGL rows start at the bottom, so the green
    // lands in the texture's last rows. The first texel of row 31 (offset 31 * 64 * 4) is green,
    // while texel 0 keeps its creation colour.
    rs.clipLeft = 0;
    rs.clipTop = 0;
    rs.clipRight = 64;
    rs.clipBottom = 16;
    device->clear(0xFF00FF00, true, true, false);
    // Unbinding the target returns drawing to the window's framebuffer 0.
    device->setRenderTarget(nullptr);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(0, bound);
    const std::vector<uint8_t> got = texels(target);
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}),
              std::vector<uint8_t>(got.begin() + 31 * 64 * 4, got.begin() + 31 * 64 * 4 + 4));
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 255, 0}), std::vector<uint8_t>(got.begin(), got.begin() + 4));
}

BRIX_GL_COUNTER(EnableVertexAttribArray, void, (GLuint index), (index));

TEST_F(GLDeviceTest, PrimitivesFeedOnlyTheAttributesTheProgramUses)
{
    lang::Ptr<gr::GL_Shader_Platform> program = linkProgram(
        "#version 120\nattribute vec3 DT_POSITION;\nvoid main() { gl_Position = vec4(DT_POSITION, 1.0); }\n",
        "#version 120\nvoid main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }\n");
    EXPECT_NE(-1, program->getAttributeLocation(gr::VertexFormat::DT_POSITION));
    EXPECT_EQ(-1, program->getAttributeLocation(gr::VertexFormat::DT_DIFFUSE));
    EXPECT_EQ(-1, program->getAttributeLocation(gr::VertexFormat::DT_NORMAL));
    device->clear(0xFF000000, true, true, false);
    usePass(*program);
    EnableVertexAttribArrayCounter enables;
    // Half-float positions are widened before they are fed.
    gr::VertexFormat format;
    // Diffuse is in the format, but the program reads only DT_POSITION, so a single attribute
    // array is enabled.
    format.addPosition(gr::VertexFormat::V3_16F).addDiffuse(gr::VertexFormat::V4_8);
    lang::Ptr<gr::Primitive> quad = device->createPrimitive(gr::Primitive::PRIM_TRIANGLELIST, format, 3, 3, 0);
    const float positions[9] = {-1, 1, 0, 0, 1, 0, -1, 0, 0};
    // Positions are given as 32-bit floats and stored in the format's half-float slot.
    quad->setVertexData(gr::VertexFormat::DT_POSITION, 0, positions, gr::VertexFormat::V3_32, 3);
    const int indices[3] = {0, 1, 2};
    quad->setIndices32(0, indices, 3);
    quad->render();
    EXPECT_EQ(1, EnableVertexAttribArrayCounter::calls());
    // The triangle fills the top-left quadrant beneath the line y = x + 1 in device coordinates.
    // Pixel (20, 20) is blue (0x0000FFFF), while (380, 280) lies just outside, since x + 1 = 0.95
    // is above y = 0.067 there.
    EXPECT_EQ(0x0000FFFFu, pixel(20, 20));
    EXPECT_EQ(0x000000FFu, pixel(380, 280));
    EXPECT_EQ(0x000000FFu, pixel(500, 400));
}
