// One recorded texture blit with its own copy of the pixels.
#include <gr/gl/ShadowingSurfaceData.h>

#include <cstring>

namespace gr
{

ShadowingSurfaceData::ShadowingSurfaceData(int x_, int y_, const void* source, int pitch_, int level_, int width_,
                                           int height_, const SurfaceFormat& format_, const SurfaceFormat& extra_) :
    x(x_),
    y(y_), pitch(pitch_), level(level_), width(width_), height(height_), format(format_), extra(extra_)
{
    pixels.resize(surfaceSize(format, width, height));
    if (pixels.size() > 0)
        std::memcpy(pixels.data(), source, static_cast<size_t>(pixels.size()));
}

} // namespace gr
