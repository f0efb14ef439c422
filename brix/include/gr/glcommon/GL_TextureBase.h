// An OpenGL texture of either OpenGL device, optionally a render target with
// its own frame buffer and 16-bit depth buffer: creation, blits and freeing
// of the OpenGL objects. Each device's texture supplies the bindings through
// its own state shadow, the colour a new render target starts with and what
// a blit records.
#ifndef GR_GLCOMMON_GL_TEXTUREBASE_H
#define GR_GLCOMMON_GL_TEXTUREBASE_H

#include <gr/Texture.h>
#include <lang/String.h>

namespace gr
{

class GL_ContextBase;

class GL_TextureBase : public Texture
{
public:
    // Usage bits: a render target (0x08 follows the screen orientation on the
    // OpenGL 2.0 device, 0x10 does not).
    static const int USAGE_RENDER_TARGET = 0x08;
    static const int USAGE_RENDER_TARGET_UNROTATED = 0x10;

    // The OpenGL format and type of a surface format; both 0 outside the table.
    struct GLFormat
    {
        unsigned format;
        unsigned type;
    };
    static GLFormat glFormatOf(const SurfaceFormat& format);
    // The index of the last level of a full chain for the size (0 for 1x1).
    static int fullLevelOf(int width, int height);

    ~GL_TextureBase() override;

    GL_TextureBase(const GL_TextureBase&) = delete;
    GL_TextureBase& operator=(const GL_TextureBase&) = delete;

    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    SurfaceFormat& getFormat(SurfaceFormat& out) const override;
    // Throws gr::GraphicsException for a level the texture lacks, a block
    // outside the level, a negative size, a null source or a source format
    // outside the table. Rows are packed; pitch is not read.
    void blit(int x, int y, const void* pixels, int pitch, int level, int width, int height,
              const SurfaceFormat& format, const Palette* palette, const SurfaceFormat* paletteFormat) override;
    Rect& getRect(Rect& out) const override;
    const lang::String& getName() const override { return m_name; }
    void setName(const lang::String& name) override { m_name = name; }

    // Builds the OpenGL objects from the creation arguments (after
    // releaseObjects), and frees them. create throws gr::GraphicsException
    // for sides above GL_MAX_TEXTURE_SIZE ("Texture is too large: ..."), mip
    // levels outside 0 to the full chain, a format outside the table, and
    // render targets without frame-buffer support or with an incomplete
    // frame buffer.
    void create();
    void releaseObjects();

    unsigned getTextureName() const { return m_texture; }
    unsigned getFramebuffer() const { return m_framebuffer; }
    bool isRenderTarget() const { return m_framebuffer != 0; }
    int getMipLevels() const { return m_mipLevels; }
    int getUsage() const { return m_usage; }

protected:
    // Throws gr::GraphicsException for negative sides; a side of 0 gets one
    // texel. The derived constructor calls create() and registers the
    // texture; its destructor frees the objects (the hooks below are its own).
    GL_TextureBase(GL_ContextBase* device, int width, int height, int mipLevels, const SurfaceFormat& format,
                   int usage);

    GL_ContextBase* device() const { return m_device; }

    // The usage bits that make a render target.
    virtual int renderTargetUsage() const = 0;
    // Binds a texture name on unit 0 through the device's shadow.
    virtual void bindOnUnit0(unsigned texture) = 0;
    // Leaves the active unit without a texture when the shadow holds one.
    virtual void unbindActiveUnit() = 0;
    // Unbinds this texture wherever the shadow holds it, before its name is
    // deleted (OpenGL hands the name out again at once).
    virtual void unbindEverywhere() = 0;
    // Clears a new render target's colour and depth (its frame buffer bound).
    virtual void clearNewTarget() = 0;
    // "Trying to create texture with ... color format: %s\n".
    virtual void logUnsupportedFormat(const SurfaceFormat& format) const = 0;
    // Called before each blit is sent.
    virtual void recordBlit(int, int, const void*, int, int, int, int, const SurfaceFormat&, const SurfaceFormat*) {}

private:
    unsigned m_texture;
    unsigned m_framebuffer;
    unsigned m_renderbuffer;
    int m_width;
    int m_height;
    SurfaceFormat m_format;
    lang::String m_name;
    GL_ContextBase* m_device;
    int m_mipLevels;
    int m_usage;

    void checkCreation() const;
    void createRenderTarget();
    void checkBlit(int x, int y, const void* pixels, int level, int width, int height) const;
};

} // namespace gr

#endif
