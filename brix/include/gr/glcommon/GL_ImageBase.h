// A picture of any size on a texture of either OpenGL device whose sides are
// each the next power of two; the picture is the texture's top-left part and
// is drawn through the device's 2D batch.
#ifndef GR_GLCOMMON_GL_IMAGEBASE_H
#define GR_GLCOMMON_GL_IMAGEBASE_H

#include <gr/Image.h>
#include <gr/Texture.h>
#include <lang/Ptr.h>

namespace gr
{

class GL_ContextBase;

class GL_ImageBase : public Image
{
public:
    // The smallest power of two not below a side (1 for 0 and 1). Throws
    // gr::GraphicsException for negative sides and sides above 2^30.
    static int textureSideOf(int side);

    // Throws what the device's createTexture throws.
    GL_ImageBase(GL_ContextBase* device, int width, int height, int mipLevels, const SurfaceFormat& format,
                 int reserved);
    // Flushes the device's batch first when it draws this image.
    ~GL_ImageBase() override;

    void draw(Context* ctx, float x, float y, float width, float height, const float uv[8]) override;
    void drawScaled(Context* ctx, float x, float y, int srcX, int srcY, int srcWidth, int srcHeight, float width,
                    float height) override;
    void blit(int x, int y, const void* pixels, int pitch, int level, int width, int height,
              const SurfaceFormat& format, const Palette* palette, const SurfaceFormat* paletteFormat) override;
    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    SurfaceFormat& getFormat(SurfaceFormat& out) const override;
    Texture* getTexture() const override { return m_texture.get(); }

private:
    GL_ContextBase* m_device;
    lang::Ptr<Texture> m_texture;
    int m_width;
    int m_height;
};

} // namespace gr

#endif
