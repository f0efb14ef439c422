// Table-driven pixel conversion: every uncompressed integer format is read and
// written through its four channel masks, float formats through their layouts.
#include <gr/convertSurface.h>

#include <gr/blockDecoders.h>
#include <gr/halfFloat.h>

#include <cstring>

namespace gr
{

namespace
{

// Describes one channel mask so that a channel can be moved between formats by shifts alone: its
// set-bit count gives the channel's width and its lowest bit gives the channel's position.
struct MaskInfo
{
    uint32_t mask;
    int bits;   // number of set bits
    int lowest; // position of the lowest set bit (0 for an empty mask)
};

// Example: the mask 0x07E0 gives lowest 5 and bits 6. A zero mask returns at once, so the scan
// below always meets a set bit and ends.
MaskInfo maskInfo(uint32_t mask)
{
    MaskInfo info = {mask, 0, 0};
    if (mask == 0)
        return info;
    while (!((mask >> info.lowest) & 1))
        ++info.lowest;
    // Each pass clears the lowest set bit (m & (m - 1)), so the loop runs once per set bit.
    for (uint32_t m = mask; m; m &= m - 1)
        ++info.bits;
    return info;
}

// Pixel formats whose pixels the integer paths read and write: no block, no
// float format, and 4, 8, 16, 24 or 32 bits.
bool isIntegerLayout(const SurfaceFormat& format)
{
    if (format.isCompressed() || format.isFloat())
        return false;
    // This is the only size check on the integer paths: the row dispatchers below do nothing for
    // any other size, so this test is what keeps them total.
    const int bits = format.bitsPerPixel();
    return bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A palette entry must be a whole number of bytes.
bool isPaletteEntryLayout(const SurfaceFormat& format)
{
    return isIntegerLayout(format) && format.bitsPerPixel() != 4;
}

// Little-endian assembly of 1 to 4 bytes into the low end of the result. Any count other than 1, 2
// or 3 reads four bytes.
inline uint32_t loadBytes(const uint8_t* p, int bytes)
{
    switch (bytes)
    {
    case 1:
        return p[0];
    case 2:
        return p[0] | (uint32_t(p[1]) << 8);
    case 3:
        return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    default:
        return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
}

// Writes the low bytes of v in little-endian order. The first byte is written for any count,
// including counts below 1.
inline void storeBytes(uint8_t* p, int bytes, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    if (bytes > 1)
        p[1] = static_cast<uint8_t>(v >> 8);
    if (bytes > 2)
        p[2] = static_cast<uint8_t>(v >> 16);
    if (bytes > 3)
        p[3] = static_cast<uint8_t>(v >> 24);
}

// Pixel i of a row; bits 4 is a nibble, the first pixel of a byte in its high nibble.
template <int BITS>
inline uint32_t loadPixel(const uint8_t* row, int i)
{
    if (BITS == 4)
        return (i & 1) ? (row[i >> 1] & 0xF) : (row[i >> 1] >> 4);
    return loadBytes(row + i * (BITS / 8), BITS / 8);
}

// A 4-bit destination fills the low nibble for the first pixel of a byte.
template <int BITS>
inline void storePixel(uint8_t* row, int i, uint32_t v)
{
    if (BITS == 4)
    {
        uint8_t& byte = row[i >> 1];
        // This is a read-modify-write, so the other nibble of the byte keeps whatever the
        // destination already held.
        if (i & 1)
            byte = static_cast<uint8_t>((byte & 0x0F) | ((v & 0xF) << 4));
        else
            byte = static_cast<uint8_t>((byte & 0xF0) | (v & 0xF));
        return;
    }
    storeBytes(row + i * (BITS / 8), BITS / 8, v);
}

// Integer to integer: each channel is one mask, shift right, shift left and
// keep-mask, precomputed once per call.
struct IntegerMapping
{
    // Bits of the source channel. It is zero when the destination lacks the channel or the source
    // does not supply it, so the channel's term in apply is zero.
    uint32_t sourceMask[4];
    int rightShift[4];
    int leftShift[4];
    // The destination bits this channel finally owns (its finalOwner), so a shifted value cannot
    // spill into a neighbouring channel.
    uint32_t keep[4];
    uint32_t base; // bits outside every destination mask and channels the source lacks

    IntegerMapping(const SurfaceFormat& destination, const SurfaceFormat& source)
    {
        MaskInfo d[4];
        for (int c = 0; c < 4; ++c)
            d[c] = maskInfo(destination.channelMask(c));
        // The channels are composed in the order red, green, blue, alpha, each
        // replacing the bits of its mask, so a later channel wins shared bits.
        uint32_t covered = 0;
        uint32_t finalOwner[4];
        // Walks from alpha down to red, so each finalOwner[c] is the part of c's mask that no
        // later channel claims. For example, if red and alpha both use 0xFF000000, alpha owns
        // those bits and red owns none.
        for (int c = 3; c >= 0; --c)
        {
            finalOwner[c] = d[c].mask & ~covered;
            covered |= d[c].mask;
        }
        // Bits outside every destination mask come out as ones.
        base = ~covered;
        for (int c = 0; c < 4; ++c)
        {
            const MaskInfo s = maskInfo(source.channelMask(c));
            sourceMask[c] = 0;
            rightShift[c] = 0;
            leftShift[c] = 0;
            keep[c] = 0;
            // A channel the destination lacks contributes nothing and needs no bits in base.
            if (d[c].mask == 0)
                continue;
            // The destination has this channel but the source does not: its owned bits are filled
            // with ones. An alpha channel, for example, then reads as fully opaque.
            if (s.bits == 0)
            {
                base |= finalOwner[c];
                continue;
            }
            // (value << (8 - sourceBits)) >> (8 - destinationBits), as one shift pair.
            sourceMask[c] = s.mask;
            // Widening 5-bit red at 0xF800 to 8-bit red at 0xFF0000 gives rightShift 11 and
            // leftShift 16 + 3 = 19, so v lands as v << 3 with zero low bits. Narrowing that 8-bit
            // red back gives rightShift 16 + 3 = 19 and leftShift 11, which keeps the top five
            // bits.
            rightShift[c] = s.lowest + (s.bits > d[c].bits ? s.bits - d[c].bits : 0);
            leftShift[c] = d[c].lowest + (d[c].bits > s.bits ? d[c].bits - s.bits : 0);
            keep[c] = finalOwner[c];
        }
    }

    // P is a pixel or a vector of pixels; the channels are spelled out so that
    // the whole mapping stays in registers.
    template <class P>
    inline void apply(const P& p, P& out) const
    {
        // Each term masks, moves and trims one channel. ORing in base supplies the missing
        // channels and the unmasked bits, and it also sets bits above the destination's size,
        // which the store drops.
        out = base | ((((p & sourceMask[0]) >> rightShift[0]) << leftShift[0]) & keep[0]) |
              ((((p & sourceMask[1]) >> rightShift[1]) << leftShift[1]) & keep[1]) |
              ((((p & sourceMask[2]) >> rightShift[2]) << leftShift[2]) & keep[2]) |
              ((((p & sourceMask[3]) >> rightShift[3]) << leftShift[3]) & keep[3]);
    }

    // The scalar form that the per-pixel loops use.
    inline uint32_t apply(uint32_t p) const
    {
        uint32_t out;
        apply(p, out);
        return out;
    }
};

// Eight pixels at a time for the whole-byte sizes 8, 16 and 32 bits.
const int LANES = 8;
// A GCC/Clang vector of eight 32-bit lanes. Every channel is computed at this width whatever the
// pixel size.
typedef uint32_t PixelVector __attribute__((vector_size(LANES * 4)));

// Maps a pixel size to an eight-lane vector of that width. Only 8, 16 and 32 are defined, which is
// why integerRow guards its call with if constexpr.
template <int BITS>
struct LaneVector;
template <>
struct LaneVector<8>
{
    typedef uint8_t Type __attribute__((vector_size(LANES)));
};
template <>
struct LaneVector<16>
{
    typedef uint16_t Type __attribute__((vector_size(LANES * 2)));
};
template <>
struct LaneVector<32>
{
    typedef uint32_t Type __attribute__((vector_size(LANES * 4)));
};

// Converts whole groups of eight and returns how many pixels it handled. For count 21 it returns
// 16, and the caller's scalar loop does the last 5.
template <int SB, int DB>
int integerRowVectors(const IntegerMapping& map, uint8_t* d, const uint8_t* s, int count)
{
    typedef typename LaneVector<SB>::Type SourceVector;
    typedef typename LaneVector<DB>::Type DestinationVector;
    int i = 0;
    for (; i + LANES <= count; i += LANES)
    {
        SourceVector in;
        // memcpy loads from a possibly unaligned row without breaking type aliasing.
        std::memcpy(&in, s + i * (SB / 8), sizeof in);
        // Each lane is zero-extended to 32 bits. The conversion back narrows by truncation, which
        // drops the ones that base sets above the destination size.
        const PixelVector pixels = __builtin_convertvector(in, PixelVector);
        PixelVector out;
        map.apply(pixels, out);
        const DestinationVector packed = __builtin_convertvector(out, DestinationVector);
        std::memcpy(d + i * (DB / 8), &packed, sizeof packed);
    }
    return i;
}

template <int SB, int DB>
void integerRow(const IntegerMapping& mapping, uint8_t* d, const uint8_t* s, int count)
{
    // A local copy: the byte stores below could alias the caller's mapping and
    // force it to be reloaded for every pixel.
    const IntegerMapping map = mapping;
    int i = 0;
    // The 4-bit and 24-bit sizes have no lane vector, so any pair with one of them uses only the
    // scalar loop below.
    if constexpr (SB % 8 == 0 && SB != 24 && DB % 8 == 0 && DB != 24)
        i = integerRowVectors<SB, DB>(map, d, s, count);
    // Scalar tail: either the leftover pixels after the vector groups, or the whole row.
    for (; i < count; ++i)
        storePixel<DB>(d, i, map.apply(loadPixel<SB>(s, i)));
}

// Each source pixel is an index: it is masked, used to look up a palette entry, and that entry is
// mapped as if it were the source pixel.
template <int SB, int DB>
void paletteRow(const IntegerMapping& mapping, uint8_t* d, const uint8_t* s, int count, const uint8_t* palette,
                int entryBytes, uint32_t indexMask)
{
    const IntegerMapping map = mapping;
    for (int i = 0; i < count; ++i)
    {
        // With 16 entries the mask is 15, so the 8-bit value 0x23 selects entry 3.
        const uint32_t index = loadPixel<SB>(s, i) & indexMask;
        storePixel<DB>(d, i, map.apply(loadBytes(palette + index * entryBytes, entryBytes)));
    }
}

// Turns the runtime destination size into a template argument. Sizes other than the five listed
// convert nothing.
template <int SB>
void integerRowTo(int destinationBits, const IntegerMapping& map, uint8_t* d, const uint8_t* s, int count)
{
    switch (destinationBits)
    {
    case 4:
        integerRow<SB, 4>(map, d, s, count);
        break;
    case 8:
        integerRow<SB, 8>(map, d, s, count);
        break;
    case 16:
        integerRow<SB, 16>(map, d, s, count);
        break;
    case 24:
        integerRow<SB, 24>(map, d, s, count);
        break;
    case 32:
        integerRow<SB, 32>(map, d, s, count);
        break;
    }
}

// The palette counterpart of integerRowTo, with the same five sizes.
template <int SB>
void paletteRowTo(int destinationBits, const IntegerMapping& map, uint8_t* d, const uint8_t* s, int count,
                  const uint8_t* palette, int entryBytes, uint32_t indexMask)
{
    switch (destinationBits)
    {
    case 4:
        paletteRow<SB, 4>(map, d, s, count, palette, entryBytes, indexMask);
        break;
    case 8:
        paletteRow<SB, 8>(map, d, s, count, palette, entryBytes, indexMask);
        break;
    case 16:
        paletteRow<SB, 16>(map, d, s, count, palette, entryBytes, indexMask);
        break;
    case 24:
        paletteRow<SB, 24>(map, d, s, count, palette, entryBytes, indexMask);
        break;
    case 32:
        paletteRow<SB, 32>(map, d, s, count, palette, entryBytes, indexMask);
        break;
    }
}

// Builds the mapping once per row, then dispatches on the source size and the destination size.
void convertIntegerRow(uint8_t* d, const uint8_t* s, const SurfaceFormat& destinationFormat,
                       const SurfaceFormat& sourceFormat, const SurfaceFormat* paletteFormat, const uint8_t* palette,
                       int count)
{
    const int db = destinationFormat.bitsPerPixel();
    if (paletteFormat)
    {
        // With a palette, the channels come from the entry format and not from the index format.
        const IntegerMapping map(destinationFormat, *paletteFormat);
        const int entryBytes = paletteFormat->bitsPerPixel() / 8;
        const uint32_t indexMask = static_cast<uint32_t>(sourceFormat.paletteEntries() - 1);
        // A P4 source is read as nibbles. Any other palette source is read one byte per index.
        if (sourceFormat == SurfaceFormat::P4)
            paletteRowTo<4>(db, map, d, s, count, palette, entryBytes, indexMask);
        else
            paletteRowTo<8>(db, map, d, s, count, palette, entryBytes, indexMask);
        return;
    }
    const IntegerMapping map(destinationFormat, sourceFormat);
    // Unlisted source sizes leave the row untouched. convertPixels has already admitted only the
    // five sizes listed here.
    switch (sourceFormat.bitsPerPixel())
    {
    case 4:
        integerRowTo<4>(db, map, d, s, count);
        break;
    case 8:
        integerRowTo<8>(db, map, d, s, count);
        break;
    case 16:
        integerRowTo<16>(db, map, d, s, count);
        break;
    case 24:
        integerRowTo<24>(db, map, d, s, count);
        break;
    case 32:
        integerRowTo<32>(db, map, d, s, count);
        break;
    }
}

// Float-to-integer channel value: truncation toward zero, clamped to 0..255.
inline uint32_t floatToChannel(float v)
{
    if (!(v > 0.0f))
        return 0; // also NaN
    if (v > 1.0f)
        return 255;
    return static_cast<uint32_t>(v * 255.0f);
}

// A component size of 16 reads a half float at byte 2*index. Any other size reads a 32-bit float
// at byte 4*index.
inline float loadComponent(const uint8_t* pixel, int index, int componentBits)
{
    if (componentBits == 16)
    {
        uint16_t half;
        std::memcpy(&half, pixel + 2 * index, 2);
        return halfToFloat(half);
    }
    float value;
    std::memcpy(&value, pixel + 4 * index, 4);
    return value;
}

// Mirrors loadComponent: half floats at 2*index, 32-bit floats at 4*index.
inline void storeComponent(uint8_t* pixel, int index, int componentBits, float value)
{
    if (componentBits == 16)
    {
        const uint16_t half = floatToHalf(value);
        std::memcpy(pixel + 2 * index, &half, 2);
        return;
    }
    std::memcpy(pixel + 4 * index, &value, 4);
}

// Any conversion with a float format on either side, one pixel at a time
// through four channel values.
void convertFloatRow(uint8_t* d, const uint8_t* s, const SurfaceFormat& destinationFormat,
                     const SurfaceFormat& sourceFormat, const SurfaceFormat* paletteFormat, const uint8_t* palette,
                     int count)
{
    const bool floatSource = sourceFormat.isFloat();
    const bool floatDestination = destinationFormat.isFloat();
    // With a palette, the masks of the entry format describe the source channels.
    const SurfaceFormat& channelFormat = paletteFormat ? *paletteFormat : sourceFormat;
    const int sourceBits = sourceFormat.bitsPerPixel();
    const int destinationBits = destinationFormat.bitsPerPixel();
    const int sourceComponentBits = sourceFormat.floatComponentBits();
    const int destinationComponentBits = destinationFormat.floatComponentBits();
    const int entryBytes = paletteFormat ? paletteFormat->bitsPerPixel() / 8 : 0;
    // Computed even without a palette, but it is used only when paletteFormat is set.
    const uint32_t indexMask = static_cast<uint32_t>(sourceFormat.paletteEntries() - 1);

    MaskInfo sm[4];
    MaskInfo dm[4];
    int sourceIndex[4];
    int destinationIndex[4];
    // Masks and component indices are worked out once per row, not once per pixel.
    for (int c = 0; c < 4; ++c)
    {
        sm[c] = maskInfo(channelFormat.channelMask(c));
        dm[c] = maskInfo(destinationFormat.channelMask(c));
        sourceIndex[c] = sourceFormat.floatComponentIndex(c);
        destinationIndex[c] = destinationFormat.floatComponentIndex(c);
    }

    for (int i = 0; i < count; ++i)
    {
        float value[4];
        uint32_t value8[4];
        if (floatSource)
        {
            const uint8_t* pixel = s + static_cast<int64_t>(i) * (sourceBits / 8);
            for (int c = 0; c < 4; ++c)
            {
                // A float source without a given channel yields 1.0 for alpha and 0.0 for the
                // others, so a missing alpha reads as opaque.
                value[c] = sourceIndex[c] < 0 ? (c == SurfaceFormat::ALPHA ? 1.0f : 0.0f)
                                              : loadComponent(pixel, sourceIndex[c], sourceComponentBits);
                value8[c] = floatToChannel(value[c]);
            }
        }
        else
        {
            uint32_t p = sourceBits == 4 ? loadPixel<4>(s, i) : loadBytes(s + i * (sourceBits / 8), sourceBits / 8);
            if (paletteFormat)
                p = loadBytes(palette + (p & indexMask) * entryBytes, entryBytes);
            for (int c = 0; c < 4; ++c)
            {
                // Moves the channel into the top of an 8-bit value: a 5-bit 31 becomes 31 << 3 =
                // 248, which is about 0.973 as a float. A channel with an empty mask gives 0.
                value8[c] = ((p & sm[c].mask) >> sm[c].lowest) << (8 - sm[c].bits);
                value[c] = static_cast<float>(value8[c]) * (1.0f / 255.0f);
            }
        }

        if (floatDestination)
        {
            // Float components that the destination has no index for are left unwritten.
            uint8_t* pixel = d + static_cast<int64_t>(i) * (destinationBits / 8);
            for (int c = 0; c < 4; ++c)
                if (destinationIndex[c] >= 0)
                    storeComponent(pixel, destinationIndex[c], destinationComponentBits, value[c]);
            continue;
        }

        // Starting from all ones sets every bit outside the destination masks.
        uint32_t out = 0xFFFFFFFF;
        for (int c = 0; c < 4; ++c)
        {
            if (dm[c].mask == 0)
                continue;
            // An integer source without the channel fills its whole destination mask with ones.
            // Otherwise the top bits of the 8-bit value are used: 200 into a 5-bit field at 11
            // gives (200 >> 3) << 11 = 25 << 11.
            const uint32_t bits = (!floatSource && sm[c].bits == 0)
                                      ? dm[c].mask
                                      : ((value8[c] >> (8 - dm[c].bits)) << dm[c].lowest) & dm[c].mask;
            // Channels are applied red to alpha, so a later channel overwrites any bits it shares
            // with an earlier one.
            out = (out & ~dm[c].mask) | bits;
        }
        if (destinationBits == 4)
            storePixel<4>(d, i, out);
        else
            storeBytes(d + i * (destinationBits / 8), destinationBits / 8, out);
    }
}

} // namespace

// Converts one row of count pixels. It writes nothing when count is zero or negative, or when
// either format is compressed or of an unhandled integer size.
void convertPixels(void* destination, const void* source, const SurfaceFormat& destinationFormat,
                   const SurfaceFormat& sourceFormat, const SurfaceFormat& paletteFormat, const void* palette,
                   int count)
{
    if (count <= 0)
        return;
    if (destinationFormat == sourceFormat)
    {
        // Same format: a byte copy of count * bits / 8 bytes. For 4-bit pixels and count 5 that is
        // 20 / 8 = 2 bytes.
        std::memcpy(destination, source,
                    static_cast<size_t>(static_cast<int64_t>(sourceFormat.bitsPerPixel()) * count / 8));
        return;
    }
    const bool sourceReadable = isIntegerLayout(sourceFormat) || sourceFormat.isFloat();
    const bool destinationWritable = isIntegerLayout(destinationFormat) || destinationFormat.isFloat();
    if (!sourceReadable || !destinationWritable)
        return;

    // Without a palette (or with an unusable entry format) an index reads as a
    // pixel without channels.
    const SurfaceFormat* entries = nullptr;
    // All three conditions must hold. If any fails, entries stays null and the index pixel is
    // converted through its own masks.
    if (sourceFormat.isPalette() && palette && isPaletteEntryLayout(paletteFormat))
        entries = &paletteFormat;

    uint8_t* d = static_cast<uint8_t*>(destination);
    const uint8_t* s = static_cast<const uint8_t*>(source);
    const uint8_t* p = static_cast<const uint8_t*>(palette);
    // A float format on either side sends the whole row through the per-pixel float path. Only
    // integer-to-integer uses the mask tables.
    if (sourceFormat.isFloat() || destinationFormat.isFloat())
        convertFloatRow(d, s, destinationFormat, sourceFormat, entries, p, count);
    else
        convertIntegerRow(d, s, destinationFormat, sourceFormat, entries, p, count);
}

// Converts width x height pixels, with each side advancing by its own pitch per row. A compressed
// source is decoded through 32-bit texels first.
void convertSurface(void* destination, const SurfaceFormat& sourceFormat, const SurfaceFormat& destinationFormat,
                    int destinationPitch, const void* source, int sourcePitch, const SurfaceFormat& paletteFormat,
                    const void* palette, int width, int height)
{
    // Compressed destinations are never written.
    if (width <= 0 || height <= 0 || destinationFormat.isCompressed())
        return;
    uint8_t* d = static_cast<uint8_t*>(destination);
    const uint8_t* s = static_cast<const uint8_t*>(source);

    if (!sourceFormat.isCompressed())
    {
        // The row offsets are computed in 64 bits so that y * pitch cannot overflow int on large
        // surfaces.
        for (int y = 0; y < height; ++y)
            convertPixels(d + static_cast<int64_t>(y) * destinationPitch, s + static_cast<int64_t>(y) * sourcePitch,
                          destinationFormat, sourceFormat, paletteFormat, palette, width);
        return;
    }

    // Each 4x4 block is decoded once into a band of four rows, which is then
    // converted row by row, a chunk of columns at a time.
    const int CHUNK = 256;
    // Four rows of decoded texels, 4 KB on the stack.
    uint32_t band[4][CHUNK];
    // The decoded texels are read as this format when they are converted into the destination.
    const SurfaceFormat decoded(SurfaceFormat::A8R8G8B8);
    const int64_t destinationBits = destinationFormat.bitsPerPixel();
    for (int y0 = 0; y0 < height; y0 += 4)
    {
        // The last band may be short: a height of 10 gives bands of 4, 4 and 2 rows.
        const int rows = height - y0 < 4 ? height - y0 : 4;
        for (int x0 = 0; x0 < width; x0 += CHUNK)
        {
            // A width of 600 gives chunks of 256, 256 and 88 columns.
            const int count = width - x0 < CHUNK ? width - x0 : CHUNK;
            for (int bx = 0; bx < count; bx += 4)
            {
                uint32_t texels[16];
                // On the first block that fails, the whole conversion stops, and rows already
                // converted stay written.
                if (!decodeBlock(sourceFormat, s, sourcePitch, width, x0 + bx, y0, texels))
                    return; // PVRTC is not decoded
                // Only the texels inside the surface are copied: with count 2 the last block
                // copies 2 columns.
                const int columns = count - bx < 4 ? count - bx : 4;
                for (int r = 0; r < rows; ++r)
                    std::memcpy(&band[r][bx], &texels[4 * r], static_cast<size_t>(columns) * 4);
            }
            for (int r = 0; r < rows; ++r)
                convertPixels(d + static_cast<int64_t>(y0 + r) * destinationPitch + x0 * destinationBits / 8, band[r],
                              destinationFormat, decoded, paletteFormat, nullptr, count);
        }
    }
}

} // namespace gr
