// A device texture of a width, height, surface format and mip levels, with a name.
#ifndef GR_TEXTURE_H
#define GR_TEXTURE_H

#include <gr/BaseTexture.h>
#include <gr/ContextObject.h>
#include <gr/Rect.h>
#include <gr/SurfaceFormat.h>
#include <lang/String.h>

namespace gr
{

class Palette;

class Texture : public BaseTexture, public ContextObject
{
public:
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual SurfaceFormat& getFormat(SurfaceFormat& out) const = 0;
    // Writes a width x height block of pixels of the given format at (x, y) of
    // the mip level. Callers pass a null palette and no palette format.
    virtual void blit(int x, int y, const void* pixels, int pitch, int level, int width, int height,
                      const SurfaceFormat& format, const Palette* palette, const SurfaceFormat* paletteFormat) = 0;
    virtual void reserved8() {}
    // (0, 0, width, height).
    virtual Rect& getRect(Rect& out) const = 0;
    virtual void reserved10(int, int) {}
    // The file name for loaded textures.
    virtual const lang::String& getName() const = 0;
    virtual void setName(const lang::String& name) = 0;
};

} // namespace gr

#endif
