// NTX files, the engine's own textures: header, optional palette and packed
// rows, the body optionally compressed with a canonical Huffman code. After
// unpacking everything is read from the decoded body.
#include <img/ImageReader.h>

#include "ImageReaderState.h"
#include "littleEndian.h"

#include <img/throwReadError.h>
#include <io/InputStream.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace img
{

namespace
{

const int NTX_FIRST_VERSION = 259;
const int NTX_LAST_VERSION = 260;
const int NTX_COMPRESSED = 0x02;

} // namespace

// NTX: the engine's texture file, optionally packed with a canonical Huffman
// code; after unpacking everything is read from the decoded body.
void ImageReader::readNTX()
{
    const lang::String name = m_state->stream->toString();
    uint8_t header[14];
    readExactly(header, sizeof header);
    const int version = readU16(header);
    if (version < NTX_FIRST_VERSION || version > NTX_LAST_VERSION)
        fail(lang::Format("NTX file {0} has incorrect version ({1}, expected to be from {2} to {3}", name, version,
                          NTX_FIRST_VERSION, NTX_LAST_VERSION));
    const int width = readU16(header + 2);
    const int height = readU16(header + 4);
    const int formatId = readU16(header + 6);
    const int paletteCount = readU16(header + 8);
    const int flags = header[10];

    // Rows hold whole bytes per pixel: block-compressed and sub-byte formats
    // cannot be stored this way.
    const gr::SurfaceFormat format(gr::SurfaceFormat::isValidId(formatId)
                                       ? static_cast<gr::SurfaceFormat::Type>(formatId)
                                       : gr::SurfaceFormat::UNKNOWN);
    if (format.bitsPerPixel() == 0 || format.bitsPerPixel() % 8 != 0)
        fail(lang::Format("NTX file {0} has an unsupported format ({1})", name, formatId));
    // Palette entries of at most 4 bytes, at most 256 of them: the palette store.
    if (paletteCount > 0 && (paletteCount > 256 || format.bitsPerPixel() > 32))
        fail(lang::Format("NTX file {0} has an invalid palette ({1} entries of {2})", name, paletteCount,
                          format.toString()));

    if (flags & NTX_COMPRESSED)
    {
        uint8_t wordField[4];
        readExactly(wordField, sizeof wordField);
        const int64_t words = readU32(wordField);
        io::ByteArrayInputStream packed(*m_state->stream);
        // Every word takes at least one bit of the packed data.
        if (words * 2 > INT_MAX || words > static_cast<int64_t>(packed.size()) * 8)
            fail(lang::Format("NTX file {0} has corrupted compressed data", name));
        lang::Array<uint8_t> body(static_cast<int>(words * 2), 0);
        if (!m_state->huffman.decode(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), body.data(),
                                     static_cast<int>(words)))
            fail(lang::Format("NTX file {0} has corrupted compressed data", name));
        m_state->decoded.setData(body.data(), body.size());
        m_state->stream = &m_state->decoded;
    }

    m_state->width = width;
    m_state->height = height;
    m_state->levelCount = 1;
    m_state->sourceFormat = format;
    m_state->paletteFormat = gr::SurfaceFormat::UNKNOWN;
    if (paletteCount > 0)
    {
        m_state->paletteFormat = format;
        m_state->sourceFormat = gr::SurfaceFormat::P8;
        readExactly(m_state->palette, paletteCount * (format.bitsPerPixel() / 8));
    }
    m_state->bitsPerPixel = m_state->sourceFormat.bitsPerPixel();
    m_state->pitch = (m_state->bitsPerPixel / 8) * width;
    checkImageBytes(width, height, static_cast<int64_t>(m_state->pitch) * height);
}

void ImageReader::readNTXDirect(void* destination, int destinationPitch, int, int height)
{
    const int64_t bytes = static_cast<int64_t>(destinationPitch) * height;
    if (bytes > INT_MAX)
        throwReadError(*m_state->stream, bytes);
    readExactly(destination, static_cast<int>(bytes));
}

void ImageReader::expandNTXPalette(void* destination, int width, int height, int entryBytes)
{
    const int ROWS_PER_READ = 16;
    lang::Array<uint8_t> indices(ROWS_PER_READ * width, 0);
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (int y = 0; y < height; y += ROWS_PER_READ)
    {
        const int rows = std::min(ROWS_PER_READ, height - y);
        const int count = rows * width;
        readExactly(indices.data(), count);
        for (int i = 0; i < count; ++i, out += entryBytes)
            std::memcpy(out, m_state->palette + indices[i] * entryBytes, static_cast<size_t>(entryBytes));
    }
}

} // namespace img
