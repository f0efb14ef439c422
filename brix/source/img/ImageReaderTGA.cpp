// TGA files: colour-mapped, true-colour and grey-scale pictures, raw or in
// run-length packets.
#include <img/ImageReader.h>

#include "ImageReaderState.h"
#include "littleEndian.h"

#include <io/InputStream.h>

#include <algorithm>
#include <cstring>

namespace img
{

namespace
{

// Image types: 1 colour-mapped, 2 true colour, 3 grey scale; the same plus 8
// in run-length packets.
const int TGA_GREY = 3;
const int TGA_RLE = 8;

} // namespace

void ImageReader::readTGA()
{
    const lang::String name = m_state->stream->toString();
    uint8_t header[18];
    readExactly(header, sizeof header);
    const int idLength = header[0];
    const int colourMapType = header[1];
    const int imageType = header[2];
    const int firstIndex = readU16(header + 3);
    const int colourMapLength = readU16(header + 5);
    const int entryBits = header[7];
    const int width = readU16(header + 12);
    const int height = readU16(header + 14);
    const int bits = header[16];
    const int descriptor = header[17];

    const bool grey = imageType == TGA_GREY || imageType == TGA_GREY + TGA_RLE;

    m_state->rle = imageType > TGA_RLE;
    m_state->bottomUp = (descriptor & 0x20) == 0;
    m_state->rightToLeft = (descriptor & 0x10) != 0;
    const int pitch = ((bits + 7) / 8) * width;

    // Pixels are at most 4 bytes: the row and palette stores hold no more.
    if (colourMapType > 1 || bits % 8 != 0 || (descriptor & 0xC0) != 0 || bits > 32)
        fail(lang::Format("Invalid bits per pixel in {0}", name));
    if (m_state->rle && bits < 8)
        fail(lang::Format("RLE Targa ({0}) not supported with 4-bit images", name));
    skipBytes(idLength);

    if (colourMapLength > 0)
    {
        if (colourMapLength > 256 || firstIndex != 0)
            fail(lang::Format("Invalid color map length in {0}", name));
        if (entryBits > 32)
            fail(lang::Format("Invalid bits per pixel in {0}", name));
        // 15-bit entries take two bytes like 16-bit ones.
        readPalette(*m_state->stream, m_state->palette, (entryBits + 7) / 8, colourMapLength);
    }
    else if (colourMapType != 0)
    {
        fail(lang::Format("Invalid color map type in {0}", name));
    }
    else if (bits == 8)
    {
        // A grey-scale Targa: its indices are grey levels.
        for (int i = 0; i < 256; ++i)
        {
            m_state->palette[4 * i + 0] = static_cast<uint8_t>(i);
            m_state->palette[4 * i + 1] = static_cast<uint8_t>(i);
            m_state->palette[4 * i + 2] = static_cast<uint8_t>(i);
        }
    }

    switch (bits)
    {
    case 8:
        m_state->sourceFormat = gr::SurfaceFormat::P8;
        m_state->paletteFormat = gr::SurfaceFormat::X8B8G8R8;
        break;
    case 16:
        // Grey-scale pixels of 16 bits are 8 of grey and 8 of alpha, not colour.
        m_state->sourceFormat = grey ? gr::SurfaceFormat::A8L8 : gr::SurfaceFormat::R5G5B5;
        break;
    case 24:
        m_state->sourceFormat = gr::SurfaceFormat::R8G8B8;
        break;
    case 32:
        m_state->sourceFormat = gr::SurfaceFormat::A8R8G8B8;
        break;
    default:
        m_state->sourceFormat = gr::SurfaceFormat::UNKNOWN;
        break;
    }
    setRowLayout(width, height, bits, pitch);
    m_state->levelCount = 1;
}

// One row of TGA run-length packets; pixels of a packet past the row end are
// read and dropped.
void ImageReader::readRLERow(uint8_t* row)
{
    const int bytes = m_state->bitsPerPixel / 8;
    uint8_t packet[4];
    int placed = 0;
    while (placed < m_state->width)
    {
        uint8_t code;
        readExactly(&code, 1);
        const int count = (code & 0x7F) + 1;
        if (code & 0x80)
        {
            readExactly(packet, bytes);
            const int fill = std::min(count, m_state->width - placed);
            for (int i = 0; i < fill; ++i, ++placed)
                std::memcpy(row + placed * bytes, packet, static_cast<size_t>(bytes));
        }
        else
        {
            // Pixel by pixel, so a short file names the pixel that is missing.
            for (int i = 0; i < count; ++i)
            {
                readExactly(packet, bytes);
                if (placed < m_state->width)
                    std::memcpy(row + placed++ * bytes, packet, static_cast<size_t>(bytes));
            }
        }
    }
}

// A row stored right to left, raw or in packets, into picture order.
void ImageReader::reversePixels(uint8_t* row) const
{
    const int bytes = m_state->bitsPerPixel / 8;
    if (bytes <= 0)
        return;
    for (int left = 0, right = m_state->width - 1; left < right; ++left, --right)
        std::swap_ranges(row + left * bytes, row + (left + 1) * bytes, row + right * bytes);
}

} // namespace img
