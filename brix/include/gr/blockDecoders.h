// Decoders of the block-compressed surface formats DXT1, DXT3, DXT5 and ETC1;
// every texel comes out as an A8R8G8B8 value.
#ifndef GR_BLOCKDECODERS_H
#define GR_BLOCKDECODERS_H

#include <gr/SurfaceFormat.h>

#include <cstdint>

namespace gr
{

// R5G6B5 to A8R8G8B8 with each channel scaled to the full 0..255 range, alpha 0xFF.
uint32_t rgb565ToArgb(uint16_t rgb565);

// The four colours of a DXT colour block from its 4 endpoint bytes.
void decodeDXTColors(const uint8_t* endpoints, uint32_t colors[4]);

// The eight alpha values of a DXT5 alpha block from its 2 endpoint bytes.
void decodeDXT5Alphas(const uint8_t* endpoints, uint8_t alphas[8]);

// One texel of a DXT1, DXT3 or DXT5 surface whose block rows are pitch bytes apart.
uint32_t fetchDXT1(const void* surface, int pitch, int x, int y);
uint32_t fetchDXT3(const void* surface, int pitch, int x, int y);
uint32_t fetchDXT5(const void* surface, int pitch, int x, int y);

// The 16 texels of an 8-byte ETC1 block, row by row (texel (x, y) at 4y + x), alpha 0xFF.
void decodeETC1Block(const uint8_t* block, uint32_t texels[16]);

// One texel of an ETC1 surface of the given width in texels; rows of blocks
// are ceil(width / 4) blocks long.
uint32_t fetchETC1(const void* surface, int width, int x, int y);

// Decodes the 4x4 block holding texel (x, y) of a DXT1/3/5 surface (block rows
// pitch bytes apart) or an ETC1 surface (of the given width) into 16 A8R8G8B8
// texels, row by row; returns false, writing nothing, for other formats.
bool decodeBlock(const SurfaceFormat& format, const void* surface, int pitch, int width, int x, int y,
                 uint32_t texels[16]);

} // namespace gr

#endif
