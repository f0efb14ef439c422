// An OpenGL texture of the OpenGL 2.0 device, optionally a render target with
// its own frame buffer and depth buffer. Created by the device only.
#ifndef GR_GL_TEXTURE_H
#define GR_GL_TEXTURE_H

#include <gr/Texture.h>
#include <gr/gl/ShadowingSurfaceData.h>
#include <lang/Array.h>
#include <lang/Ptr.h>

namespace gr
{

class GL_Context;

class GL_Texture : public Texture
{
public:
    // Usage bits: a render target (0x08 follows the screen orientation, 0x10
    // does not).
    static const int USAGE_RENDER_TARGET = 0x08;
    static const int USAGE_RENDER_TARGET_UNROTATED = 0x10;

    // The OpenGL format and type of a surface format; both 0 outside the table.
    struct GLFormat
    {
        unsigned format;
        unsigned type;
    };
    static GLFormat glFormatOf(const SurfaceFormat& format);

    // Throws gr::GraphicsException for negative sides, sides above
    // GL_MAX_TEXTURE_SIZE ("Texture is too large: ..."), mip levels outside 0
    // to the full chain, a format outside the table, and render targets
    // without frame-buffer support or with an incomplete frame buffer. A side
    // of 0 gets one texel.
    GL_Texture(GL_Context* device, int width, int height, int mipLevels, const SurfaceFormat& format, int usage);
    ~GL_Texture() override;

    GL_Texture(const GL_Texture&) = delete;
    GL_Texture& operator=(const GL_Texture&) = delete;

    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    SurfaceFormat& getFormat(SurfaceFormat& out) const override;
    // Throws gr::GraphicsException for a level the texture lacks, a block
    // outside the level, a negative size, a null source or a source format
    // outside the table.
    void blit(int x, int y, const void* pixels, int pitch, int level, int width, int height,
              const SurfaceFormat& format, const Palette* palette, const SurfaceFormat* paletteFormat) override;
    Rect& getRect(Rect& out) const override;
    const lang::String& getName() const override { return m_name; }
    void setName(const lang::String& name) override { m_name = name; }

    // Builds the OpenGL objects from the creation arguments (after
    // releaseObjects), and frees them.
    void create();
    void releaseObjects();
    // Creates the objects again and replays the recorded blits.
    void rebuild();

    unsigned getTextureName() const { return m_texture; }
    unsigned getFramebuffer() const { return m_framebuffer; }
    bool isRenderTarget() const { return m_framebuffer != 0; }
    bool followsOrientation() const { return m_followsOrientation; }
    int getMipLevels() const { return m_mipLevels; }
    // The index of the last level of a full chain for the size (0 for 1x1).
    static int fullLevelOf(int width, int height);

private:
    unsigned m_texture;
    unsigned m_framebuffer;
    unsigned m_renderbuffer;
    int m_width;
    int m_height;
    SurfaceFormat m_format;
    lang::String m_name;
    bool m_followsOrientation;
    GL_Context* m_device;
    int m_mipLevels;
    int m_usage;
    lang::Array<lang::Ptr<ShadowingSurfaceData>> m_shadows;
    bool m_restoring;

    void checkCreation() const;
    void createRenderTarget();
    void checkBlit(int x, int y, const void* pixels, int level, int width, int height) const;
    static void unbindFromActiveUnit(unsigned texture);
};

} // namespace gr

#endif
