// A picture on a power-of-two texture of either OpenGL device.
#include <gr/glcommon/GL_ImageBase.h>

#include <gr/glcommon/GL_ContextBase.h>
#include <gr/throwGraphicsException.h>
#include <lang/Format.h>

namespace gr
{

// Rounds a side up to the next power of two by smearing the highest set bit of side - 1 into every
// lower bit and adding one. For example, 5 gives 4 (binary 100), which smears to 111 (7) and
// returns 8, while 8 gives 7, which stays 7 and returns 8. Sides 0 and 1 give 1. The upper bound
// of 1 << 30 keeps the result inside an int.
int GL_ImageBase::textureSideOf(int side)
{
    if (side < 0 || side > (1 << 30))
        throwGraphicsException(lang::Format("Invalid image side {0}", side));
    if (side <= 1)
        return 1;
    // Set every bit below the highest one of side - 1, then add one.
    unsigned v = static_cast<unsigned>(side - 1);
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1);
}

GL_ImageBase::GL_ImageBase(GL_ContextBase* device, int width, int height, int mipLevels, const SurfaceFormat& format,
                           int reserved) :
    m_device(device),
    m_width(width), m_height(height)
{
    // The texture is padded to power-of-two sides, while m_width and m_height keep the requested
    // size. A 100x60 image therefore gets a 128x64 texture.
    m_texture = device->createTexture(textureSideOf(width), textureSideOf(height), mipLevels, format, reserved, 0);
}

GL_ImageBase::~GL_ImageBase()
{
    m_device->imageDestroyed(this);
}

void GL_ImageBase::draw(Context*, float x, float y, float width, float height, const float uv[8])
{
    m_device->drawImageQuad(this, x, y, width, height, uv);
}

void GL_ImageBase::drawScaled(Context*, float x, float y, int srcX, int srcY, int srcWidth, int srcHeight, float width,
                              float height)
{
    // Texture coordinates are the source rectangle in pixels divided by the padded texture size,
    // not the image size. On a 128-wide texture, srcX 0 and srcWidth 100 give left 0 and right
    // 0.78125.
    const float textureWidth = static_cast<float>(m_texture->getWidth());
    const float textureHeight = static_cast<float>(m_texture->getHeight());
    const float left = static_cast<float>(srcX) / textureWidth;
    const float top = static_cast<float>(srcY) / textureHeight;
    const float right = static_cast<float>(srcX + srcWidth) / textureWidth;
    const float bottom = static_cast<float>(srcY + srcHeight) / textureHeight;
    // The corners are ordered left-top, right-top, left-bottom, right-bottom, which is the order
    // draw() passes through unchanged.
    const float uv[8] = {left, top, right, top, left, bottom, right, bottom};
    m_device->drawImageQuad(this, x, y, width, height, uv);
}

void GL_ImageBase::blit(int x, int y, const void* pixels, int pitch, int level, int width, int height,
                        const SurfaceFormat& format, const Palette* palette, const SurfaceFormat* paletteFormat)
{
    m_texture->blit(x, y, pixels, pitch, level, width, height, format, palette, paletteFormat);
}

SurfaceFormat& GL_ImageBase::getFormat(SurfaceFormat& out) const
{
    return m_texture->getFormat(out);
}

} // namespace gr
