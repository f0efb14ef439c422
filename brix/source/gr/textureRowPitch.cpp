// Bytes of one row of a texture level.
#include <gr/textureRowPitch.h>

namespace gr
{

// For block formats this returns the bytes of one row of blocks. DXT1 uses 8 bytes per
// 4-pixel-wide block, so a width of 10 gives 3 blocks and 24 bytes. PVRTC and ETC1 widths are
// first raised to 16, 8 or 4. Other formats use width times bits per pixel over 8, so 10 pixels at
// 16 bits give 20.
int textureRowPitch(const SurfaceFormat& format, int width)
{
    switch (format.type())
    {
    case SurfaceFormat::DXT1:
        return 8 * ((width + 3) / 4);
    case SurfaceFormat::DXT3:
    case SurfaceFormat::DXT5:
        return 16 * ((width + 3) / 4);
    case SurfaceFormat::RGB_PVRTC_GL_2BPP:
    case SurfaceFormat::RGBA_PVRTC_GL_2BPP:
        return (width > 16 ? width : 16) * 2;
    case SurfaceFormat::RGB_PVRTC_GL_4BPP:
    case SurfaceFormat::RGBA_PVRTC_GL_4BPP:
        return (width > 8 ? width : 8) * 4;
    case SurfaceFormat::ETC1_RGB_4BPP:
        return (width > 4 ? width : 4) * 2;
    default:
        return width * format.bitsPerPixel() / 8;
    }
}

} // namespace gr
