// PVR texture files with the 52-byte legacy header: every level of every
// surface is read at construction.
#include <img/ImageReader.h>

#include "ImageReaderState.h"
#include "littleEndian.h"

#include <img/throwReadError.h>
#include <io/InputStream.h>

#include <algorithm>

namespace img
{

namespace
{

// Bytes of the fixed legacy header; a file that declares a larger headerSize has the extra bytes
// skipped once the fields are read.
const int PVR_HEADER_SIZE = 52;
const uint32_t PVR_ALPHA = 0x8000;
const uint32_t PVR_MAX_MIPMAPS = 31;
const uint32_t PVR_MAX_SURFACES = 1024;

// Maps the low byte of the header flags to a surface format. The alpha flag only picks between the
// RGB and RGBA variants of the two PVRTC types. Any type not listed gives UNKNOWN, which readPVR
// refuses.
gr::SurfaceFormat::Type pvrFormat(uint32_t pixelType, bool alpha)
{
    switch (pixelType)
    {
    case 0x10:
        return gr::SurfaceFormat::R4G4B4A4;
    case 0x11:
        return gr::SurfaceFormat::R5G5B5A1;
    case 0x12:
        return gr::SurfaceFormat::A8B8G8R8;
    case 0x13:
        return gr::SurfaceFormat::R5G6B5;
    case 0x15:
        return gr::SurfaceFormat::B8G8R8;
    case 0x16:
        return gr::SurfaceFormat::L8;
    case 0x17:
        return gr::SurfaceFormat::A8L8;
    case 0x18:
        return alpha ? gr::SurfaceFormat::RGBA_PVRTC_GL_2BPP : gr::SurfaceFormat::RGB_PVRTC_GL_2BPP;
    case 0x19:
        return alpha ? gr::SurfaceFormat::RGBA_PVRTC_GL_4BPP : gr::SurfaceFormat::RGB_PVRTC_GL_4BPP;
    case 0x1A:
        return gr::SurfaceFormat::A8R8G8B8;
    case 0x36:
        return gr::SurfaceFormat::ETC1_RGB_4BPP;
    default:
        return gr::SurfaceFormat::UNKNOWN;
    }
}

} // namespace

void ImageReader::readPVR()
{
    const lang::String name = m_state->stream->toString();
    uint8_t header[PVR_HEADER_SIZE];
    // Only the size field is read first, so a headerSize below 52 is refused before the rest of
    // the fixed header is consumed.
    readExactly(header, 4);
    const uint32_t headerSize = readU32(header);
    if (headerSize < PVR_HEADER_SIZE)
        fail(lang::Format("Invalid PVR header in {0}", name));
    readExactly(header + 4, PVR_HEADER_SIZE - 4);
    const uint32_t height = readU32(header + 4);
    const uint32_t width = readU32(header + 8);
    const uint32_t mipmaps = readU32(header + 12);
    const uint32_t flags = readU32(header + 16);
    const uint32_t bits = readU32(header + 24);
    const uint32_t surfaces = readU32(header + 48);

    const uint32_t pixelType = flags & 0xFF;
    const gr::SurfaceFormat format(pvrFormat(pixelType, (flags & PVR_ALPHA) != 0));
    if (format == gr::SurfaceFormat::UNKNOWN)
        fail(lang::Format("Unsupported surface format {0} while reading PVR texture: {1}", pixelType, name));
    // mipmaps counts the levels beyond the first, so a surface has at most 32 levels. With 1 to
    // 1024 surfaces, levels holds at most 32768 records.
    if (width < 1 || width > MAX_SIDE || height < 1 || height > MAX_SIDE || mipmaps > PVR_MAX_MIPMAPS || surfaces < 1 ||
        surfaces > PVR_MAX_SURFACES)
        fail(lang::Format("Invalid PVR header in {0}", name));
    // The product is taken in 64 bits: 65535 x 65535 at 32 bits per pixel is about 17 GB and would
    // overflow int.
    checkImageBytes(width, height, static_cast<int64_t>(width) * height * format.bitsPerPixel() / 8);
    // headerSize was checked to be at least 52, so the skip is never negative.
    skipBytes(static_cast<int64_t>(headerSize) - PVR_HEADER_SIZE);

    // For example, mipmaps 3 on a 64-wide texture gives four levels, 64, 32, 16 and 8 wide.
    m_state->levelCount = static_cast<int>(mipmaps) + 1;
    m_state->bitsPerPixel = static_cast<int>(bits & 0xFF);
    m_state->sourceFormat = format;

    // Records are stored surface by surface, so surface s, level l is record s * levelCount + l.
    m_state->levels.resize(static_cast<int>(surfaces) * m_state->levelCount);
    int record = 0;
    for (uint32_t surface = 0; surface < surfaces; ++surface)
    {
        for (int level = 0; level < m_state->levelCount; ++level, ++record)
        {
            Level& target = m_state->levels[record];
            // Each side halves per level but never drops below 1. For example, an 8 x 2 texture at
            // level 2 is 2 x 1, since 2 >> 2 is 0.
            target.width = std::max(1, static_cast<int>(width >> level));
            target.height = std::max(1, static_cast<int>(height >> level));
            const int bytes = gr::surfaceSize(format, target.width, target.height);
            // Data the file cannot hold is not allocated for.
            const int available = m_state->stream->available();
            // A negative available means the stream cannot tell its length, so only a known
            // shortfall is refused, and this happens before allocation.
            if (available >= 0 && bytes > available)
                throwReadError(*m_state->stream, bytes);
            allocateLevel(target, bytes);
            readExactly(target.pixels.data(), bytes);
        }
    }
    // The reader's current size is level 0 of the first surface. Its pitch comes from the format's
    // bits per pixel, computed in 64 bits, not from the header's bits field.
    m_state->width = m_state->levels[0].width;
    m_state->height = m_state->levels[0].height;
    m_state->pitch = static_cast<int>(static_cast<int64_t>(format.bitsPerPixel()) * m_state->width / 8);
}

} // namespace img
