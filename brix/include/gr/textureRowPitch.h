// Bytes of one row of a texture level as the texture loaders pass it to blit.
#ifndef GR_TEXTUREROWPITCH_H
#define GR_TEXTUREROWPITCH_H

#include <gr/SurfaceFormat.h>

namespace gr
{

// width x bits / 8, except the block formats: DXT1 8 and DXT3/5 16 bytes per
// block of 4 texels, the 2-bit PVRTC formats max(width, 16) x 2, the 4-bit
// ones max(width, 8) x 4 and ETC1 max(width, 4) x 2.
int textureRowPitch(const SurfaceFormat& format, int width);

} // namespace gr

#endif
