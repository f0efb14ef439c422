// What one load of img::ImageReader holds while it decodes, and the helpers
// its format readers share. Private to the image library: callers see only
// the reading protocol in img/ImageReader.h.
#ifndef IMG_IMAGEREADERSTATE_H
#define IMG_IMAGEREADERSTATE_H

#include "JPEGDecoder.h"

#include <gr/SurfaceFormat.h>
#include <img/HuffmanDecoder.h>
#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <lang/Array.h>
#include <lang/Format.h>

#include <cstdint>
#include <memory>

namespace img
{

struct ImageReader::State
{
    // Not owned; a compressed NTX file switches it to decoded.
    io::InputStream* stream;
    // The level that is read next.
    int width;
    int height;
    int bitsPerPixel;
    // Bytes of one source row as the file stores it.
    int pitch;
    int levelCount;
    // The record of levels that copyLevel delivers next.
    int nextLevel;
    // Entries in paletteFormat.
    uint8_t palette[PALETTE_BYTES];
    gr::SurfaceFormat sourceFormat;
    gr::SurfaceFormat paletteFormat;
    int kind;
    bool bottomUp;
    bool rightToLeft;
    bool rle;
    // From the JPEG header until the pixels are read.
    std::unique_ptr<JPEGDecoder> jpeg;
    lang::Array<Level> levels;
    // The unpacked body of a compressed NTX file.
    io::ByteArrayInputStream decoded;
    HuffmanDecoder huffman;

    explicit State(io::InputStream& source) :
        stream(&source), width(0), height(0), bitsPerPixel(0), pitch(0), levelCount(1), nextLevel(0), palette(),
        kind(0), bottomUp(false), rightToLeft(false), rle(false), decoded(nullptr, 0)
    {
    }
};

// Sides beyond 16 bits are refused by the formats whose headers allow them.
const int64_t MAX_SIDE = 65535;

[[noreturn]] inline void fail(const lang::Format& message)
{
    throw io::IOException(message);
}

inline bool isPVRTC(const gr::SurfaceFormat& format)
{
    return format.type() >= gr::SurfaceFormat::RGB_PVRTC_GL_2BPP &&
           format.type() <= gr::SurfaceFormat::RGBA_PVRTC_GL_4BPP;
}

} // namespace img

#endif
