// Image file reading: the header readers of every kind, row reading with
// format conversion, and delivery of decoded levels. Files come from outside
// the program, so every size they give is bounded before it is used.
#include <img/ImageReader.h>

#include "JPEGDecoder.h"
#include "PNGDecoder.h"

#include <gr/convertSurface.h>
#include <img/throwReadError.h>
#include <io/IOException.h>
#include <io/InputStream.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace img
{

namespace
{

const int NTX_FIRST_VERSION = 259;
const int NTX_LAST_VERSION = 260;
const int NTX_COMPRESSED = 0x02;

const int PVR_HEADER_SIZE = 52;
const uint32_t PVR_ALPHA = 0x8000;
const uint32_t PVR_MAX_MIPMAPS = 31;
const uint32_t PVR_MAX_SURFACES = 1024;

// Sides beyond 16 bits are refused by the formats whose headers allow them.
const int64_t MAX_SIDE = 65535;

// No deflate stream expands by more than this factor; a PNG file shorter
// than its image data divided by it cannot hold the image.
const int64_t DEFLATE_MAX_RATIO = 1032;

const char* const UNSUPPORTED_KIND = "Unsupported image file format while reading {0}";
const char* const TOO_LARGE = "Image {0} is too large ({1}x{2})";
const char* const PNG_FAILED = "PNG {0} reading failed: {1}";

inline int readU16(const uint8_t* p)
{
    return p[0] | (p[1] << 8);
}

inline uint32_t readU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

[[noreturn]] void fail(const lang::Format& message)
{
    throw io::IOException(message);
}

// Every failure of the reader is an io::IOException: checks of other parts
// (surface sizes, allocation) keep their message under that type.
template <class Body>
void asIOException(const Body& body)
{
    try
    {
        body();
    }
    catch (const io::IOException&)
    {
        throw;
    }
    catch (const lang::Throwable& e)
    {
        throw io::IOException(e);
    }
}

bool isPVRTC(const gr::SurfaceFormat& format)
{
    return format.type() >= gr::SurfaceFormat::RGB_PVRTC_GL_2BPP &&
           format.type() <= gr::SurfaceFormat::RGBA_PVRTC_GL_4BPP;
}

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

ImageReader::ImageReader(io::InputStream& stream, int kind) :
    m_stream(&stream), m_width(0), m_height(0), m_bitsPerPixel(0), m_pitch(0), m_levelCount(1), m_nextLevel(0),
    m_kind(kind), m_bottomUp(false), m_rle(false), m_decoded(nullptr, 0)
{
    std::memset(m_palette, 0, sizeof m_palette);
    readHeader(kind, stream);
}

ImageReader::~ImageReader()
{
}

void ImageReader::readHeader(int kind, io::InputStream& stream)
{
    m_width = 0;
    m_height = 0;
    m_bitsPerPixel = 0;
    m_pitch = 0;
    m_levelCount = 1;
    m_nextLevel = 0;
    m_bottomUp = false;
    m_rle = false;
    m_kind = kind;
    m_stream = &stream;
    m_sourceFormat = gr::SurfaceFormat::UNKNOWN;
    m_paletteFormat = gr::SurfaceFormat::UNKNOWN;
    std::memset(m_palette, 0, sizeof m_palette);
    m_jpeg.reset();
    m_levels.clear();
    m_decoded.setData(nullptr, 0);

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
                fail(lang::Format(UNSUPPORTED_KIND, m_stream->toString()));
            }
        });
}

void ImageReader::readExactly(void* buffer, int count)
{
    char* p = static_cast<char*>(buffer);
    int done = 0;
    while (done < count)
    {
        const int got = m_stream->read(p + done, count - done);
        if (got <= 0)
            break;
        done += got;
    }
    if (done != count)
        throwReadError(*m_stream, count);
}

void ImageReader::skipBytes(int64_t count)
{
    while (count > 0)
    {
        const int skipped = m_stream->skip(count > INT_MAX ? INT_MAX : static_cast<int>(count));
        if (skipped <= 0)
            return; // what is missing fails the reads that follow
        count -= skipped;
    }
}

void ImageReader::allocateLevel(Level& level, int64_t bytes)
{
    try
    {
        level.pixels.assign(static_cast<size_t>(bytes), 0);
    }
    catch (const std::bad_alloc&)
    {
        fail(lang::Format("Out of memory while reading {0}", m_stream->toString()));
    }
}

void ImageReader::checkImageBytes(int64_t width, int64_t height, int64_t bytes) const
{
    if (bytes > gr::MAX_SURFACE_BYTES)
        fail(lang::Format(TOO_LARGE, m_stream->toString(), static_cast<long long>(width),
                          static_cast<long long>(height)));
}

void ImageReader::readPalette(io::InputStream& stream, uint8_t* palette, int entrySize, int count)
{
    if (entrySize < 0 || entrySize > 4 || count < 0 || count > PALETTE_BYTES / 4)
        fail(lang::Format("Invalid palette in {0}", stream.toString()));
    for (int i = 0; i < count; ++i)
    {
        uint8_t entry[4] = {0, 0, 0, 0};
        int done = 0;
        while (done < entrySize)
        {
            const int got = stream.read(reinterpret_cast<char*>(entry) + done, entrySize - done);
            if (got <= 0)
                break;
            done += got;
        }
        if (done != entrySize)
            throwReadError(stream, entrySize);

        uint8_t slot[4] = {0, 0, 0, 0}; // B, G, R, X as the file stores them
        if (entrySize == 2)
        {
            // 15- and 16-bit colour-map entries: 5 bits per channel, red highest.
            const int v = entry[0] | (entry[1] << 8);
            slot[0] = static_cast<uint8_t>((v & 0x1F) << 3);
            slot[1] = static_cast<uint8_t>(((v >> 5) & 0x1F) << 3);
            slot[2] = static_cast<uint8_t>(((v >> 10) & 0x1F) << 3);
        }
        else
        {
            std::memcpy(slot, entry, static_cast<size_t>(entrySize));
        }
        palette[4 * i + 0] = slot[2];
        palette[4 * i + 1] = slot[1];
        palette[4 * i + 2] = slot[0];
        palette[4 * i + 3] = slot[3];
    }
}

// BMP: 14-byte file header, then a core (12), 40- or 64-byte info header, or
// the 108- and 124-byte ones that extend the 40-byte layout.
void ImageReader::readBMP()
{
    const lang::String name = m_stream->toString();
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

    int64_t toSkip = pixelOffset - headerSize - 14;
    if (toSkip < 0)
        fail(lang::Format("BMP {0} header corrupted, invalid pixel offset ({1})", name,
                          static_cast<long long>(pixelOffset)));
    if (entrySize > 0)
    {
        int64_t count = coloursUsed;
        if (count <= 0)
            count = 1 << bits;
        if (count > 256)
            fail(lang::Format("BMP {0} header corrupted, invalid no of used colors ({1})", name,
                              static_cast<long long>(count)));
        std::memset(m_palette, 0, sizeof m_palette);
        readPalette(*m_stream, m_palette, entrySize, static_cast<int>(count));
        toSkip -= count * entrySize;
        m_paletteFormat = gr::SurfaceFormat::X8B8G8R8;
    }
    if (toSkip < 0)
    {
        // The pixels start inside the palette that was read: go back to them.
        if (!m_stream->seek(static_cast<int>(toSkip), io::InputStream::SEEK_FROM_CURRENT))
            fail(lang::Format("BMP {0} header corrupted, invalid pixel offset ({1})", name,
                              static_cast<long long>(pixelOffset)));
    }
    skipBytes(toSkip);

    switch (bits)
    {
    case 4:
        m_sourceFormat = gr::SurfaceFormat::P4;
        break;
    case 8:
        m_sourceFormat = gr::SurfaceFormat::P8;
        break;
    case 16:
        m_sourceFormat = gr::SurfaceFormat::R5G5B5;
        break;
    case 24:
        m_sourceFormat = gr::SurfaceFormat::R8G8B8;
        break;
    default:
        m_sourceFormat = gr::SurfaceFormat::X8R8G8B8;
        break;
    }
    const int64_t rowBytes = (bits * width + 7) / 8;
    const int64_t pitch = (rowBytes + 3) & ~int64_t(3);
    checkImageBytes(width, height, pitch * height);
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_bitsPerPixel = bits;
    m_pitch = static_cast<int>(pitch);
    m_bottomUp = !topDown;
}

void ImageReader::readTGA()
{
    const lang::String name = m_stream->toString();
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

    m_rle = imageType > 8;
    m_bottomUp = (descriptor & 0x20) == 0;
    const int pitch = ((bits + 7) / 8) * width;

    // Pixels are at most 4 bytes: the row and palette stores hold no more.
    if (colourMapType > 1 || bits % 8 != 0 || (descriptor & 0xC0) != 0 || bits > 32)
        fail(lang::Format("Invalid bits per pixel in {0}", name));
    if (m_rle && bits < 8)
        fail(lang::Format("RLE Targa ({0}) not supported with 4-bit images", name));
    skipBytes(idLength);

    if (colourMapLength > 0)
    {
        if (colourMapLength > 256 || firstIndex != 0)
            fail(lang::Format("Invalid color map length in {0}", name));
        if (entryBits > 32)
            fail(lang::Format("Invalid bits per pixel in {0}", name));
        // 15-bit entries take two bytes like 16-bit ones.
        readPalette(*m_stream, m_palette, (entryBits + 7) / 8, colourMapLength);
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
            m_palette[4 * i + 0] = static_cast<uint8_t>(i);
            m_palette[4 * i + 1] = static_cast<uint8_t>(i);
            m_palette[4 * i + 2] = static_cast<uint8_t>(i);
        }
    }

    switch (bits)
    {
    case 8:
        m_sourceFormat = gr::SurfaceFormat::P8;
        m_paletteFormat = gr::SurfaceFormat::X8B8G8R8;
        break;
    case 16:
        m_sourceFormat = gr::SurfaceFormat::R5G5B5;
        break;
    case 24:
        m_sourceFormat = gr::SurfaceFormat::R8G8B8;
        break;
    case 32:
        m_sourceFormat = gr::SurfaceFormat::A8R8G8B8;
        break;
    default:
        m_sourceFormat = gr::SurfaceFormat::UNKNOWN;
        break;
    }
    checkImageBytes(width, height, static_cast<int64_t>(pitch) * height);
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bits;
    m_pitch = pitch;
    m_levelCount = 1;
}

void ImageReader::throwJPEGFailure()
{
    const lang::String name = m_stream->toString();
    endJPEG();
    fail(lang::Format("JPEG {0} reading failed", name));
}

void ImageReader::endJPEG()
{
    m_jpeg.reset();
}

void ImageReader::readJPEG()
{
    m_jpeg.reset(new JPEGDecoder());
    if (!m_jpeg->create(m_stream) || !m_jpeg->readHeader())
        throwJPEGFailure();

    const jpeg_decompress_struct& info = m_jpeg->info();
    if (info.out_color_components != 3)
    {
        endJPEG();
        fail(lang::Format("Grayscale JPG ({0}) is not supported", m_stream->toString()));
    }
    const int64_t width = info.output_width;
    const int64_t height = info.output_height;
    if (width * height * 3 > gr::MAX_SURFACE_BYTES)
    {
        endJPEG();
        checkImageBytes(width, height, width * height * 3);
    }
    if (!m_jpeg->start())
        throwJPEGFailure();

    m_width = static_cast<int>(info.output_width);
    m_height = static_cast<int>(info.output_height);
    m_bitsPerPixel = 8 * info.output_components;
    m_pitch = info.output_components * m_width;
    m_bottomUp = false;
    m_sourceFormat = gr::SurfaceFormat::B8G8R8;
}

void ImageReader::readPNG()
{
    const lang::String name = m_stream->toString();
    uint8_t signature[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (int got = 0, step = 1; got < 8 && step > 0; got += step)
        step = m_stream->read(reinterpret_cast<char*>(signature) + got, 8 - got);
    if (png_sig_cmp(signature, 0, sizeof signature) != 0)
        fail(lang::Format("png_check_sig failed while loading \"{0}\". File is not png?", name));

    PNGDecoder decoder(*m_stream);
    if (!decoder.createReadRecord())
        fail(lang::Format("png_create_read_struct failed while loading \"{0}\"", name));
    if (!decoder.createInfoRecord())
        fail(lang::Format("png_create_info_struct failed while loading \"{0}\"", name));
    if (!decoder.readInfo())
        fail(decoder.failure(PNG_FAILED));

    png_structp png = decoder.png();
    png_infop info = decoder.info();
    {
        // A file too short for its image data is refused before the image is allocated.
        const int64_t fileRowBytes = (static_cast<int64_t>(png_get_image_width(png, info)) *
                                          png_get_channels(png, info) * png_get_bit_depth(png, info) +
                                      7) /
                                     8;
        const int64_t leastData =
            static_cast<int64_t>(png_get_image_height(png, info)) * fileRowBytes / DEFLATE_MAX_RATIO;
        const int available = m_stream->available();
        if (available >= 0 && leastData > available)
            fail(lang::Format(PNG_FAILED, name, "Not enough image data"));
    }
    if (!decoder.applyTransformations())
        fail(decoder.failure(PNG_FAILED));

    const int64_t width = png_get_image_width(png, info);
    const int64_t height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    switch (colourType)
    {
    case PNG_COLOR_TYPE_GRAY:
        m_sourceFormat = gr::SurfaceFormat::L8;
        break;
    case PNG_COLOR_TYPE_RGB:
        m_sourceFormat = gr::SurfaceFormat::B8G8R8;
        break;
    case PNG_COLOR_TYPE_PALETTE:
        m_sourceFormat = gr::SurfaceFormat::P8;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        m_sourceFormat = gr::SurfaceFormat::A8L8;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        m_sourceFormat = gr::SurfaceFormat::A8B8G8R8;
        break;
    default:
        fail(lang::Format(PNG_FAILED, name, "Unsupported colour type"));
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE)
    {
        m_paletteFormat = gr::SurfaceFormat::A8R8G8B8;
        std::memset(m_palette, 0xFF, sizeof m_palette);
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &entries, &count) && entries)
        {
            for (int i = 0; i < count && i < 256; ++i)
            {
                m_palette[4 * i + 0] = entries[i].blue;
                m_palette[4 * i + 1] = entries[i].green;
                m_palette[4 * i + 2] = entries[i].red;
            }
        }
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        if (depth == 8 && png_get_valid(png, info, PNG_INFO_tRNS) &&
            png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) && alphas)
        {
            for (int i = 0; i < alphaCount && i < 256; ++i)
                m_palette[4 * i + 3] = alphas[i];
        }
    }

    const int64_t pitch = width * m_sourceFormat.bitsPerPixel() / 8;
    if (depth != 8 || static_cast<int64_t>(png_get_rowbytes(png, info)) != pitch)
        fail(lang::Format(PNG_FAILED, name, "Unsupported sample layout"));
    checkImageBytes(width, height, pitch * height);

    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_bitsPerPixel = m_sourceFormat.bitsPerPixel();
    m_pitch = static_cast<int>(pitch);
    m_levelCount = 1;

    m_levels.resize(1);
    Level& level = m_levels[0];
    level.width = m_width;
    level.height = m_height;
    allocateLevel(level, pitch * height);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int64_t y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = level.pixels.data() + y * pitch;
    if (!decoder.readImage(rows.data()))
        fail(decoder.failure(PNG_FAILED));
}

// NTX: the engine's texture file, optionally packed with a canonical Huffman
// code; after unpacking everything is read from the decoded body.
void ImageReader::readNTX()
{
    const lang::String name = m_stream->toString();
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
        io::ByteArrayInputStream packed(*m_stream);
        // Every word takes at least one bit of the packed data.
        if (words * 2 > INT_MAX || words > static_cast<int64_t>(packed.size()) * 8)
            fail(lang::Format("NTX file {0} has corrupted compressed data", name));
        lang::Array<uint8_t> body(static_cast<int>(words * 2), 0);
        if (!m_huffman.decode(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), body.data(),
                              static_cast<int>(words)))
            fail(lang::Format("NTX file {0} has corrupted compressed data", name));
        m_decoded.setData(body.data(), body.size());
        m_stream = &m_decoded;
    }

    m_width = width;
    m_height = height;
    m_levelCount = 1;
    m_sourceFormat = format;
    m_paletteFormat = gr::SurfaceFormat::UNKNOWN;
    if (paletteCount > 0)
    {
        m_paletteFormat = format;
        m_sourceFormat = gr::SurfaceFormat::P8;
        readExactly(m_palette, paletteCount * (format.bitsPerPixel() / 8));
    }
    m_bitsPerPixel = m_sourceFormat.bitsPerPixel();
    m_pitch = (m_bitsPerPixel / 8) * width;
    checkImageBytes(width, height, static_cast<int64_t>(m_pitch) * height);
}

void ImageReader::readPVR()
{
    const lang::String name = m_stream->toString();
    uint8_t header[PVR_HEADER_SIZE];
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
    if (width < 1 || width > MAX_SIDE || height < 1 || height > MAX_SIDE || mipmaps > PVR_MAX_MIPMAPS || surfaces < 1 ||
        surfaces > PVR_MAX_SURFACES)
        fail(lang::Format("Invalid PVR header in {0}", name));
    checkImageBytes(width, height, static_cast<int64_t>(width) * height * format.bitsPerPixel() / 8);
    skipBytes(static_cast<int64_t>(headerSize) - PVR_HEADER_SIZE);

    m_levelCount = static_cast<int>(mipmaps) + 1;
    m_bitsPerPixel = static_cast<int>(bits & 0xFF);
    m_sourceFormat = format;

    m_levels.resize(static_cast<int>(surfaces) * m_levelCount);
    int record = 0;
    for (uint32_t surface = 0; surface < surfaces; ++surface)
    {
        for (int level = 0; level < m_levelCount; ++level, ++record)
        {
            Level& target = m_levels[record];
            target.width = std::max(1, static_cast<int>(width >> level));
            target.height = std::max(1, static_cast<int>(height >> level));
            const int bytes = gr::surfaceSize(format, target.width, target.height);
            // Data the file cannot hold is not allocated for.
            const int available = m_stream->available();
            if (available >= 0 && bytes > available)
                throwReadError(*m_stream, bytes);
            allocateLevel(target, bytes);
            readExactly(target.pixels.data(), bytes);
        }
    }
    m_width = m_levels[0].width;
    m_height = m_levels[0].height;
    m_pitch = static_cast<int>(static_cast<int64_t>(format.bitsPerPixel()) * m_width / 8);
}

void ImageReader::readPixels(int width, void* destination, int destinationPitch, int height,
                             const gr::SurfaceFormat& destinationFormat, const void* destinationPalette)
{
    asIOException(
        [&]
        {
            if (m_kind == KIND_NTX && width >= 0 && height >= 0)
            {
                const int bytes = m_sourceFormat.bitsPerPixel() / 8;
                if (destinationFormat == m_sourceFormat && !destinationPalette &&
                    static_cast<int64_t>(destinationPitch) == static_cast<int64_t>(bytes) * width)
                {
                    readNTXDirect(destination, destinationPitch, width, height);
                    return;
                }
                const int entryBytes = m_paletteFormat.bitsPerPixel() / 8;
                if (destinationFormat == m_paletteFormat && m_sourceFormat == gr::SurfaceFormat::P8 &&
                    entryBytes >= 1 && entryBytes <= 4 &&
                    static_cast<int64_t>(destinationPitch) == static_cast<int64_t>(entryBytes) * width)
                {
                    expandNTXPalette(destination, width, height, entryBytes);
                    return;
                }
            }
            if (m_kind == KIND_JPG)
                readJPEGRows(destination, destinationPitch, destinationFormat);
            else
                readRows(destination, destinationPitch, destinationFormat);
        });
}

void ImageReader::readNTXDirect(void* destination, int destinationPitch, int, int height)
{
    const int64_t bytes = static_cast<int64_t>(destinationPitch) * height;
    if (bytes > INT_MAX)
        throwReadError(*m_stream, bytes);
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
            std::memcpy(out, m_palette + indices[i] * entryBytes, static_cast<size_t>(entryBytes));
    }
}

void ImageReader::readRows(void* destination, int destinationPitch, const gr::SurfaceFormat& destinationFormat)
{
    if (m_kind != KIND_BMP && m_kind != KIND_TGA && m_kind != KIND_NTX)
        fail(lang::Format(UNSUPPORTED_KIND, m_stream->toString()));

    const int bits = m_sourceFormat.bitsPerPixel();
    const int copyBytes = static_cast<int>((static_cast<int64_t>(bits) * m_width + 7) / 8);
    // Room for a whole row of the source format whatever the pitch says, so the
    // conversion never reads past the buffer.
    lang::Array<uint8_t> row(std::max(m_pitch, copyBytes) + 16, 0);
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (int r = 0; r < m_height; ++r)
    {
        if (m_rle)
            readRLERow(row.data());
        else
            readExactly(row.data(), m_pitch);
        const int y = m_bottomUp ? m_height - 1 - r : r;
        uint8_t* target = out + static_cast<int64_t>(y) * destinationPitch;
        if (destinationFormat == m_sourceFormat)
            std::memcpy(target, row.data(), static_cast<size_t>(copyBytes));
        else
            gr::convertPixels(target, row.data(), destinationFormat, m_sourceFormat, m_paletteFormat, m_palette,
                              m_width);
    }
}

// One row of TGA run-length packets; pixels of a packet past the row end are
// read and dropped.
void ImageReader::readRLERow(uint8_t* row)
{
    const int bytes = m_bitsPerPixel / 8;
    uint8_t packet[4];
    int placed = 0;
    while (placed < m_width)
    {
        uint8_t code;
        readExactly(&code, 1);
        const int count = (code & 0x7F) + 1;
        if (code & 0x80)
        {
            readExactly(packet, bytes);
            const int fill = std::min(count, m_width - placed);
            for (int i = 0; i < fill; ++i, ++placed)
                std::memcpy(row + placed * bytes, packet, static_cast<size_t>(bytes));
        }
        else
        {
            // Pixel by pixel, so a short file names the pixel that is missing.
            for (int i = 0; i < count; ++i)
            {
                readExactly(packet, bytes);
                if (placed < m_width)
                    std::memcpy(row + placed++ * bytes, packet, static_cast<size_t>(bytes));
            }
        }
    }
}

void ImageReader::readJPEGRows(void* destination, int destinationPitch, const gr::SurfaceFormat& destinationFormat)
{
    if (!m_jpeg)
        throwJPEGFailure();
    // Rows in the source format are decoded straight into the destination.
    const bool direct = destinationFormat == m_sourceFormat && destinationPitch >= m_pitch;
    lang::Array<uint8_t> row;
    if (!direct)
        row.resize(m_pitch + 16, 0);
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (int r = 0; r < m_height; ++r)
    {
        uint8_t* target = out + static_cast<int64_t>(r) * destinationPitch;
        if (!m_jpeg->readScanline(direct ? target : row.data()))
            throwJPEGFailure();
        if (direct)
            continue;
        if (destinationFormat == m_sourceFormat)
            std::memcpy(target, row.data(), static_cast<size_t>(m_pitch));
        else
            gr::convertPixels(target, row.data(), destinationFormat, m_sourceFormat, m_paletteFormat, m_palette,
                              m_width);
    }
}

void ImageReader::readJPEGPixels(int width, void* destination, int destinationPitch, int height,
                                 const gr::SurfaceFormat& destinationFormat, const void* destinationPalette)
{
    try
    {
        readPixels(width, destination, destinationPitch, height, destinationFormat, destinationPalette);
    }
    catch (const lang::Exception&)
    {
        throwJPEGFailure();
    }
    if (!m_jpeg || !m_jpeg->finish())
        throwJPEGFailure();
    endJPEG();
}

void ImageReader::copyLevel(void* destination, int destinationPitch, int width, int height,
                            const gr::SurfaceFormat& destinationFormat, const void* destinationPalette)
{
    (void)destinationPalette;
    asIOException(
        [&]
        {
            if (m_kind != KIND_PNG && m_kind != KIND_PVR)
                fail(lang::Format(UNSUPPORTED_KIND, m_stream->toString()));
            if (m_nextLevel >= m_levels.size())
                fail(lang::Format("No image level left to read from {0}", m_stream->toString()));

            const Level& level = m_levels[m_nextLevel];
            if (isPVRTC(m_sourceFormat) || (m_sourceFormat == gr::SurfaceFormat::ETC1_RGB_4BPP &&
                                            destinationFormat == gr::SurfaceFormat::ETC1_RGB_4BPP))
            {
                // Copied unchanged; never more than a buffer of the asked size holds.
                const int room = gr::surfaceSize(destinationFormat, width, height);
                std::memcpy(destination, level.pixels.data(), std::min(level.pixels.size(), static_cast<size_t>(room)));
            }
            else
            {
                const int sourcePitch =
                    static_cast<int>(static_cast<int64_t>(m_sourceFormat.bitsPerPixel()) * level.width / 8);
                gr::convertSurface(destination, m_sourceFormat, destinationFormat, destinationPitch,
                                   level.pixels.data(), sourcePitch, m_paletteFormat, m_palette,
                                   std::min(width, level.width), std::min(height, level.height));
            }
            ++m_nextLevel;
            if (m_nextLevel < m_levels.size())
            {
                m_width = m_levels[m_nextLevel].width;
                m_height = m_levels[m_nextLevel].height;
            }
        });
}

void ImageReader::readLevel(void* destination, int destinationPitch, const gr::SurfaceFormat& destinationFormat)
{
    switch (m_kind)
    {
    case KIND_BMP:
    case KIND_TGA:
    case KIND_NTX:
        readPixels(m_width, destination, destinationPitch, m_height, destinationFormat, nullptr);
        break;
    case KIND_JPG:
        readJPEGPixels(m_width, destination, destinationPitch, m_height, destinationFormat, nullptr);
        break;
    default:
        copyLevel(destination, destinationPitch, m_width, m_height, destinationFormat, nullptr);
        break;
    }
}

} // namespace img
