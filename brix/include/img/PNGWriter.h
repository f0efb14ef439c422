// Writes 8-bit RGB or RGBA pictures as PNG files through libpng, so that a
// screen capture or a tool can store what the readers read back.
#ifndef IMG_PNGWRITER_H
#define IMG_PNGWRITER_H

#include <lang/String.h>

#include <cstdint>

namespace img
{

class PNGWriter
{
public:
    // Bytes per pixel, red first.
    enum Channels
    {
        RGB = 3,
        RGBA = 4
    };

    // Writes width x height pixels (at least 1 x 1), rows top first and
    // pitch bytes apart, as an 8-bit PNG file. The picture is encoded in
    // memory, written to "<fileName>.tmp" and renamed over fileName, so the
    // file is either the whole new picture or left as it was; the temporary
    // file does not outlive a failure. Missing folders are not created.
    // Throws io::IOException naming the file (a bad size, an unwritable
    // folder, a full device, a failed rename, libpng's own failure).
    static void write(const lang::String& fileName, const uint8_t* pixels, int width, int height, int pitch,
                      Channels channels);
};

} // namespace img

#endif
