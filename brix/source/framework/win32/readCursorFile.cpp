// Cursor files: a 6-byte directory header (type 2), 16-byte entries with the
// size, hot spot and place of each picture, then the pictures. A picture is a
// PNG file or a bitmap info header, its palette, the colour rows and the mask
// rows (both bottom row first, the header's height counting both). The
// engine's image readers decode the PNG pictures and the colour rows of every
// depth they know; the 1-bit colour rows and the masks are read here.
#include <framework/win32/readCursorFile.h>

#include <gr/SurfaceFormat.h>
#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>
#include <lang/Throwable.h>
#include <platform/FileReplace.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace framework
{

namespace
{

// The format allows no picture larger than this on a side.
const int MAX_SIDE = 256;
// Far more than the largest picture of that size takes, with room for many.
const long MAX_FILE_BYTES = 16L * 1024 * 1024;
const int INFO_HEADER_BYTES = 40;

using Bytes = std::vector<std::uint8_t>;

int readU16(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8);
}

std::uint32_t readU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(readU16(p)) | (static_cast<std::uint32_t>(readU16(p + 2)) << 16);
}

void writeU32(std::uint8_t* p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The whole file; 0 or the errno of the failure.
int readWholeFile(const lang::String& name, Bytes& bytes)
{
    errno = 0;
    FILE* file = std::fopen(name.c_str(), "rb");
    // Some systems refuse to open a folder at all (EACCES), others fail its
    // first read (EISDIR): either way it is said to be a folder.
    if (!file)
    {
        const int code = errno != 0 ? errno : ENOENT;
        return platform::isFolder(name.c_str()) ? EISDIR : code;
    }
    int code = 0;
    std::uint8_t buffer[4096];
    for (;;)
    {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (static_cast<long>(bytes.size()) > MAX_FILE_BYTES)
        {
            code = EINVAL;
            break;
        }
        if (got < sizeof buffer)
        {
            if (std::ferror(file))
                code = errno != 0 ? errno : EIO;
            break;
        }
    }
    std::fclose(file);
    return code;
}

struct Entry
{
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::uint32_t offset = 0;
    std::uint32_t bytes = 0;
};

bool isPNG(const std::uint8_t* data, std::uint32_t bytes)
{
    static const std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes >= sizeof SIGNATURE && std::memcmp(data, SIGNATURE, sizeof SIGNATURE) == 0;
}

// Bits per pixel of a picture, for choosing among pictures of one size.
int bitsOf(const std::uint8_t* data, std::uint32_t bytes)
{
    if (isPNG(data, bytes))
        return 32;
    return bytes >= INFO_HEADER_BYTES ? readU16(data + 14) : 0;
}

// The PNG picture through the engine's PNG reader; 0 or EINVAL.
int readPNG(const std::uint8_t* data, std::uint32_t bytes, platform::CursorImage& image)
{
    io::ByteArrayInputStream stream(data, static_cast<int>(bytes));
    img::ImageReader reader(stream, img::ImageReader::KIND_PNG);
    if (reader.width() <= 0 || reader.height() <= 0 || reader.width() > MAX_SIDE || reader.height() > MAX_SIDE)
        return EINVAL;
    image.width = reader.width();
    image.height = reader.height();
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    reader.readLevel(image.pixels.data(), image.width * 4, gr::SurfaceFormat(gr::SurfaceFormat::A8R8G8B8));
    return 0;
}

// Rows of a bitmap of width pixels at bits per pixel are padded to 4 bytes.
std::size_t rowBytes(int width, int bits)
{
    return ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
}

// The colour rows of depths the engine's BMP reader knows, given to it as a
// BMP file of the header (with the colour bitmap's own height), the palette
// and the colour rows. 32-bit rows are copied unchanged, so their fourth
// byte, the alpha, survives.
void readColourRows(const std::uint8_t* data, std::uint32_t rowsStart, std::uint32_t colourEnd, int bits,
                    platform::CursorImage& image)
{
    Bytes file(14 + colourEnd);
    file[0] = 'B';
    file[1] = 'M';
    writeU32(&file[2], static_cast<std::uint32_t>(file.size()));
    writeU32(&file[10], 14 + rowsStart);
    std::memcpy(&file[14], data, colourEnd);
    writeU32(&file[14 + 8], static_cast<std::uint32_t>(image.height));
    io::ByteArrayInputStream stream(file.data(), static_cast<int>(file.size()));
    img::ImageReader reader(stream, img::ImageReader::KIND_BMP);
    const gr::SurfaceFormat format(bits == 32 ? gr::SurfaceFormat::X8R8G8B8 : gr::SurfaceFormat::A8R8G8B8);
    reader.readPixels(image.width, image.pixels.data(), image.width * 4, image.height, format);
}

// 1-bit colour rows: each bit picks one of the two palette entries (black
// for an entry the palette leaves out).
void readMonochromeRows(const std::uint8_t* paletteEntries, std::uint32_t count, const std::uint8_t* rows,
                        platform::CursorImage& image)
{
    std::uint8_t palette[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(palette, paletteEntries, 4 * count);
    const std::size_t pitch = rowBytes(image.width, 1);
    for (int y = 0; y < image.height; ++y)
    {
        const std::uint8_t* row = rows + pitch * static_cast<std::size_t>(image.height - 1 - y);
        for (int x = 0; x < image.width; ++x)
        {
            const std::uint8_t* entry = palette + 4 * ((row[x / 8] >> (7 - x % 8)) & 1);
            image.pixels[static_cast<std::size_t>(y) * image.width + x] =
                0xFF000000u | (static_cast<std::uint32_t>(entry[2]) << 16) | (entry[1] << 8) | entry[0];
        }
    }
}

// Where the mask has a bit set the picture shows what is below it: clear
// where the colour is black, inverted where it is not, which a colour cursor
// cannot do, so such pixels are black as SDL shows inverting ones it cannot
// invert. A 32-bit picture with any alpha uses its alpha instead.
void applyMask(const std::uint8_t* mask, bool maskPresent, bool hasAlphaBytes, platform::CursorImage& image)
{
    bool useAlpha = false;
    if (hasAlphaBytes)
    {
        for (std::uint32_t pixel : image.pixels)
            useAlpha = useAlpha || (pixel >> 24) != 0;
    }
    if (useAlpha)
        return;
    const std::size_t pitch = rowBytes(image.width, 1);
    for (int y = 0; y < image.height; ++y)
    {
        const std::uint8_t* row = mask + pitch * static_cast<std::size_t>(image.height - 1 - y);
        for (int x = 0; x < image.width; ++x)
        {
            std::uint32_t& pixel = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            const bool through = maskPresent && ((row[x / 8] >> (7 - x % 8)) & 1);
            const std::uint32_t colour = pixel & 0xFFFFFFu;
            pixel = !through ? (0xFF000000u | colour) : colour == 0 ? 0u : 0xFF000000u;
        }
    }
}

// A bitmap picture: header, palette, colour rows, mask rows; 0 or EINVAL.
int readBitmap(const std::uint8_t* data, std::uint32_t bytes, platform::CursorImage& image)
{
    if (bytes < INFO_HEADER_BYTES)
        return EINVAL;
    const std::uint32_t headerBytes = readU32(data);
    const std::int32_t width = static_cast<std::int32_t>(readU32(data + 4));
    const std::int32_t doubleHeight = static_cast<std::int32_t>(readU32(data + 8));
    const int bits = readU16(data + 14);
    const std::uint32_t compression = readU32(data + 16);
    const std::uint32_t coloursUsed = readU32(data + 32);
    // Info headers of 40 bytes and the longer ones that extend them.
    if ((headerBytes != 40 && headerBytes != 64 && headerBytes != 108 && headerBytes != 124) || headerBytes > bytes)
        return EINVAL;
    if (width <= 0 || width > MAX_SIDE || doubleHeight <= 0 || doubleHeight % 2 != 0 || doubleHeight / 2 > MAX_SIDE)
        return EINVAL;
    if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return EINVAL;
    const int height = doubleHeight / 2;
    std::uint32_t paletteEntries = 0;
    if (bits <= 8)
    {
        paletteEntries = coloursUsed != 0 ? coloursUsed : (1u << bits);
        if (paletteEntries > (1u << bits))
            return EINVAL;
    }
    const std::uint32_t rowsStart = headerBytes + 4 * paletteEntries;
    const std::uint64_t colourEnd = rowsStart + rowBytes(width, bits) * static_cast<std::uint64_t>(height);
    const std::uint64_t maskEnd = colourEnd + rowBytes(width, 1) * static_cast<std::uint64_t>(height);
    if (colourEnd > bytes)
        return EINVAL;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    if (bits == 1)
        readMonochromeRows(data + headerBytes, paletteEntries, data + rowsStart, image);
    else
        readColourRows(data, rowsStart, static_cast<std::uint32_t>(colourEnd), bits, image);
    // Writers of 32-bit pictures with alpha sometimes leave the mask out.
    applyMask(data + colourEnd, maskEnd <= bytes, bits == 32, image);
    return 0;
}

} // namespace

int readCursorFile(const lang::String& name, platform::CursorImage& image)
{
    Bytes file;
    if (int code = readWholeFile(name, file))
        return code;
    const std::uint32_t size = static_cast<std::uint32_t>(file.size());
    if (size < 6 || readU16(&file[0]) != 0 || readU16(&file[2]) != 2)
        return EINVAL;
    const int count = readU16(&file[4]);
    if (count == 0 || 6u + 16u * count > size)
        return EINVAL;

    // The picture nearest the default size; of equal ones the deepest, then the first.
    const Entry* chosen = nullptr;
    std::vector<Entry> entries(static_cast<std::size_t>(count));
    int chosenDistance = 0;
    int chosenBits = 0;
    for (int i = 0; i < count; ++i)
    {
        const std::uint8_t* at = &file[6 + 16 * static_cast<std::size_t>(i)];
        Entry& entry = entries[static_cast<std::size_t>(i)];
        entry.width = at[0] == 0 ? MAX_SIDE : at[0];
        entry.height = at[1] == 0 ? MAX_SIDE : at[1];
        entry.hotX = readU16(at + 4);
        entry.hotY = readU16(at + 6);
        entry.bytes = readU32(at + 8);
        entry.offset = readU32(at + 12);
        if (entry.offset > size || entry.bytes > size - entry.offset)
            return EINVAL;
        const int distance = std::abs(entry.width - DEFAULT_CURSOR_SIZE) + std::abs(entry.height - DEFAULT_CURSOR_SIZE);
        const int bits = bitsOf(&file[entry.offset], entry.bytes);
        if (!chosen || distance < chosenDistance || (distance == chosenDistance && bits > chosenBits))
        {
            chosen = &entry;
            chosenDistance = distance;
            chosenBits = bits;
        }
    }

    platform::CursorImage read;
    try
    {
        const std::uint8_t* data = &file[chosen->offset];
        const int code =
            isPNG(data, chosen->bytes) ? readPNG(data, chosen->bytes, read) : readBitmap(data, chosen->bytes, read);
        if (code != 0)
            return code;
    }
    catch (const lang::Throwable&)
    {
        // What the image readers cannot read is no cursor file either.
        return EINVAL;
    }
    read.hotX = chosen->hotX < read.width ? chosen->hotX : read.width - 1;
    read.hotY = chosen->hotY < read.height ? chosen->hotY : read.height - 1;
    image = std::move(read);
    return 0;
}

} // namespace framework
