// A 2D picture of any size, backed by a texture whose sides are rounded up to
// powers of two; the image is the used part at the texture's top-left.
#ifndef GR_IMAGE_H
#define GR_IMAGE_H

#include <gr/ContextObject.h>
#include <gr/SurfaceFormat.h>

namespace gr
{

class Context;
class Palette;
class Texture;

class Image : public ContextObject
{
public:
    // Draws a quad at (x, y) of the given size; uv holds the texture coordinate
    // pairs of the corners top-left, top-right, bottom-left, bottom-right. The
    // image draws on its own device; ctx is not read.
    virtual void draw(Context* ctx, float x, float y, float width, float height, const float uv[8]) = 0;
    // Draws the source rectangle (in texels of the backing texture) into the quad.
    virtual void drawScaled(Context* ctx, float x, float y, int srcX, int srcY, int srcWidth, int srcHeight,
                            float width, float height) = 0;
    // Forwards to the backing texture.
    virtual void blit(int x, int y, const void* pixels, int pitch, int level, int width, int height,
                      const SurfaceFormat& format, const Palette* palette, const SurfaceFormat* paletteFormat) = 0;
    virtual void reserved7() {}
    // The used size.
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    // The backing texture's format.
    virtual SurfaceFormat& getFormat(SurfaceFormat& out) const = 0;
    virtual void reserved11(int, int) {}
    virtual Texture* getTexture() const = 0;
};

} // namespace gr

#endif
