// Texture upload from an image file's levels, shared by the OpenGL devices:
// the format a texture keeps for a file's format, and each level decoded into
// it and handed to a blit.
#ifndef GR_GLCOMMON_UPLOADIMAGELEVELS_H
#define GR_GLCOMMON_UPLOADIMAGELEVELS_H

#include <gr/SurfaceFormat.h>
#include <lang/String.h>

#include <functional>

namespace img
{
class ImageReader;
}

namespace gr
{

// A file format the device textures can hold stays as it is (supported lists
// the formats the device's table has); the others that the reader can decode
// become B8G8R8, or A8B8G8R8 when they carry alpha. PVRTC, float, depth and
// unknown formats throw gr::GraphicsException naming the format and the file.
SurfaceFormat textureFormatForFile(const SurfaceFormat& fileFormat, const lang::String& fileName,
                                   const std::function<bool(const SurfaceFormat&)>& supported);

// Reads every level of the reader (width() x height() moving on per level)
// into a zeroed buffer of the texture format and calls
// blit(level, pixels, pitch, width, height).
void uploadImageLevels(img::ImageReader& reader, const SurfaceFormat& textureFormat,
                       const std::function<void(int, const void*, int, int, int)>& blit);

} // namespace gr

#endif
