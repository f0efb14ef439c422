// What both OpenGL devices do alike, as one suite that each device's test
// program instantiates with its own fixture (a device on the test window,
// pixels read back from it): translucent sprites blended as premultiplied
// colour, nearest sampling only where the device's pixels are the pixels
// drawn, the texture of a drawn image released with the image, and the
// counts of the objects a device makes.
#ifndef TESTS_GR_BOTHDEVICESSUITE_H
#define TESTS_GR_BOTHDEVICESSUITE_H

#include "img/FixtureFiles.h"

#include <gr/ContextStatistics.h>
#include <gr/Image.h>
#include <gr/Rect.h>
#include <gr/Shader.h>
#include <gr/Texture.h>
#include <gr/glcommon/GL_ContextBase.h>
#include <gr/glcommon/GL_TextureBase.h>
#include <io/FileInputStream.h>
#include <lang/Ptr.h>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

template <class DeviceFixture>
class BothDevicesTest : public DeviceFixture
{
protected:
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

REGISTER_TYPED_TEST_SUITE_P(BothDevicesTest, TranslucentSpritesBlendPremultipliedColour,
                            NearestSamplingOnlyWhereTheDevicesPixelsAreDrawn, ADrawnImageLetGoTakesItsTextureWithIt,
                            CountsTheEffectsTexturesAndImagesItMakes);

#endif
