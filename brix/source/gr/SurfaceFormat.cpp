// The surface-format table, the float layouts and surface sizes.
#include <gr/SurfaceFormat.h>

#include <gr/throwGraphicsException.h>
#include <lang/Format.h>

namespace gr
{

namespace
{

// bits is bits per pixel: 0 for UNKNOWN and the DXT formats, which surfaceSize sizes by block.
// All-zero masks mark formats without packed channels.
struct FormatRow
{
    int id;
    int bits;
    uint32_t masks[4]; // red, green, blue, alpha
    const char* name;
};

// Indexed by format id, and the id of each row equals its position; row() relies on this.
const FormatRow FORMAT_TABLE[SurfaceFormat::COUNT] = {
    {0, 0, {0, 0, 0, 0}, "UNKNOWN"},
    {1, 24, {0xFF0000, 0xFF00, 0xFF, 0}, "R8G8B8"},
    {2, 24, {0xFF, 0xFF00, 0xFF0000, 0}, "B8G8R8"},
    {3, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, "A8R8G8B8"},
    {4, 32, {0xFF0000, 0xFF00, 0xFF, 0}, "X8R8G8B8"},
    {5, 32, {0xFF, 0xFF00, 0xFF0000, 0}, "X8B8G8R8"},
    {6, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, "A8B8G8R8"},
    {7, 16, {0xF800, 0x7E0, 0x1F, 0}, "R5G6B5"},
    {8, 16, {0x7C00, 0x3E0, 0x1F, 0}, "R5G5B5"},
    {9, 32, {0x3F000, 0xFC0, 0x3F, 0}, "R6G6B6"},
    {10, 4, {0, 0, 0, 0}, "P4"},
    {11, 8, {0, 0, 0, 0}, "P8"},
    {12, 8, {0xFF, 0xFF, 0xFF, 0}, "L8"},
    {13, 16, {0xFF, 0xFF, 0xFF, 0xFF00}, "A8L8"},
    {14, 16, {0x7C00, 0x3E0, 0x1F, 0x8000}, "A1R5G5B5"},
    {15, 16, {0xF00, 0xF0, 0xF, 0}, "X4R4G4B4"},
    {16, 16, {0xF00, 0xF0, 0xF, 0xF000}, "A4R4G4B4"},
    {17, 16, {0xF, 0xF0, 0xF00, 0xF000}, "A4B4G4R4"},
    {18, 16, {0xF000, 0xF00, 0xF0, 0xF}, "R4G4B4A4"},
    {19, 16, {0x1F, 0x3E0, 0x7C00, 0x8000}, "A1B5G5R5"},
    {20, 16, {0xF800, 0x7C0, 0x3E, 0x1}, "R5G5B5A1"},
    {21, 8, {0xE0, 0x1C, 0x3, 0}, "R3G3B2"},
    {22, 8, {0xE0, 0x18, 0x7, 0}, "R3G2B3"},
    {23, 8, {0, 0, 0, 0xFF}, "A8"},
    {24, 16, {0xE0, 0x1C, 0x3, 0xFF00}, "A8R3G3B2"},
    {25, 16, {0xE0, 0x18, 0x7, 0xFF00}, "A8R3G2B3"},
    {26, 0, {0, 0, 0, 0}, "DXT1"},
    {27, 0, {0, 0, 0, 0}, "DXT3"},
    {28, 0, {0, 0, 0, 0}, "DXT5"},
    {29, 2, {0, 0, 0, 0}, "RGB_PVRTC_GL_2BPP"},
    {30, 2, {0, 0, 0, 0}, "RGBA_PVRTC_GL_2BPP"},
    {31, 4, {0, 0, 0, 0}, "RGB_PVRTC_GL_4BPP"},
    {32, 4, {0, 0, 0, 0}, "RGBA_PVRTC_GL_4BPP"},
    {33, 4, {0, 0, 0, 0}, "ETC1_RGB_4BPP"},
    {34, 16, {0, 0, 0, 0}, "R16F"},
    {35, 32, {0, 0, 0, 0}, "G16R16F"},
    {36, 64, {0, 0, 0, 0}, "A16B16G16R16F"},
    {37, 32, {0, 0, 0, 0}, "R32F"},
    {38, 64, {0, 0, 0, 0}, "G32R32F"},
    {39, 128, {0, 0, 0, 0}, "A32B32G32R32F"},
    {40, 32, {0, 0, 0, 0}, "D32"},
    {41, 24, {0, 0, 0, 0}, "D24"},
    {42, 16, {0, 0, 0, 0}, "D16"},
    {43, 32, {0, 0, 0, 0}, "D24S8"},
};

// componentBits is the size of one float component. Each entry of index is that channel's position
// among the pixel's components.
struct FloatLayout
{
    int id;
    int componentBits;
    int index[4]; // red, green, blue, alpha; -1 when absent
};

// floatLayout indexes this table by id minus R16F, so the rows must stay in id order starting at
// R16F.
const FloatLayout FLOAT_LAYOUTS[] = {
    {34, 16, {0, -1, -1, -1}}, {35, 16, {0, 1, -1, -1}}, {36, 16, {0, 1, 2, 3}},
    {37, 32, {0, -1, -1, -1}}, {38, 32, {0, 1, -1, -1}}, {39, 32, {0, 1, 2, 3}},
};

// An invalid type falls back to the UNKNOWN row, so the accessors report 0 bits, zero masks and
// "UNKNOWN" instead of throwing.
const FormatRow& row(SurfaceFormat::Type type)
{
    const int id = type;
    return FORMAT_TABLE[SurfaceFormat::isValidId(id) ? id : 0];
}

const FloatLayout* floatLayout(const SurfaceFormat& format)
{
    if (!format.isFloat())
        return nullptr;
    return &FLOAT_LAYOUTS[format.id() - SurfaceFormat::R16F];
}

// Counts the 4-texel blocks that cover a side, rounding up: 5 gives 2 and 0 gives 0.
int64_t ceilBlocks(int64_t side)
{
    return (side + 3) / 4;
}

} // namespace

// Unlike the accessors, which fall back to UNKNOWN, an invalid id throws here.
SurfaceFormat SurfaceFormat::fromId(int id)
{
    if (!isValidId(id))
        throwGraphicsException(lang::Format("Invalid surface format id {0}", id));
    return SurfaceFormat(static_cast<Type>(id));
}

int SurfaceFormat::bitsPerPixel() const
{
    return row(m_type).bits;
}

// A channel outside RED..ALPHA gives 0. Inside that range it indexes masks directly, relying on
// the red, green, blue, alpha order of the table.
uint32_t SurfaceFormat::channelMask(int channel) const
{
    if (channel < RED || channel > ALPHA)
        return 0;
    return row(m_type).masks[channel];
}

const char* SurfaceFormat::toString() const
{
    return row(m_type).name;
}

// Only P4 and P8 are palettized, with 16 and 256 entries.
int SurfaceFormat::paletteEntries() const
{
    if (m_type == P4)
        return 16;
    if (m_type == P8)
        return 256;
    return 0;
}

int SurfaceFormat::floatComponentBits() const
{
    const FloatLayout* layout = floatLayout(*this);
    return layout ? layout->componentBits : 0;
}

// Returns -1 for a non-float format, a channel outside RED..ALPHA, or a channel the layout lacks.
// For example, G32R32F gives 1 for green and -1 for blue.
int SurfaceFormat::floatComponentIndex(int channel) const
{
    const FloatLayout* layout = floatLayout(*this);
    if (!layout || channel < RED || channel > ALPHA)
        return -1;
    return layout->index[channel];
}

bool isFloatFormat(const SurfaceFormat& format)
{
    return format.isFloat();
}

// Negative sizes throw. The arithmetic runs in 64 bits so that large dimensions cannot overflow
// before the MAX_SURFACE_BYTES check.
int surfaceSize(const SurfaceFormat& format, int width, int height)
{
    if (width < 0 || height < 0)
        throwGraphicsException(lang::Format("Invalid surface size {0}x{1} ({2})", width, height, format.toString()));

    int64_t w = width;
    int64_t h = height;
    int64_t size = 0;
    switch (format.type())
    {
    // DXT1 uses 8 bytes per 4x4 block: 5x3 covers 2x1 blocks, which is 16 bytes.
    case SurfaceFormat::DXT1:
        size = 8 * ceilBlocks(w) * ceilBlocks(h);
        break;
    // DXT3 and DXT5 use 16 bytes per 4x4 block.
    case SurfaceFormat::DXT3:
    case SurfaceFormat::DXT5:
        size = 16 * ceilBlocks(w) * ceilBlocks(h);
        break;
    // The size is padded to at least 16x8 texels: a 4x4 surface counts as 16*2*8/8 = 32 bytes.
    case SurfaceFormat::RGB_PVRTC_GL_2BPP:
    case SurfaceFormat::RGBA_PVRTC_GL_2BPP:
        w = w < 16 ? 16 : w;
        h = h < 8 ? 8 : h;
        size = w * 2 * h / 8;
        break;
    // The size is padded to at least 8x8 texels: a 4x4 surface counts as 8*4*8/8 = 32 bytes.
    case SurfaceFormat::RGB_PVRTC_GL_4BPP:
    case SurfaceFormat::RGBA_PVRTC_GL_4BPP:
        w = w < 8 ? 8 : w;
        h = h < 8 ? 8 : h;
        size = w * 4 * h / 8;
        break;
    case SurfaceFormat::ETC1_RGB_4BPP:
        // Whole 4x4 blocks of 8 bytes, so that the last partial block is counted.
        size = 8 * ceilBlocks(w < 4 ? 4 : w) * ceilBlocks(h < 4 ? 4 : h);
        break;
    // Bits are multiplied before dividing by 8, and the result truncates: a 3x1 P4 surface gives
    // 12/8 = 1 byte. UNKNOWN, with 0 bits, gives 0.
    default:
        size = w * format.bitsPerPixel() * h / 8;
        break;
    }

    // The limit is checked on the 64-bit value before narrowing to int.
    if (size > MAX_SURFACE_BYTES)
        throwGraphicsException(lang::Format("Surface too large: {0}x{1} ({2})", width, height, format.toString()));
    return static_cast<int>(size);
}

} // namespace gr
