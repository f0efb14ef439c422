// BMP files: a 14-byte file header, an info header of one of five sizes, an
// optional palette, then rows bottom row first unless the height is negative.
// The rows start at the file header's pixel offset, or right after the
// headers and palette when that offset points into the headers.
#include <img/ImageReader.h>

#include "ImageReaderState.h"
#include "littleEndian.h"

#include <io/InputStream.h>

#include <cstring>

namespace img
{

// BMP: 14-byte file header, then a core (12), 40- or 64-byte info header, or
// the 108- and 124-byte ones that extend the 40-byte layout.
void ImageReader::readBMP()
{
    const lang::String name = m_state->stream->toString();
    uint8_t fileHeader[14];
    readExactly(fileHeader, sizeof fileHeader);
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M')
        fail(lang::Format("BMP {0} header corrupted, id invalid", name));
    const int64_t pixelOffset = readU32(fileHeader + 10);

    uint8_t info[124];
    readExactly(info, 4);
    const uint32_t headerSize = readU32(info);
    if (headerSize < 12 || (headerSize > 64 && headerSize != 108 && headerSize != 124))
        fail(lang::Format("BMP {0} header corrupted, header wrong size", name));
    readExactly(info + 4, static_cast<int>(headerSize) - 4);

    int64_t width = 0;
    int64_t height = 0;
    int bits = 0;
    int entrySize = 0;
    int64_t coloursUsed = 0;
    bool topDown = false;
    if (headerSize == 12)
    {
        width = readU16(info + 4);
        height = readU16(info + 6);
        bits = readU16(info + 10);
        if (bits == 8)
            entrySize = 3;
        else if (bits != 24)
            fail(lang::Format("BMP {0} header corrupted, invalid bits per pixel ({1})", name, bits));
    }
    else if (headerSize == 40 || headerSize == 64 || headerSize == 108 || headerSize == 124)
    {
        width = static_cast<int32_t>(readU32(info + 4));
        height = static_cast<int32_t>(readU32(info + 8));
        const int planes = readU16(info + 12);
        bits = readU16(info + 14);
        const uint32_t compression = readU32(info + 16);
        coloursUsed = static_cast<int32_t>(readU32(info + 32));
        if (bits == 4 || bits == 8)
            entrySize = 4;
        else if (bits != 16 && bits != 24 && bits != 32)
            fail(lang::Format("BMP {0} header corrupted, invalid bits per pixel ({1})", name, bits));
        if (planes != 1)
            fail(lang::Format("BMP {0} header corrupted, invalid planes ({1})", name, planes));
        if (compression != 0)
            fail(lang::Format("BMP {0} header corrupted, invalid compression ({1})", name, compression));
        // A negative height stores the rows top row first.
        if (height < 0)
        {
            topDown = true;
            height = -height;
        }
        if (width < 0 || width > MAX_SIDE || height > MAX_SIDE)
            fail(lang::Format("BMP {0} header corrupted, invalid size ({1}x{2})", name, static_cast<long long>(width),
                              static_cast<long long>(height)));
    }
    else
    {
        fail(lang::Format("BMP {0} header corrupted, invalid compression ({1})", name, 0));
    }

    // A pixel offset inside the headers (0, say) tells nothing: the pixels
    // are read from where the headers, and the palette, end.
    const bool offsetInHeaders = pixelOffset < 14 + int64_t(headerSize);
    int64_t toSkip = offsetInHeaders ? 0 : pixelOffset - headerSize - 14;
    if (entrySize > 0)
    {
        int64_t count = coloursUsed;
        if (count <= 0)
            count = 1 << bits;
        if (count > 256)
            fail(lang::Format("BMP {0} header corrupted, invalid no of used colors ({1})", name,
                              static_cast<long long>(count)));
        std::memset(m_state->palette, 0, sizeof m_state->palette);
        readPalette(*m_state->stream, m_state->palette, entrySize, static_cast<int>(count));
        toSkip -= count * entrySize;
        m_state->paletteFormat = gr::SurfaceFormat::X8B8G8R8;
    }
    if (offsetInHeaders)
    {
        toSkip = 0;
    }
    else if (toSkip < 0)
    {
        // The pixels start inside the palette that was read: go back to them.
        if (!m_state->stream->seek(static_cast<int>(toSkip), io::InputStream::SEEK_FROM_CURRENT))
            fail(lang::Format("BMP {0} header corrupted, invalid pixel offset ({1})", name,
                              static_cast<long long>(pixelOffset)));
    }
    skipBytes(toSkip);

    switch (bits)
    {
    case 4:
        m_state->sourceFormat = gr::SurfaceFormat::P4;
        break;
    case 8:
        m_state->sourceFormat = gr::SurfaceFormat::P8;
        break;
    case 16:
        m_state->sourceFormat = gr::SurfaceFormat::R5G5B5;
        break;
    case 24:
        m_state->sourceFormat = gr::SurfaceFormat::R8G8B8;
        break;
    default:
        m_state->sourceFormat = gr::SurfaceFormat::X8R8G8B8;
        break;
    }
    const int64_t rowBytes = (bits * width + 7) / 8;
    const int64_t pitch = (rowBytes + 3) & ~int64_t(3);
    setRowLayout(width, height, bits, pitch);
    m_state->bottomUp = !topDown;
}

} // namespace img
