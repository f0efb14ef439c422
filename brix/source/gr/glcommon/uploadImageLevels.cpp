// Texture upload from an image file's levels.
#include <gr/glcommon/uploadImageLevels.h>

#include <gr/textureRowPitch.h>
#include <gr/throwGraphicsException.h>
#include <img/ImageReader.h>
#include <lang/Array.h>
#include <lang/Format.h>

namespace gr
{

// Rejects unknown, PVRTC, floating-point and depth formats of a file, naming the file in the
// message. Otherwise it keeps the file's own format when the supported callback accepts it.
// Failing that, it falls back to 8 bits per channel, with alpha when the format has an alpha mask
// or is DXT1, DXT3 or DXT5.
SurfaceFormat textureFormatForFile(const SurfaceFormat& fileFormat, const lang::String& fileName,
                                   const std::function<bool(const SurfaceFormat&)>& supported)
{
    const SurfaceFormat::Type type = fileFormat.type();
    const bool pvrtc = type >= SurfaceFormat::RGB_PVRTC_GL_2BPP && type <= SurfaceFormat::RGBA_PVRTC_GL_4BPP;
    if (type == SurfaceFormat::UNKNOWN || pvrtc || fileFormat.isFloat() || fileFormat.isDepth())
        throwGraphicsException(
            lang::Format("Texture format {0} of {1} is not supported", fileFormat.toString(), fileName));
    if (supported(fileFormat))
        return fileFormat;
    const bool alpha = fileFormat.alphaMask() != 0 || type == SurfaceFormat::DXT1 || type == SurfaceFormat::DXT3 ||
                       type == SurfaceFormat::DXT5;
    return alpha ? SurfaceFormat::A8B8G8R8 : SurfaceFormat::B8G8R8;
}

// Reads every level the reader reports into one reused buffer and hands it to the blit callback as
// (level, pixels, pitch, width, height).
void uploadImageLevels(img::ImageReader& reader, const SurfaceFormat& textureFormat,
                       const std::function<void(int, const void*, int, int, int)>& blit)
{
    lang::Array<uint8_t> buffer;
    const int levels = reader.levelCount();
    for (int level = 0; level < levels; ++level)
    {
        // Width and height are taken from the reader anew for each level, and the pitch and buffer
        // size follow from them.
        const int width = reader.width();
        const int height = reader.height();
        const int pitch = textureRowPitch(textureFormat, width);
        buffer.resize(0);
        buffer.resize(surfaceSize(textureFormat, width, height));
        reader.readLevel(buffer.data(), pitch, textureFormat);
        // The pixels stay valid only during the callback, because the next level is read into the
        // same buffer.
        blit(level, buffer.data(), pitch, width, height);
    }
}

} // namespace gr
