// One recorded texture blit, kept so that a texture can be rebuilt after the
// system context was lost: the arguments and a copy of the pixels.
#ifndef GR_GL_SHADOWINGSURFACEDATA_H
#define GR_GL_SHADOWINGSURFACEDATA_H

#include <gr/SurfaceFormat.h>
#include <lang/Array.h>
#include <lang/Object.h>

#include <cstdint>

namespace gr
{

class ShadowingSurfaceData : public lang::Object
{
public:
    // Copies surfaceSize(format, width, height) bytes from pixels.
    ShadowingSurfaceData(int x, int y, const void* pixels, int pitch, int level, int width, int height,
                         const SurfaceFormat& format, const SurfaceFormat& extra);

    int x;
    int y;
    lang::Array<uint8_t> pixels;
    int pitch;
    int level;
    int width;
    int height;
    SurfaceFormat format;
    SurfaceFormat extra;
};

} // namespace gr

#endif
