// The reading protocol of img::ImageReader: starting a load on a kind, row
// reading with format conversion, palettes, and delivery of decoded levels.
// The header readers of the six kinds live in one file each. Files come from
// outside the program, so every size they give is bounded before it is used.
#include <img/ImageReader.h>

#include "ImageReaderState.h"
#include "littleEndian.h"
#include "readExactly.h"

#include <gr/convertSurface.h>
#include <io/InputStream.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace img
{

namespace
{

// The {0} placeholder takes the stream's toString(); readHeader, readRows and copyLevel use this
// message when the reader's kind does not suit the call.
const char* const UNSUPPORTED_KIND = "Unsupported image file format while reading {0}";
// Filled by checkImageBytes: {0} is the stream's name, {1} and {2} the width and height, passed as
// long long so 64-bit sizes print whole.
const char* const TOO_LARGE = "Image {0} is too large ({1}x{2})";

// Every failure of the reader is an io::IOException: checks of other parts
// (surface sizes, allocation) keep their message under that type.
template <class Body>
void asIOException(const Body& body)
{
    // The body runs inside this wrapper; only the catch clauses below change what escapes it.
    try
    {
        body();
    }
    catch (const io::IOException&)
    {
        // An IOException is rethrown as it is, so its message is not wrapped a second time.
        throw;
    }
    catch (const lang::Throwable& e)
    {
        // Any other lang::Throwable becomes an IOException built from it; exceptions outside
        // lang::Throwable are not caught here and pass through unchanged.
        throw io::IOException(e);
    }
}

} // namespace

// The header is read in the constructor, so a file whose header fails makes the constructor throw.
ImageReader::ImageReader(io::InputStream& stream, int kind) : m_state(new State(stream))
{
    m_state->kind = kind;
    readHeader(kind, stream);
}

ImageReader::~ImageReader()
{
}

int ImageReader::width() const
{
    return m_state->width;
}

int ImageReader::height() const
{
    return m_state->height;
}

int ImageReader::bitsPerPixel() const
{
    return m_state->bitsPerPixel;
}

int ImageReader::pitch() const
{
    return m_state->pitch;
}

int ImageReader::levelCount() const
{
    return m_state->levelCount;
}

int ImageReader::kind() const
{
    return m_state->kind;
}

bool ImageReader::bottomUp() const
{
    return m_state->bottomUp;
}

bool ImageReader::rightToLeft() const
{
    return m_state->rightToLeft;
}

bool ImageReader::rle() const
{
    return m_state->rle;
}

const gr::SurfaceFormat& ImageReader::sourceFormat() const
{
    return m_state->sourceFormat;
}

const gr::SurfaceFormat& ImageReader::paletteFormat() const
{
    return m_state->paletteFormat;
}

const uint8_t* ImageReader::palette() const
{
    return m_state->palette;
}

const lang::Array<ImageReader::Level>& ImageReader::levels() const
{
    return m_state->levels;
}

// Every field is reset before the dispatch, so each kind's reader sets only what its header gives
// and the rest keep these defaults: one level, rows top first, no RLE, unknown formats and a
// zeroed palette.
void ImageReader::readHeader(int kind, io::InputStream& stream)
{
    m_state->width = 0;
    m_state->height = 0;
    m_state->bitsPerPixel = 0;
    m_state->pitch = 0;
    m_state->levelCount = 1;
    m_state->nextLevel = 0;
    m_state->bottomUp = false;
    m_state->rightToLeft = false;
    m_state->rle = false;
    m_state->kind = kind;
    // The stream is set again here because the NTX reader may point it at the decoded body.
    m_state->stream = &stream;
    m_state->sourceFormat = gr::SurfaceFormat::UNKNOWN;
    m_state->paletteFormat = gr::SurfaceFormat::UNKNOWN;
    std::memset(m_state->palette, 0, sizeof m_state->palette);
    m_state->jpeg.reset();
    m_state->levels.clear();
    m_state->decoded.setData(nullptr, 0);

    asIOException(
        [&]
        {
            switch (kind)
            {
            case KIND_BMP:
                readBMP();
                break;
            case KIND_TGA:
                readTGA();
                break;
            case KIND_JPG:
                readJPEG();
                break;
            case KIND_PNG:
                readPNG();
                break;
            case KIND_NTX:
                readNTX();
                break;
            case KIND_PVR:
                readPVR();
                break;
            default:
                // An unknown kind fails, with the stream's name in the message.
                fail(lang::Format(UNSUPPORTED_KIND, m_state->stream->toString()));
            }
        });
}

void ImageReader::readExactly(void* buffer, int count)
{
    img::readExactly(*m_state->stream, buffer, count);
}

// skip takes an int, so a large count is skipped in chunks of at most INT_MAX. For 3,000,000,000
// bytes that is INT_MAX, then 852,516,353. A count of zero or below skips nothing.
void ImageReader::skipBytes(int64_t count)
{
    while (count > 0)
    {
        const int skipped = m_state->stream->skip(count > INT_MAX ? INT_MAX : static_cast<int>(count));
        // A skip that moves nothing ends the loop instead of spinning at the end of the stream.
        if (skipped <= 0)
            return; // what is missing fails the reads that follow
        count -= skipped;
    }
}

// The pixels are zero-filled at the full byte count.
void ImageReader::allocateLevel(Level& level, int64_t bytes)
{
    try
    {
        level.pixels.assign(static_cast<size_t>(bytes), 0);
    }
    catch (const std::bad_alloc&)
    {
        // std::bad_alloc is a standard exception, not a lang::Throwable, so it is turned into a
        // read failure here.
        fail(lang::Format("Out of memory while reading {0}", m_state->stream->toString()));
    }
}

void ImageReader::checkImageBytes(int64_t width, int64_t height, int64_t bytes) const
{
    // Only the byte count is compared with gr::MAX_SURFACE_BYTES; width and height appear only in
    // the message.
    if (bytes > gr::MAX_SURFACE_BYTES)
        fail(lang::Format(TOO_LARGE, m_state->stream->toString(), static_cast<long long>(width),
                          static_cast<long long>(height)));
}

void ImageReader::setRowLayout(int64_t width, int64_t height, int bits, int64_t pitch)
{
    // The size is checked before any field is stored, so a refused size leaves the fields as
    // readHeader reset them. pitch * height is computed in 64 bits, so large sides cannot overflow
    // before the check.
    checkImageBytes(width, height, pitch * height);
    m_state->width = static_cast<int>(width);
    m_state->height = static_cast<int>(height);
    m_state->bitsPerPixel = bits;
    m_state->pitch = static_cast<int>(pitch);
}

void ImageReader::readPalette(io::InputStream& stream, uint8_t* palette, int entrySize, int count)
{
    // entrySize is bounded to 0..4 bytes and count to PALETTE_BYTES / 4, so 4 * count stays inside
    // the palette store. An entrySize of 0 reads nothing and stores zero entries.
    if (entrySize < 0 || entrySize > 4 || count < 0 || count > PALETTE_BYTES / 4)
        fail(lang::Format("Invalid palette in {0}", stream.toString()));
    for (int i = 0; i < count; ++i)
    {
        uint8_t entry[4] = {0, 0, 0, 0};
        // A short read fails here, partway through the palette.
        img::readExactly(stream, entry, entrySize);

        uint8_t slot[4] = {0, 0, 0, 0}; // B, G, R, X as the file stores them
        if (entrySize == 2)
        {
            // 15- and 16-bit colour-map entries: 5 bits per channel, red highest.
            const int v = readU16(entry);
            // Each 5-bit channel is shifted left by 3. For v = 0x7C00 this gives slot[2] = 248
            // (red), while blue and green stay 0.
            slot[0] = static_cast<uint8_t>((v & 0x1F) << 3);
            slot[1] = static_cast<uint8_t>(((v >> 5) & 0x1F) << 3);
            slot[2] = static_cast<uint8_t>(((v >> 10) & 0x1F) << 3);
        }
        else
        {
            std::memcpy(slot, entry, static_cast<size_t>(entrySize));
        }
        // The file's B, G, R, X order is stored swapped as R, G, B, X.
        palette[4 * i + 0] = slot[2];
        palette[4 * i + 1] = slot[1];
        palette[4 * i + 2] = slot[0];
        palette[4 * i + 3] = slot[3];
    }
}

void ImageReader::readPixels(int width, void* destination, int destinationPitch, int height,
                             const gr::SurfaceFormat& destinationFormat, const void* destinationPalette)
{
    asIOException(
        [&]
        {
            // The NTX shortcuts apply only to non-negative sizes; anything else goes through the
            // row path below.
            if (m_state->kind == KIND_NTX && width >= 0 && height >= 0)
            {
                const int bytes = m_state->sourceFormat.bitsPerPixel() / 8;
                // Direct reading needs the same format, no destination palette and tightly packed
                // rows. For a 4-byte format at width 64, the destination pitch must be exactly
                // 256.
                if (destinationFormat == m_state->sourceFormat && !destinationPalette &&
                    static_cast<int64_t>(destinationPitch) == static_cast<int64_t>(bytes) * width)
                {
                    readNTXDirect(destination, destinationPitch, width, height);
                    return;
                }
                const int entryBytes = m_state->paletteFormat.bitsPerPixel() / 8;
                // A paletted NTX body is expanded straight into the palette's format. entryBytes
                // is limited to 1..4, the size of one palette entry.
                if (destinationFormat == m_state->paletteFormat && m_state->sourceFormat == gr::SurfaceFormat::P8 &&
                    entryBytes >= 1 && entryBytes <= 4 &&
                    static_cast<int64_t>(destinationPitch) == static_cast<int64_t>(entryBytes) * width)
                {
                    expandNTXPalette(destination, width, height, entryBytes);
                    return;
                }
            }
            // JPEG rows come from the decompressor, and every other kind from readRows.
            if (m_state->kind == KIND_JPG)
                readJPEGRows(destination, destinationPitch, destinationFormat);
            else
                readRows(destination, destinationPitch, destinationFormat);
        });
}

void ImageReader::readRows(void* destination, int destinationPitch, const gr::SurfaceFormat& destinationFormat)
{
    // Only row-stored kinds are read here; PNG and PVR deliver their pixels through copyLevel.
    if (m_state->kind != KIND_BMP && m_state->kind != KIND_TGA && m_state->kind != KIND_NTX)
        fail(lang::Format(UNSUPPORTED_KIND, m_state->stream->toString()));

    const int bits = m_state->sourceFormat.bitsPerPixel();
    // Bits are rounded up to whole bytes. For a 4-bit format at width 5, (20 + 7) / 8 = 3 bytes.
    const int copyBytes = static_cast<int>((static_cast<int64_t>(bits) * m_state->width + 7) / 8);
    // Room for a whole row of the source format whatever the pitch says, so the
    // conversion never reads past the buffer.
    lang::Array<uint8_t> row(std::max(m_state->pitch, copyBytes) + 16, 0);
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (int r = 0; r < m_state->height; ++r)
    {
        if (m_state->rle)
            readRLERow(row.data());
        else
            readExactly(row.data(), m_state->pitch);
        if (m_state->rightToLeft)
            reversePixels(row.data());
        // Bottom-up files fill the destination from its last row upward. With height 4, the first
        // row read goes to y = 3.
        const int y = m_state->bottomUp ? m_state->height - 1 - r : r;
        uint8_t* target = out + static_cast<int64_t>(y) * destinationPitch;
        // With the same format, only the pixel bytes are copied; the file's row padding is not.
        if (destinationFormat == m_state->sourceFormat)
            std::memcpy(target, row.data(), static_cast<size_t>(copyBytes));
        else
            gr::convertPixels(target, row.data(), destinationFormat, m_state->sourceFormat, m_state->paletteFormat,
                              m_state->palette, m_state->width);
    }
}

void ImageReader::copyLevel(void* destination, int destinationPitch, int width, int height,
                            const gr::SurfaceFormat& destinationFormat, const void* destinationPalette)
{
    (void)destinationPalette;
    asIOException(
        [&]
        {
            // Only PNG and PVR store decoded levels for this call to copy.
            if (m_state->kind != KIND_PNG && m_state->kind != KIND_PVR)
                fail(lang::Format(UNSUPPORTED_KIND, m_state->stream->toString()));
            // Each call uses up one level, counted by nextLevel. Another call after the last level
            // fails.
            if (m_state->nextLevel >= m_state->levels.size())
                fail(lang::Format("No image level left to read from {0}", m_state->stream->toString()));

            const Level& level = m_state->levels[m_state->nextLevel];
            // PVRTC data, and ETC1 wanted as ETC1, are block data copied raw instead of converted
            // pixel by pixel.
            if (isPVRTC(m_state->sourceFormat) || (m_state->sourceFormat == gr::SurfaceFormat::ETC1_RGB_4BPP &&
                                                   destinationFormat == gr::SurfaceFormat::ETC1_RGB_4BPP))
            {
                // Copied unchanged; never more than a buffer of the asked size holds.
                const int room = gr::surfaceSize(destinationFormat, width, height);
                // The copy takes the smaller of the level's size and the room a destination of the
                // asked size holds.
                std::memcpy(destination, level.pixels.data(), std::min(level.pixels.size(), static_cast<size_t>(room)));
            }
            else
            {
                // For a 32-bit format at level width 32, the source pitch is 128 bytes.
                const int sourcePitch =
                    static_cast<int>(static_cast<int64_t>(m_state->sourceFormat.bitsPerPixel()) * level.width / 8);
                // Only the overlap of the asked size and the level's size is converted.
                gr::convertSurface(destination, m_state->sourceFormat, destinationFormat, destinationPitch,
                                   level.pixels.data(), sourcePitch, m_state->paletteFormat, m_state->palette,
                                   std::min(width, level.width), std::min(height, level.height));
            }
            // After a level is copied, width() and height() report the next level's size, so the
            // caller can size the next destination. After the last level they keep the size of the
            // last one.
            ++m_state->nextLevel;
            if (m_state->nextLevel < m_state->levels.size())
            {
                m_state->width = m_state->levels[m_state->nextLevel].width;
                m_state->height = m_state->levels[m_state->nextLevel].height;
            }
        });
}

void ImageReader::readLevel(void* destination, int destinationPitch, const gr::SurfaceFormat& destinationFormat)
{
    // Each call passes the reader's current width and height, so one call reads one whole image or
    // level.
    switch (m_state->kind)
    {
    case KIND_BMP:
    case KIND_TGA:
    case KIND_NTX:
        readPixels(m_state->width, destination, destinationPitch, m_state->height, destinationFormat, nullptr);
        break;
    case KIND_JPG:
        // The JPEG path also finishes and releases the decompressor after the rows.
        readJPEGPixels(m_state->width, destination, destinationPitch, m_state->height, destinationFormat, nullptr);
        break;
    default:
        // Every other kind goes to copyLevel, which refuses all kinds except PNG and PVR.
        copyLevel(destination, destinationPitch, m_state->width, m_state->height, destinationFormat, nullptr);
        break;
    }
}

} // namespace img
