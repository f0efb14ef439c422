// Conversion of pixel rows and whole surfaces between surface formats,
// including decoding of compressed sources. The conversions never fail:
// combinations that cannot be converted write nothing.
#ifndef GR_CONVERTSURFACE_H
#define GR_CONVERTSURFACE_H

#include <gr/SurfaceFormat.h>

namespace gr
{

// Converts one row of count pixels. The palette (entries of paletteFormat) is
// used only for P8 and P4 sources. Channels are scaled to 8 bits without
// replicating low bits, composed red, green, blue, alpha into the destination,
// and bits outside every destination mask are set.
void convertPixels(void* destination, const void* source, const SurfaceFormat& destinationFormat,
                   const SurfaceFormat& sourceFormat, const SurfaceFormat& paletteFormat, const void* palette,
                   int count);

// Converts a width x height surface row by row; compressed sources (DXT1/3/5,
// ETC1) are decoded to A8R8G8B8 first. For block formats the source pitch is the
// distance between rows of 4x4 blocks.
void convertSurface(void* destination, const SurfaceFormat& sourceFormat, const SurfaceFormat& destinationFormat,
                    int destinationPitch, const void* source, int sourcePitch, const SurfaceFormat& paletteFormat,
                    const void* palette, int width, int height);

} // namespace gr

#endif
