// What both OpenGL devices do alike, as one suite that each device's test
// program instantiates with its own fixture (a device on the test window,
// pixels read back from it): clearing, the clip rectangle, orientation,
// reading the frame back and capturing it, images at exact pixels,
// translucent sprites blended as premultiplied colour, nearest sampling only
// where the device's pixels are the pixels drawn, the texture of a drawn
// image released with the image, a sorted render of a primitive nobody holds,
// the primitive pool by index capacity, and the counts of the objects a
// device makes.
#ifndef TESTS_GR_BOTHDEVICESSUITE_H
#define TESTS_GR_BOTHDEVICESSUITE_H

#include "img/FixtureFiles.h"
#include "support/ScreenCaptureCheck.h"

#include <gr/ContextStatistics.h>
#include <gr/Image.h>
#include <gr/Primitive.h>
#include <gr/Rect.h>
#include <gr/RenderState.h>
#include <gr/Shader.h>
#include <gr/Texture.h>
#include <gr/VertexFormat.h>
#include <gr/glcommon/GL_ContextBase.h>
#include <gr/glcommon/GL_TextureBase.h>
#include <io/FileInputStream.h>
#include <lang/Ptr.h>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

// A DeviceFixture has the device (a lang::Ptr to it), pixel(x, y) as
// 0xRRGGBBAA from the window's top-left corner, and PRIMITIVE_FLAGS, the
// flags its own tests make primitives with.
template <class DeviceFixture>
class BothDevicesTest : public DeviceFixture
{
protected:
    static constexpr uint32_t BLACK = 0x000000FF;
    static constexpr uint32_t WHITE = 0xFFFFFFFF;

    void SetUp() override
    {
        DeviceFixture::SetUp();
        if (this->IsSkipped())
            return;
        this->device->setShaderPath(BRIX_SOURCE_DIR "/shaders/GL2");
        this->device->clear(0xFF000000, true, true, false);
    }

    gr::GL_ContextBase& context() { return *this->device; }

    // An image of A8R8G8B8 pixels (0xAARRGGBB, rows top first).
    gr::Image* image(int width, int height, const std::vector<uint32_t>& argb)
    {
        gr::Image* made = context().createImage(width, height, 0, gr::SurfaceFormat::A8R8G8B8, 0);
        made->blit(0, 0, argb.data(), width * 4, 0, width, height, gr::SurfaceFormat::A8R8G8B8, nullptr, nullptr);
        return made;
    }

    // An 8 x 8 board of single black and white texels, opaque.
    gr::Image* checker()
    {
        std::vector<uint32_t> texels(64);
        for (int i = 0; i < 64; ++i)
            texels[i] = ((i % 8 + i / 8) % 2) ? 0xFFFFFFFF : 0xFF000000;
        return image(8, 8, texels);
    }

    // The red channel of the pixel at (x, y) from the top of what is bound
    // now: the window, or a render target of the given height.
    static int redAt(int x, int y, int boundHeight)
    {
        uint8_t rgba[4] = {0, 0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, boundHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return rgba[0];
    }

    // How many pixels of the block at (x, y) are neither black nor white.
    static int greyPixels(int x, int y, int width, int height, int boundHeight)
    {
        int grey = 0;
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column)
            {
                const int red = redAt(column, row, boundHeight);
                grey += red > 0 && red < 255;
            }
        return grey;
    }

    uint32_t count(gr::ContextStatistics::Counter counter) { return context().get(counter); }
};

TYPED_TEST_SUITE_P(BothDevicesTest);

// The sprite effects blend ONE, ONE_MINUS_SRC_ALPHA: a texel holds its
// colour already multiplied by its alpha, and the drawing alpha scales all
// four channels, so what shows is texel x f + background x (1 - alpha x f).
TYPED_TEST_P(BothDevicesTest, TranslucentSpritesBlendPremultipliedColour)
{
    struct Case
    {
        const char* what;
        uint32_t background;
        uint32_t texel;
        float alpha;
    };
    const Case cases[] = {
        {"white at alpha 90 over black", 0xFF000000, 0x5A5A5A5A, 1.0f},
        {"white at alpha 90 over a colour", 0xFF204080, 0x5A5A5A5A, 1.0f},
        {"orange at alpha 200 over a colour", 0xFF204080, 0xC8B45000, 1.0f},
        {"orange at alpha 200, drawn at half opacity", 0xFF204080, 0xC8B45000, 0.5f},
        {"nothing at alpha 0", 0xFF204080, 0x00000000, 1.0f},
        {"opaque blue at a quarter opacity", 0xFFC0C0C0, 0xFF1020F0, 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        this->context().clear(c.background, true, false, false);
        lang::Ptr<gr::Image> sprite = this->image(4, 4, std::vector<uint32_t>(16, c.texel));
        this->context().getRenderState().alpha = c.alpha;
        sprite->drawScaled(&this->context(), 10, 20, 0, 0, 4, 4, 4, 4);
        this->context().flushBatch();
        this->context().getRenderState().alpha = 1.0f;

        const float alpha = static_cast<float>(c.texel >> 24) / 255.0f * c.alpha;
        for (int shift : {16, 8, 0})
        {
            const float source = static_cast<float>((c.texel >> shift) & 0xFF) * c.alpha;
            const float below = static_cast<float>((c.background >> shift) & 0xFF);
            const int expected = static_cast<int>(std::lround(source + below * (1.0f - alpha)));
            // The read pixel is 0xRRGGBBAA.
            const int shown = static_cast<int>((this->pixel(11, 21) >> (shift + 8)) & 0xFF);
            EXPECT_NEAR(expected, shown, 1) << "channel at bit " << shift;
        }
    }
}

// A quad on whole device pixels with one texel per device pixel is sampled
// nearest only where those pixels are the pixels drawn. A viewport of half
// the window's width, or a render target of half its size, puts two texels
// on every pixel: filtered, each pixel there is the grey between them.
TYPED_TEST_P(BothDevicesTest, NearestSamplingOnlyWhereTheDevicesPixelsAreDrawn)
{
    lang::Ptr<gr::Image> board = this->checker();
    const int windowHeight = GLTestWindow::HEIGHT;

    this->context().clear(0xFF000000, true, false, false);
    board->drawScaled(&this->context(), 10, 20, 0, 0, 8, 8, 8, 8);
    this->context().flushBatch();
    EXPECT_EQ(0, this->greyPixels(8, 18, 12, 12, windowHeight)) << "the whole window: one texel per pixel";
    EXPECT_EQ(255, this->redAt(11, 20, windowHeight));

    this->context().setViewport(gr::Rect(0, 0, GLTestWindow::WIDTH / 2, GLTestWindow::HEIGHT));
    this->context().clear(0xFF000000, true, false, false);
    board->drawScaled(&this->context(), 20, 20, 0, 0, 8, 8, 8, 8);
    this->context().flushBatch();
    EXPECT_EQ(4 * 8, this->greyPixels(10, 20, 4, 8, windowHeight)) << "a viewport of half the width";
    EXPECT_NEAR(128, this->redAt(11, 21, windowHeight), 2);
    this->context().setViewport(gr::Rect(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT));

    const int side = GLTestWindow::WIDTH / 2;
    const int targetHeight = GLTestWindow::HEIGHT / 2;
    lang::Ptr<gr::Texture> target = this->context().createTexture(side, targetHeight, 0, gr::SurfaceFormat::A8R8G8B8, 0,
                                                                  gr::GL_TextureBase::USAGE_RENDER_TARGET);
    this->context().setRenderTarget(target.get());
    this->context().clear(0xFF000000, true, false, false);
    board->drawScaled(&this->context(), 20, 20, 0, 0, 8, 8, 8, 8);
    this->context().flushBatch();
    EXPECT_EQ(4 * 4, this->greyPixels(10, 10, 4, 4, targetHeight)) << "a render target of half the size";
    EXPECT_NEAR(128, this->redAt(11, 11, targetHeight), 2);
    this->context().setRenderTarget(nullptr);
}

// The sprite effects hold the texture they drew last only for that draw: a
// drawn image let go takes its texture with it.
TYPED_TEST_P(BothDevicesTest, ADrawnImageLetGoTakesItsTextureWithIt)
{
    const int before = this->context().getTextures().size();
    for (gr::SurfaceFormat::Type format : {gr::SurfaceFormat::A8R8G8B8, gr::SurfaceFormat::B8G8R8})
    {
        SCOPED_TRACE(gr::SurfaceFormat(format).toString());
        lang::Ptr<gr::Image> picture = this->context().createImage(16, 16, 0, format, 0);
        picture->drawScaled(&this->context(), 10, 20, 0, 0, 16, 16, 16, 16);
        this->context().present();
        EXPECT_EQ(before + 1, this->context().getTextures().size());
        picture = nullptr;
        EXPECT_EQ(before, this->context().getTextures().size());
    }
}

// The counts start at zero and follow what the device makes, with its sizes,
// until they are reset.
TYPED_TEST_P(BothDevicesTest, CountsTheEffectsTexturesAndImagesItMakes)
{
    using S = gr::ContextStatistics;
    for (int c = 0; c < S::COUNTER_COUNT; ++c)
        EXPECT_EQ(0u, this->count(static_cast<S::Counter>(c))) << "counter " << c << " of a new device";

    const gr::SurfaceFormat argb(gr::SurfaceFormat::A8R8G8B8);
    lang::Ptr<gr::Texture> plain = this->context().createTexture(64, 32, 0, argb, 0, 0);
    EXPECT_EQ(1u, this->count(S::TEXTURES_CREATED));
    EXPECT_EQ(1u, this->count(S::TEXTURE_LEVELS));
    EXPECT_EQ(64u * 32u, this->count(S::TEXTURE_TEXELS));
    EXPECT_EQ(64u * 32u * 4u, this->count(S::TEXTURE_BYTES));

    lang::Ptr<gr::Texture> chain = this->context().createTexture(16, 16, 4, argb, 0, 0);
    EXPECT_EQ(1u + 5u, this->count(S::TEXTURE_LEVELS));
    EXPECT_EQ(64u * 32u * 4u + (256u + 64u + 16u + 4u + 1u) * 4u, this->count(S::TEXTURE_BYTES));

    lang::Ptr<gr::Texture> target =
        this->context().createTexture(32, 32, 0, argb, 0, gr::GL_TextureBase::USAGE_RENDER_TARGET);
    EXPECT_EQ(1u, this->count(S::RENDER_TARGETS_CREATED));
    EXPECT_EQ(3u, this->count(S::TEXTURES_CREATED));

    this->context().reset();
    lang::Ptr<gr::Image> picture = this->context().createImage(300, 200, 0, argb, 0);
    EXPECT_EQ(1u, this->count(S::IMAGES_CREATED));
    EXPECT_EQ(300u * 200u, this->count(S::IMAGE_PIXELS));
    EXPECT_EQ(1u, this->count(S::TEXTURES_CREATED)) << "the image's texture";
    EXPECT_EQ(512u * 256u, this->count(S::TEXTURE_TEXELS));

    this->context().reset();
    lang::Ptr<gr::Texture> loaded = this->context().loadTexture(fixture("png_rgba.png").c_str());
    io::FileInputStream stream(fixture("png_rgba.png").c_str());
    lang::Ptr<gr::Image> read = this->context().loadImage(stream, fixture("png_rgba.png").c_str());
    EXPECT_EQ(1u, this->count(S::TEXTURES_LOADED));
    EXPECT_EQ(1u, this->count(S::IMAGES_LOADED));
    EXPECT_EQ(1u, this->count(S::IMAGES_CREATED));
    EXPECT_EQ(2u, this->count(S::TEXTURES_CREATED));

    // Only the OpenGL 2.0 device reads effect files, and one file serves both
    // copies; the other copies its built-in templates.
    this->context().reset();
    const bool readsFiles = this->context().getRendererType() == gr::Context::RENDERER_OPENGL_2_0;
    const lang::String effect = readsFiles ? BRIX_SOURCE_DIR "/shaders/GL2/2d-sprite-alpha" : "sprite-alpha";
    lang::Ptr<gr::Shader> first = this->context().createShader(effect, 0);
    lang::Ptr<gr::Shader> second = this->context().createShader(effect, 0);
    EXPECT_EQ(2u, this->count(S::SHADERS_CREATED));
    EXPECT_EQ(readsFiles ? 1u : 0u, this->count(S::SHADER_FILES_READ));

    this->context().reset();
    for (int c = 0; c < S::COUNTER_COUNT; ++c)
        EXPECT_EQ(0u, this->count(static_cast<S::Counter>(c))) << "counter " << c << " after the reset";
}

TYPED_TEST_P(BothDevicesTest, ClearWritesTheColourBytesExactly)
{
    struct Case
    {
        uint32_t argb;
        uint32_t rgba;
    } cases[] = {
        {0xFF000000, 0x000000FF}, // black, opaque
        {0xFF336699, 0x336699FF},
        {0xFFFFFFFF, 0xFFFFFFFF},
        {0x80FF0000, 0xFF0000FF}, // the window keeps no alpha
    };
    for (const Case& c : cases)
    {
        this->context().clear(c.argb, true, false, false);
        EXPECT_EQ(c.rgba, this->pixel(400, 300)) << std::hex << c.argb;
        EXPECT_EQ(c.rgba, this->pixel(0, 0)) << std::hex << c.argb;
        EXPECT_EQ(c.rgba, this->pixel(799, 599)) << std::hex << c.argb;
    }
}

TYPED_TEST_P(BothDevicesTest, TheClipRectangleScissorsDrawing)
{
    struct Case
    {
        int left, top, right, bottom;
    } cases[] = {{100, 100, 200, 150}, {10, 20, 30, 40}};
    gr::RenderState& rs = this->context().getRenderState();
    const gr::RenderState before = rs;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " to " << c.right << "," << c.bottom);
        this->context().clear(0xFF000000, true, false, false);
        rs.clipLeft = c.left;
        rs.clipTop = c.top;
        rs.clipRight = c.right;
        rs.clipBottom = c.bottom;
        this->context().fillRect(0xFFFFFFFF, 0, 0, 800, 600);
        this->context().flushBatch();
        rs = before;
        EXPECT_EQ(TestFixture::WHITE, this->pixel(c.left, c.top));
        EXPECT_EQ(TestFixture::WHITE, this->pixel(c.right - 1, c.bottom - 1));
        EXPECT_EQ(TestFixture::BLACK, this->pixel(c.left - 1, (c.top + c.bottom) / 2));
        EXPECT_EQ(TestFixture::BLACK, this->pixel((c.left + c.right) / 2, c.bottom));
        EXPECT_EQ(TestFixture::BLACK, this->pixel(c.right, c.top));
        EXPECT_EQ(TestFixture::BLACK, this->pixel(c.left, c.bottom));
        EXPECT_EQ(TestFixture::BLACK, this->pixel(c.left - 1, c.top - 1));
    }
}

TYPED_TEST_P(BothDevicesTest, OrientationOneTurnsTheScreen)
{
    this->context().setOrientation(1);
    EXPECT_EQ(1, this->context().getOrientation());
    EXPECT_EQ(600, this->context().getWidth());
    EXPECT_EQ(800, this->context().getHeight());
    this->context().fillRect(0xFFFFFFFF, 0, 0, 10, 20);
    this->context().flushBatch();
    // The turned top-left corner is the window's top-right one.
    EXPECT_EQ(TestFixture::WHITE, this->pixel(799, 0));
    EXPECT_EQ(TestFixture::WHITE, this->pixel(780, 9));
    EXPECT_EQ(TestFixture::BLACK, this->pixel(779, 0));
    EXPECT_EQ(TestFixture::BLACK, this->pixel(799, 10));
    EXPECT_EQ(TestFixture::BLACK, this->pixel(0, 0));
}

// The frame read into an image has its top row first and is opaque; into a
// smaller image it gives the top-left part that fits.
TYPED_TEST_P(BothDevicesTest, ReadPixelsGivesTheTopRowFirstAndOpaque)
{
    this->context().clear(0xFF0000FF, true, false, false);
    gr::RenderState& rs = this->context().getRenderState();
    const gr::RenderState before = rs;
    rs.clipLeft = 0;
    rs.clipTop = 0;
    rs.clipRight = 800;
    rs.clipBottom = 1;
    this->context().clear(0xFFFF0000, true, false, false);
    rs = before;

    // The image's texels, rows as in the frame (its top row first); the
    // binding the device's state shadow knows is put back.
    const auto texels = [](gr::Image& image)
    {
        const gr::Texture* texture = image.getTexture();
        std::vector<uint8_t> bytes(static_cast<size_t>(texture->getWidth()) * texture->getHeight() * 4);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, static_cast<const gr::GL_TextureBase*>(texture)->getTextureName());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        return bytes;
    };
    const auto at = [](const std::vector<uint8_t>& bytes, size_t offset)
    { return std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + 4); };
    const std::vector<uint8_t> red{255, 0, 0, 255};
    const std::vector<uint8_t> blue{0, 0, 255, 255};

    lang::Ptr<gr::Image> frame = this->context().readPixels(nullptr);
    ASSERT_EQ(800, frame->getWidth());
    ASSERT_EQ(600, frame->getHeight());
    const std::vector<uint8_t> all = texels(*frame.get());
    const size_t pitch = static_cast<size_t>(frame->getTexture()->getWidth()) * 4;
    EXPECT_EQ(red, at(all, 0));
    EXPECT_EQ(red, at(all, 799 * 4));
    EXPECT_EQ(blue, at(all, pitch));
    EXPECT_EQ(blue, at(all, 599 * pitch));

    lang::Ptr<gr::Image> small = this->context().createImage(3, 2, 0, gr::SurfaceFormat::A8R8G8B8, 0);
    EXPECT_EQ(small.get(), this->context().readPixels(small.get()));
    const std::vector<uint8_t> part = texels(*small.get());
    const size_t smallPitch = static_cast<size_t>(small->getTexture()->getWidth()) * 4;
    EXPECT_EQ(red, at(part, 2 * 4));
    EXPECT_EQ(blue, at(part, smallPitch));

    // Drawn back, both show the frame as it was.
    this->context().clear(0xFF000000, true, false, false);
    small->drawScaled(&this->context(), 0, 0, 0, 0, 3, 2, 3, 2);
    frame->drawScaled(&this->context(), 0, 10, 0, 599, 800, 1, 800, 1);
    this->context().flushBatch();
    EXPECT_EQ(0xFF0000FFu, this->pixel(0, 0));
    EXPECT_EQ(0x0000FFFFu, this->pixel(0, 1));
    EXPECT_EQ(0x0000FFFFu, this->pixel(0, 10));
}

TYPED_TEST_P(BothDevicesTest, TheScreenCaptureWritesTheDrawnFrame)
{
    test::checkScreenCapture(this->context());
}

// Drawn one to one, an image shows each texel at its pixel: whole, a part of
// it at its own size, and through texture coordinates.
TYPED_TEST_P(BothDevicesTest, ImagesDrawTheirTexelsAtExactPixels)
{
    std::vector<uint32_t> ramp(16);
    for (int i = 0; i < 16; ++i)
        ramp[i] = 0xFF000000u | (static_cast<uint32_t>(i * 16) << 16) | (static_cast<uint32_t>(255 - i * 8) << 8) |
                  static_cast<uint32_t>(i * 3);
    lang::Ptr<gr::Image> small = this->image(4, 4, ramp);
    small->drawScaled(&this->context(), 10, 20, 0, 0, 4, 4, 4, 4);
    this->context().flushBatch();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ((ramp[y * 4 + x] << 8) | 0xFF, this->pixel(10 + x, 20 + y)) << x << "," << y;
    EXPECT_EQ(TestFixture::BLACK, this->pixel(14, 20));

    const int side = 64;
    std::vector<uint8_t> rgb(side * side * 3);
    for (int i = 0; i < side * side; ++i)
    {
        rgb[3 * i] = static_cast<uint8_t>(i * 7);
        rgb[3 * i + 1] = static_cast<uint8_t>(i * 13);
        rgb[3 * i + 2] = static_cast<uint8_t>(i);
    }
    lang::Ptr<gr::Image> image = this->context().createImage(side, side, 0, gr::SurfaceFormat::B8G8R8, 0);
    image->blit(0, 0, rgb.data(), side * 3, 0, side, side, gr::SurfaceFormat::B8G8R8, nullptr, nullptr);
    image->drawScaled(&this->context(), 100, 50, 0, 0, side, side, side, side);
    image->drawScaled(&this->context(), 300, 50, 16, 8, 32, 32, 32, 32);
    const float uv[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    image->draw(&this->context(), 500, 50, side, side, uv);
    this->context().flushBatch();
    int wrong = 0;
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            const uint8_t* t = &rgb[3 * (y * side + x)];
            const uint32_t expected = (uint32_t(t[0]) << 24) | (uint32_t(t[1]) << 16) | (uint32_t(t[2]) << 8) | 0xFF;
            wrong += this->pixel(100 + x, 50 + y) != expected;
            wrong += this->pixel(500 + x, 50 + y) != expected;
            if (x < 32 && y < 32)
            {
                const uint8_t* s = &rgb[3 * ((8 + y) * side + 16 + x)];
                const uint32_t part = (uint32_t(s[0]) << 24) | (uint32_t(s[1]) << 16) | (uint32_t(s[2]) << 8) | 0xFF;
                wrong += this->pixel(300 + x, 50 + y) != part;
            }
        }
    }
    EXPECT_EQ(0, wrong);
}

// Quads on whole pixels with one texel per pixel are drawn with nearest
// sampling, which gives the same picture as the texture's linear filter
// there; anywhere else the filter stays, and it comes back after the draw.
TYPED_TEST_P(BothDevicesTest, OnlyPixelExactImagesSampleNearest)
{
    // A checkerboard of single texels: filtered between texel centres it
    // turns grey, sampled at them it stays black and white.
    const int side = 16;
    std::vector<uint8_t> rgb(side * side * 3);
    for (int i = 0; i < side * side; ++i)
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = ((i % side + i / side) % 2) ? 255 : 0;
    lang::Ptr<gr::Image> image = this->context().createImage(side, side, 0, gr::SurfaceFormat::B8G8R8, 0);
    image->blit(0, 0, rgb.data(), side * 3, 0, side, side, gr::SurfaceFormat::B8G8R8, nullptr, nullptr);
    const auto texel = [&](int x, int y) { return rgb[3 * (y * side + x)]; };
    const auto red = [&](int x, int y) { return static_cast<int>(this->pixel(x, y) >> 24); };

    struct Case
    {
        const char* what;
        float x, y, width, height;
        float translationX, scale, angle;
        bool mirrored;
        bool exact;
    };
    const Case cases[] = {
        {"one to one", 100, 100, 16, 16, 0, 1, 0, false, true},
        {"half a pixel off", 100.5f, 100, 16, 16, 0, 1, 0, false, false},
        {"one to one again, after a filtered draw", 100, 100, 16, 16, 0, 1, 0, false, true},
        {"stretched", 100, 100, 24, 16, 0, 1, 0, false, false},
        {"translated by whole pixels", 90, 100, 16, 16, 10, 1, 0, false, true},
        {"translated by half a pixel", 100, 100, 16, 16, 0.5f, 1, 0, false, false},
        {"scaled by the render state", 50, 50, 16, 16, 0, 2, 0, false, false},
        {"turned", 100, 100, 16, 16, 0, 1, 0.3f, false, false},
        {"mirrored", 100, 100, 16, 16, 0, 1, 0, true, true},
    };
    for (const Case& c : cases)
    {
        this->context().clear(0xFF000000, true, false, false);
        gr::RenderState& rs = this->context().getRenderState();
        rs.translationX = c.translationX;
        rs.scaleX = rs.scaleY = c.scale;
        rs.setRotation(c.angle);
        const float forward[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        const float backward[8] = {1, 0, 0, 0, 1, 1, 0, 1};
        image->draw(&this->context(), c.x, c.y, c.width, c.height, c.mirrored ? backward : forward);
        EXPECT_EQ(c.exact, this->device->getBatch().isTexelExact()) << c.what;
        this->context().flushBatch();
        rs.translationX = 0;
        rs.scaleX = rs.scaleY = 1;
        rs.setRotation(0);
        int wrong = 0, grey = 0;
        for (int y = 90; y < 150; ++y)
            for (int x = 90; x < 150; ++x)
                grey += red(x, y) > 0 && red(x, y) < 255;
        if (c.exact)
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    wrong += red(100 + x, 100 + y) != texel(c.mirrored ? side - 1 - x : x, y);
        EXPECT_EQ(0, wrong) << c.what;
        EXPECT_EQ(c.exact, grey == 0) << c.what << ": " << grey << " grey pixels";
    }

    // The same through drawScaled, on and off the pixel grid.
    lang::Ptr<gr::Image> board = this->checker();
    for (float x : {10.0f, 10.5f, 10.0f})
    {
        const bool exact = x == 10.0f;
        this->context().clear(0xFF000000, true, false, false);
        board->drawScaled(&this->context(), x, 20, 0, 0, 8, 8, 8, 8);
        EXPECT_EQ(exact, this->device->getBatch().isTexelExact()) << x;
        this->context().flushBatch();
        EXPECT_EQ(exact, this->greyPixels(8, 18, 12, 12, GLTestWindow::HEIGHT) == 0) << x;
        int wrong = 0;
        for (int y = 0; y < 8 && exact; ++y)
            for (int column = 0; column < 8; ++column)
                wrong +=
                    this->pixel(10 + column, 20 + y) != (((column + y) % 2) ? TestFixture::WHITE : TestFixture::BLACK);
        EXPECT_EQ(0, wrong) << x;
    }

    // Every corner's texture coordinate is tested, also one that lies
    // within the tolerance of its row's or column's first: that first is
    // just on the grid, the other just on it (exact) or just off it.
    const float justOn = 0.0009f / side;
    const float justOff = 0.0018f / side;
    struct Drift
    {
        const char* what;
        int first, other;
    };
    const Drift drifts[] = {
        {"u of the left column", 0, 4},
        {"u of the right column", 2, 6},
        {"v of the top row", 1, 3},
        {"v of the bottom row", 5, 7},
    };
    for (const Drift& d : drifts)
        for (bool off : {false, true})
        {
            float uv[8] = {0, 0, 1, 0, 0, 1, 1, 1};
            uv[d.first] += justOn;
            uv[d.other] += off ? justOff : justOn;
            this->context().clear(0xFF000000, true, false, false);
            image->draw(&this->context(), 100, 100, side, side, uv);
            EXPECT_EQ(!off, this->device->getBatch().isTexelExact()) << d.what << (off ? ", off" : ", on");
            this->context().flushBatch();
        }

    // One quad off the pixel grid makes the whole batch filtered.
    this->context().clear(0xFF000000, true, false, false);
    image->drawScaled(&this->context(), 100, 100, 0, 0, side, side, side, side);
    image->drawScaled(&this->context(), 200.5f, 100, 0, 0, side, side, side, side);
    EXPECT_FALSE(this->device->getBatch().isTexelExact());
    this->context().flushBatch();
    EXPECT_EQ(128, red(205, 105)) << "filtered halfway between a black and a white texel";
    EXPECT_TRUE(this->device->getBatch().isTexelExact()) << "an empty batch";
}

// A sorting effect reorders the triangles of a primitive that nobody holds
// yet (as the device hands it out) without taking it over or letting it go.
TYPED_TEST_P(BothDevicesTest, ASortedRenderLeavesAPrimitiveThatNobodyHoldsAlive)
{
    const bool readsFiles = this->context().getRendererType() == gr::Context::RENDERER_OPENGL_2_0;
    lang::Ptr<gr::Shader> sorted =
        this->context().createShader(readsFiles ? BRIX_SOURCE_DIR "/shaders/GL2/2d-vertexcolor" : "diff-plain", 0);
    sorted->setSortMode(gr::Shader::SORT_BACKTOFRONT);
    gr::VertexFormat format;
    format.addPosition(gr::VertexFormat::V3_32);
    gr::Primitive* triangles =
        this->context().createPrimitive(gr::Primitive::PRIM_TRIANGLELIST, format, 6, 6, TypeParam::PRIMITIVE_FLAGS);
    ASSERT_EQ(0, triangles->referenceCount());
    // The first triangle is near the camera at the origin, the second far.
    const float p[18] = {0, 0, 0.1f, 1, 0, 0.1f, 0, 1, 0.1f, 0, 0, 0.9f, 1, 0, 0.9f, 0, 1, 0.9f};
    const uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
    triangles->setVertexData(gr::VertexFormat::DT_POSITION, 0, p, gr::VertexFormat::V3_32, 6);
    triangles->setIndices(0, indices, gr::Primitive::INDEX_16, 6);
    triangles->setShader(sorted.get());
    sorted->begin();
    sorted->beginPass(0);
    triangles->render();
    sorted->endPass();
    sorted->end();
    EXPECT_EQ(0, triangles->referenceCount());
    int sortedIndices[6] = {};
    triangles->getIndices(0, sortedIndices, 6);
    EXPECT_EQ((std::vector<int>{3, 4, 5, 0, 1, 2}), std::vector<int>(sortedIndices, sortedIndices + 6));
    lang::Ptr<gr::Primitive> owner(triangles);
    sorted->setSortMode(gr::Shader::SORT_NONE);
}

// A primitive with indices draws its index range: handed to a request for
// none (the batch's quads are indexed), it would draw what an earlier user
// left there.
TYPED_TEST_P(BothDevicesTest, ThePoolGivesARequestForNoIndicesAPrimitiveWithoutIndices)
{
    gr::VertexFormat format;
    format.addPosition(gr::VertexFormat::V3_32);
    gr::Primitive* indexed = this->context().getPooledPrimitive(gr::Primitive::PRIM_TRIANGLELIST, format, 6, 6);
    EXPECT_EQ(32, indexed->getIndexCapacity());
    gr::Primitive* plain = this->context().getPooledPrimitive(gr::Primitive::PRIM_TRIANGLELIST, format, 6, 0);
    EXPECT_NE(indexed, plain);
    EXPECT_EQ(0, plain->getIndexCapacity());
    EXPECT_EQ(plain, this->context().getPooledPrimitive(gr::Primitive::PRIM_TRIANGLELIST, format, 6, 0));
    EXPECT_EQ(indexed, this->context().getPooledPrimitive(gr::Primitive::PRIM_TRIANGLELIST, format, 6, 3));
}

REGISTER_TYPED_TEST_SUITE_P(BothDevicesTest, ClearWritesTheColourBytesExactly, TheClipRectangleScissorsDrawing,
                            OrientationOneTurnsTheScreen, ReadPixelsGivesTheTopRowFirstAndOpaque,
                            TheScreenCaptureWritesTheDrawnFrame, ImagesDrawTheirTexelsAtExactPixels,
                            OnlyPixelExactImagesSampleNearest, TranslucentSpritesBlendPremultipliedColour,
                            NearestSamplingOnlyWhereTheDevicesPixelsAreDrawn, ADrawnImageLetGoTakesItsTextureWithIt,
                            ASortedRenderLeavesAPrimitiveThatNobodyHoldsAlive,
                            ThePoolGivesARequestForNoIndicesAPrimitiveWithoutIndices,
                            CountsTheEffectsTexturesAndImagesItMakes);

#endif
