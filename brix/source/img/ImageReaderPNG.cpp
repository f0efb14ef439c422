// PNG files through libpng: the whole picture is decoded into one level at
// construction, samples expanded or reduced to 8 bits.
#include <img/ImageReader.h>

#include "ImageReaderState.h"
#include "PNGDecoder.h"
#include "readExactly.h"

#include <io/InputStream.h>

#include <cstring>
#include <vector>

namespace img
{

namespace
{

// No deflate stream expands by more than this factor; a PNG file shorter
// than its image data divided by it cannot hold the image.
const int64_t DEFLATE_MAX_RATIO = 1032;

// {0} is the stream's name and {1} the reason; decoder.failure fills the same pattern with
// libpng's message.
const char* const PNG_FAILED = "PNG {0} reading failed: {1}";

} // namespace

void ImageReader::readPNG()
{
    const lang::String name = m_state->stream->toString();
    uint8_t signature[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // A file shorter than the signature leaves zero bytes, which png_sig_cmp rejects.
    readAtMost(*m_state->stream, signature, sizeof signature);
    if (png_sig_cmp(signature, 0, sizeof signature) != 0)
        fail(lang::Format("png_check_sig failed while loading \"{0}\". File is not png?", name));

    PNGDecoder decoder(*m_state->stream);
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
        // For a 4096×4096 RGBA image at 8 bits, rows are 16384 bytes, so the file needs at least
        // 16384 * 4096 / 1032 = 65027 more bytes.
        const int64_t leastData =
            static_cast<int64_t>(png_get_image_height(png, info)) * fileRowBytes / DEFLATE_MAX_RATIO;
        // A negative available() means the stream cannot tell its length, and the check is
        // skipped.
        const int available = m_state->stream->available();
        if (available >= 0 && leastData > available)
            fail(lang::Format(PNG_FAILED, name, "Not enough image data"));
    }
    // The transformations come after the size check, so a refused file is never expanded.
    if (!decoder.applyTransformations())
        fail(decoder.failure(PNG_FAILED));

    const int64_t width = png_get_image_width(png, info);
    const int64_t height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    switch (colourType)
    {
    case PNG_COLOR_TYPE_GRAY:
        m_state->sourceFormat = gr::SurfaceFormat::L8;
        break;
    case PNG_COLOR_TYPE_RGB:
        m_state->sourceFormat = gr::SurfaceFormat::B8G8R8;
        break;
    case PNG_COLOR_TYPE_PALETTE:
        m_state->sourceFormat = gr::SurfaceFormat::P8;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        m_state->sourceFormat = gr::SurfaceFormat::A8L8;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        m_state->sourceFormat = gr::SurfaceFormat::A8B8G8R8;
        break;
    default:
        // Any colour type outside the five handled here fails the load.
        fail(lang::Format(PNG_FAILED, name, "Unsupported colour type"));
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE)
    {
        m_state->paletteFormat = gr::SurfaceFormat::A8R8G8B8;
        // Filling with 0xFF makes entries that the PLTE chunk leaves out opaque white, and gives
        // entries without a tRNS value an alpha of 255.
        std::memset(m_state->palette, 0xFF, sizeof m_state->palette);
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &entries, &count) && entries)
        {
            // At most 256 entries are stored, the size of the palette store.
            for (int i = 0; i < count && i < 256; ++i)
            {
                // Each entry is stored as blue, green, red, then alpha in the fourth byte.
                m_state->palette[4 * i + 0] = entries[i].blue;
                m_state->palette[4 * i + 1] = entries[i].green;
                m_state->palette[4 * i + 2] = entries[i].red;
            }
        }
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        // Transparency values are taken only for 8-bit palettes.
        if (depth == 8 && png_get_valid(png, info, PNG_INFO_tRNS) &&
            png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) && alphas)
        {
            for (int i = 0; i < alphaCount && i < 256; ++i)
                m_state->palette[4 * i + 3] = alphas[i];
        }
    }

    const int64_t pitch = width * m_state->sourceFormat.bitsPerPixel() / 8;
    // After the transformations every sample must be 8 bits, and libpng's row size must equal the
    // computed pitch. For RGB at width 100, both must be 300 bytes.
    if (depth != 8 || static_cast<int64_t>(png_get_rowbytes(png, info)) != pitch)
        fail(lang::Format(PNG_FAILED, name, "Unsupported sample layout"));
    checkImageBytes(width, height, pitch * height);

    m_state->width = static_cast<int>(width);
    m_state->height = static_cast<int>(height);
    m_state->bitsPerPixel = m_state->sourceFormat.bitsPerPixel();
    m_state->pitch = static_cast<int>(pitch);
    m_state->levelCount = 1;

    // The whole picture becomes the single level that copyLevel later hands out.
    m_state->levels.resize(1);
    Level& level = m_state->levels[0];
    level.width = m_state->width;
    level.height = m_state->height;
    allocateLevel(level, pitch * height);
    // Each row pointer points into the level's buffer, so libpng decodes straight into it.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int64_t y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = level.pixels.data() + y * pitch;
    // A decoding error partway through fails the load with libpng's message.
    if (!decoder.readImage(rows.data()))
        fail(decoder.failure(PNG_FAILED));
}

} // namespace img
