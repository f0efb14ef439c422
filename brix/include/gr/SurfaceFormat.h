// Pixel layout of every pixel buffer (images, textures, palettes, colours):
// an id 0 to 43 with bits per pixel and four channel masks.
#ifndef GR_SURFACEFORMAT_H
#define GR_SURFACEFORMAT_H

#include <cstdint>

namespace gr
{

class SurfaceFormat
{
public:
    enum Type : int
    {
        UNKNOWN = 0,
        R8G8B8 = 1,
        B8G8R8 = 2,
        A8R8G8B8 = 3,
        X8R8G8B8 = 4,
        X8B8G8R8 = 5,
        A8B8G8R8 = 6,
        R5G6B5 = 7,
        R5G5B5 = 8,
        R6G6B6 = 9,
        P4 = 10,
        P8 = 11,
        L8 = 12,
        A8L8 = 13,
        A1R5G5B5 = 14,
        X4R4G4B4 = 15,
        A4R4G4B4 = 16,
        A4B4G4R4 = 17,
        R4G4B4A4 = 18,
        A1B5G5R5 = 19,
        R5G5B5A1 = 20,
        R3G3B2 = 21,
        R3G2B3 = 22,
        A8 = 23,
        A8R3G3B2 = 24,
        A8R3G2B3 = 25,
        DXT1 = 26,
        DXT3 = 27,
        DXT5 = 28,
        RGB_PVRTC_GL_2BPP = 29,
        RGBA_PVRTC_GL_2BPP = 30,
        RGB_PVRTC_GL_4BPP = 31,
        RGBA_PVRTC_GL_4BPP = 32,
        ETC1_RGB_4BPP = 33,
        R16F = 34,
        G16R16F = 35,
        A16B16G16R16F = 36,
        R32F = 37,
        G32R32F = 38,
        A32B32G32R32F = 39,
        D32 = 40,
        D24 = 41,
        D16 = 42,
        D24S8 = 43,
        COUNT = 44
    };

    // Channel numbers of the mask accessors and of the float layouts.
    enum Channel
    {
        RED = 0,
        GREEN = 1,
        BLUE = 2,
        ALPHA = 3
    };

    SurfaceFormat() : m_type(UNKNOWN) {}
    SurfaceFormat(Type type) : m_type(type) {}

    // Whether id names a row of the format table.
    static bool isValidId(int id) { return id >= 0 && id < COUNT; }
    // The format of an id read from a file or another untrusted source; throws
    // gr::GraphicsException for an id outside the table.
    static SurfaceFormat fromId(int id);

    Type type() const { return m_type; }
    int id() const { return m_type; }

    // Table values; a format outside the table (only reachable through a cast)
    // reads as UNKNOWN.
    int bitsPerPixel() const;
    uint32_t redMask() const { return channelMask(RED); }
    uint32_t greenMask() const { return channelMask(GREEN); }
    uint32_t blueMask() const { return channelMask(BLUE); }
    uint32_t alphaMask() const { return channelMask(ALPHA); }
    uint32_t channelMask(int channel) const;
    // The name used in log lines, such as "A8R8G8B8".
    const char* toString() const;

    // DXT1/3/5, the four PVRTC formats and ETC1.
    bool isCompressed() const { return m_type >= DXT1 && m_type <= ETC1_RGB_4BPP; }
    // R16F to A32B32G32R32F.
    bool isFloat() const { return m_type >= R16F && m_type <= A32B32G32R32F; }
    bool isPalette() const { return m_type == P4 || m_type == P8; }
    bool isDepth() const { return m_type >= D32 && m_type <= D24S8; }
    // 16 for P4, 256 for P8, 0 otherwise.
    int paletteEntries() const;

    // Float layouts: bits of one component (16 or 32; 0 for non-float formats)
    // and the component index of a channel (-1 when absent).
    int floatComponentBits() const;
    int floatComponentIndex(int channel) const;

    bool operator==(const SurfaceFormat& other) const { return m_type == other.m_type; }
    bool operator!=(const SurfaceFormat& other) const { return m_type != other.m_type; }
    bool operator==(Type type) const { return m_type == type; }
    bool operator!=(Type type) const { return m_type != type; }

private:
    Type m_type;
};

// True for the float formats R16F to A32B32G32R32F.
bool isFloatFormat(const SurfaceFormat& format);

// Byte size of a width x height surface. Computed in 64 bits; throws
// gr::GraphicsException for negative sides or a size above MAX_SURFACE_BYTES.
int surfaceSize(const SurfaceFormat& format, int width, int height);

// Largest surface a texture can hold, in bytes.
const int64_t MAX_SURFACE_BYTES = 0x7FFFFFFF;

} // namespace gr

#endif
