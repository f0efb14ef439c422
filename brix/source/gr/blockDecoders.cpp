// DXT1/3/5 and ETC1 block decoding.
#include <gr/blockDecoders.h>

namespace gr
{

namespace
{

// Extracts one byte of a packed ARGB value: shift 16 gives red, 8 green and 0 blue.
inline uint32_t channel(uint32_t argb, int shift)
{
    return (argb >> shift) & 0xFF;
}

// Packs the four channels; each one must be below 256 or it spills into the next.
inline uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Blocks cover 4x4 texels and pitch is the byte size of one row of blocks. For example, x = 9, y =
// 5 with 8-byte blocks lands at pitch + 16.
inline const uint8_t* blockAt(const void* surface, int pitch, int x, int y, int blockBytes)
{
    return static_cast<const uint8_t*>(surface) + static_cast<int64_t>(y / 4) * pitch +
           static_cast<int64_t>(x / 4) * blockBytes;
}

// Byte 4 + row holds that row's four 2-bit indices, with column 0 in the lowest bits.
inline int colorIndex(const uint8_t* colorBlock, int x, int y)
{
    return (colorBlock[4 + (y & 3)] >> (2 * (x & 3))) & 3;
}

// Each row is a little-endian 16-bit word with 4 bits per texel. Multiplying by 0x11 widens the
// value to 8 bits: 0xF gives 0xFF and 0x8 gives 0x88.
inline uint32_t dxt3Alpha(const uint8_t* block, int x, int y)
{
    const uint32_t word = block[2 * (y & 3)] | (block[2 * (y & 3) + 1] << 8);
    return ((word >> (4 * (x & 3))) & 0xF) * 0x11;
}

// Bytes 2 to 7 hold 48 bits of 3-bit indices; they are assembled so that byte 2 becomes the lowest
// byte.
inline uint64_t dxt5AlphaBits(const uint8_t* block)
{
    uint64_t bits = 0;
    for (int i = 7; i >= 2; --i)
        bits = (bits << 8) | block[i];
    return bits;
}

// Texel (x, y) starts at bit 3*(4y + x): texel (1, 2) uses bits 27 to 29.
inline int dxt5AlphaIndex(uint64_t bits, int x, int y)
{
    return static_cast<int>((bits >> (3 * (4 * (y & 3) + (x & 3)))) & 7);
}

// Modifier tables of ETC1: the two magnitudes a, b of each table codeword.
const int ETC1_MODIFIERS[8][2] = {
    {2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183},
};

inline int clampByte(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

inline int extend4(int v)
{
    // Repeats the nibble to fill a byte: 0xA gives 0xAA.
    return (v << 4) | v;
}
inline int extend5(int v)
{
    // Repeats the top bits to widen 5 bits to 8: 31 gives 255 and 16 gives 132.
    return (v << 3) | (v >> 2);
}

// DXT1 (colour only) or DXT3/DXT5 (alpha block, then colour block).
void decodeDXTBlock(const SurfaceFormat& format, const uint8_t* block, uint32_t texels[16])
{
    // DXT3 and DXT5 store an 8-byte alpha block before the colour block.
    const uint8_t* colorBlock = format == SurfaceFormat::DXT1 ? block : block + 8;
    uint32_t colors[4];
    decodeDXTColors(colorBlock, colors);
    // Texel i's colour index is bits 2i and 2i + 1 of the little-endian word at byte 4.
    uint32_t indices =
        colorBlock[4] | (colorBlock[5] << 8) | (colorBlock[6] << 16) | (static_cast<uint32_t>(colorBlock[7]) << 24);
    // DXT1 keeps the alpha of the palette, so index 3 in three-colour mode gives transparent
    // black. The texels are filled row by row, with i = 4y + x.
    if (format == SurfaceFormat::DXT1)
    {
        for (int i = 0; i < 16; ++i, indices >>= 2)
            texels[i] = colors[indices & 3];
        return;
    }
    // The alpha of the palette is cleared so that the alpha decoded from the alpha block replaces
    // it.
    for (int i = 0; i < 4; ++i)
        colors[i] &= 0xFFFFFF;
    // All 8 alpha bytes are read as one little-endian 64-bit value, 4 bits per texel in row order.
    if (format == SurfaceFormat::DXT3)
    {
        uint64_t alphaBits = 0;
        for (int i = 7; i >= 0; --i)
            alphaBits = (alphaBits << 8) | block[i];
        for (int i = 0; i < 16; ++i, indices >>= 2, alphaBits >>= 4)
            texels[i] = ((static_cast<uint32_t>(alphaBits & 0xF) * 0x11) << 24) | colors[indices & 3];
        return;
    }
    uint8_t alphas[8];
    decodeDXT5Alphas(block, alphas);
    uint64_t alphaBits = dxt5AlphaBits(block);
    for (int i = 0; i < 16; ++i, indices >>= 2, alphaBits >>= 3)
        texels[i] = (static_cast<uint32_t>(alphas[alphaBits & 7]) << 24) | colors[indices & 3];
}

} // namespace

// Each field is scaled with truncation and alpha is always 0xFF: red 31 gives 255, red 16 gives
// 131 and green 32 gives 129.
uint32_t rgb565ToArgb(uint16_t rgb565)
{
    const uint32_t r = (rgb565 >> 11) & 0x1F;
    const uint32_t g = (rgb565 >> 5) & 0x3F;
    const uint32_t b = rgb565 & 0x1F;
    return argb(0xFF, r * 255 / 31, g * 255 / 63, b * 255 / 31);
}

// The mode is chosen by comparing the raw 565 endpoints, not the expanded colours. Equal endpoints
// select three-colour mode. With ra = 255 and rb = 0, the four-colour mode gives the reds 170 and
// 85.
void decodeDXTColors(const uint8_t* endpoints, uint32_t colors[4])
{
    const uint16_t c0 = static_cast<uint16_t>(endpoints[0] | (endpoints[1] << 8));
    const uint16_t c1 = static_cast<uint16_t>(endpoints[2] | (endpoints[3] << 8));
    const uint32_t a = rgb565ToArgb(c0);
    const uint32_t b = rgb565ToArgb(c1);
    const uint32_t ra = channel(a, 16), ga = channel(a, 8), ba = channel(a, 0);
    const uint32_t rb = channel(b, 16), gb = channel(b, 8), bb = channel(b, 0);
    colors[0] = a;
    colors[1] = b;
    if (c1 < c0)
    {
        colors[2] = argb(0xFF, (2 * ra + rb + 1) / 3, (2 * ga + gb + 1) / 3, (2 * ba + bb + 1) / 3);
        colors[3] = argb(0xFF, (ra + 2 * rb + 1) / 3, (ga + 2 * gb + 1) / 3, (ba + 2 * bb + 1) / 3);
    }
    else
    {
        colors[2] = argb(0xFF, (ra + rb) / 2, (ga + gb) / 2, (ba + bb) / 2);
        // Without the four-colour order the last colour is transparent black.
        colors[3] = 0;
    }
}

// When a0 > a1, six values are interpolated in sevenths; otherwise four are interpolated in fifths
// and 0 and 255 are added. For example, a0 = 255 and a1 = 0 give alphas[2] = 1533/7 = 219.
void decodeDXT5Alphas(const uint8_t* endpoints, uint8_t alphas[8])
{
    const int a0 = endpoints[0];
    const int a1 = endpoints[1];
    alphas[0] = static_cast<uint8_t>(a0);
    alphas[1] = static_cast<uint8_t>(a1);
    if (a1 < a0)
    {
        for (int i = 1; i <= 6; ++i)
            alphas[i + 1] = static_cast<uint8_t>(((7 - i) * a0 + i * a1 + 3) / 7);
    }
    else
    {
        for (int i = 1; i <= 4; ++i)
            alphas[i + 1] = static_cast<uint8_t>(((5 - i) * a0 + i * a1 + 2) / 5);
        alphas[6] = 0;
        alphas[7] = 255;
    }
}

// Re-decodes the block endpoints on each call; decodeBlock yields all 16 texels of a block at
// once.
uint32_t fetchDXT1(const void* surface, int pitch, int x, int y)
{
    const uint8_t* block = blockAt(surface, pitch, x, y, 8);
    uint32_t colors[4];
    decodeDXTColors(block, colors);
    return colors[colorIndex(block, x, y)];
}

// The 4-bit alpha comes from the first 8 bytes and replaces the alpha of the colour palette.
uint32_t fetchDXT3(const void* surface, int pitch, int x, int y)
{
    const uint8_t* block = blockAt(surface, pitch, x, y, 16);
    uint32_t colors[4];
    decodeDXTColors(block + 8, colors);
    return (dxt3Alpha(block, x, y) << 24) | (colors[colorIndex(block + 8, x, y)] & 0xFFFFFF);
}

// The alpha palette and the 3-bit index come from the first 8 bytes, and the colour from the next
// 8.
uint32_t fetchDXT5(const void* surface, int pitch, int x, int y)
{
    const uint8_t* block = blockAt(surface, pitch, x, y, 16);
    uint8_t alphas[8];
    decodeDXT5Alphas(block, alphas);
    uint32_t colors[4];
    decodeDXTColors(block + 8, colors);
    const uint32_t alpha = alphas[dxt5AlphaIndex(dxt5AlphaBits(block), x, y)];
    return (alpha << 24) | (colors[colorIndex(block + 8, x, y)] & 0xFFFFFF);
}

// Bit 1 of byte 3 selects differential mode and bit 0 the flip. Bits 7 to 5 choose the modifier
// table of subblock 0 and bits 4 to 2 that of subblock 1.
void decodeETC1Block(const uint8_t* block, uint32_t texels[16])
{
    const bool differential = (block[3] & 2) != 0;
    const bool flipped = (block[3] & 1) != 0;
    int base[2][3];
    for (int c = 0; c < 3; ++c)
    {
        const int byte = block[c];
        if (differential)
        {
            // Differential mode stores a 5-bit base and a signed 3-bit delta. For example, byte
            // 0xAE gives first = 21 and delta = 6 - 8 = -2, so second = 19; the first base expands
            // to 173.
            const int first = byte >> 3;
            int delta = byte & 7;
            if (delta >= 4)
                delta -= 8;
            // A sum outside 0..31 is not a valid block; keep the low five bits.
            const int second = (first + delta) & 31;
            base[0][c] = extend5(first);
            base[1][c] = extend5(second);
        }
        else
        {
            base[0][c] = extend4(byte >> 4);
            base[1][c] = extend4(byte & 0xF);
        }
    }
    const int table[2] = {block[3] >> 5, (block[3] >> 2) & 7};
    const int msb = (block[4] << 8) | block[5];
    const int lsb = (block[6] << 8) | block[7];

    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            // Flipped blocks split into top and bottom halves, others into left and right halves.
            const int sub = flipped ? (y >= 2) : (x >= 2);
            const int bit = x * 4 + y; // texel indices run down the columns
            // Bit 1 of the index makes the modifier negative and bit 0 selects the larger
            // magnitude: with table 0, index 3 gives -8. The output is row-major even though the
            // bits run down the columns.
            const int index = (((msb >> bit) & 1) << 1) | ((lsb >> bit) & 1);
            const int magnitude = ETC1_MODIFIERS[table[sub]][index & 1];
            const int modifier = (index & 2) ? -magnitude : magnitude;
            texels[4 * y + x] = argb(0xFF, static_cast<uint32_t>(clampByte(base[sub][0] + modifier)),
                                     static_cast<uint32_t>(clampByte(base[sub][1] + modifier)),
                                     static_cast<uint32_t>(clampByte(base[sub][2] + modifier)));
        }
    }
}

// Assumes tightly packed rows of ceil(width/4) 8-byte blocks, and decodes the whole block for one
// texel. For example, width 10 gives 3 blocks per row, so texel (5, 6) comes from block 4 as
// texels[9].
uint32_t fetchETC1(const void* surface, int width, int x, int y)
{
    const int64_t blocksPerRow = (static_cast<int64_t>(width) + 3) / 4;
    const int64_t blockIndex = (y / 4) * blocksPerRow + x / 4;
    uint32_t texels[16];
    decodeETC1Block(static_cast<const uint8_t*>(surface) + blockIndex * 8, texels);
    return texels[4 * (y & 3) + (x & 3)];
}

// Decodes the block containing (x, y) into 16 row-major texels. The DXT formats locate the block
// by pitch and ETC1 by width. Other formats return false and leave texels untouched.
bool decodeBlock(const SurfaceFormat& format, const void* surface, int pitch, int width, int x, int y,
                 uint32_t texels[16])
{
    switch (format.type())
    {
    case SurfaceFormat::DXT1:
        decodeDXTBlock(format, blockAt(surface, pitch, x, y, 8), texels);
        return true;
    case SurfaceFormat::DXT3:
    case SurfaceFormat::DXT5:
        decodeDXTBlock(format, blockAt(surface, pitch, x, y, 16), texels);
        return true;
    case SurfaceFormat::ETC1_RGB_4BPP:
    {
        const int64_t blocksPerRow = (static_cast<int64_t>(width) + 3) / 4;
        decodeETC1Block(static_cast<const uint8_t*>(surface) + ((y / 4) * blocksPerRow + x / 4) * 8, texels);
        return true;
    }
    default:
        return false;
    }
}

} // namespace gr
