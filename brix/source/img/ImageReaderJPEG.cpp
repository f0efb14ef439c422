// JPEG files through libjpeg: the header at construction, then the scanlines
// straight from the decompressor, which is released when the pixels are in.
#include <img/ImageReader.h>

#include "ImageReaderState.h"

#include <gr/convertSurface.h>
#include <io/InputStream.h>

#include <cstring>

namespace img
{

// The name is taken before the decoder is released, and the decoder is always released before the
// failure.
void ImageReader::throwJPEGFailure()
{
    const lang::String name = m_state->stream->toString();
    endJPEG();
    fail(lang::Format("JPEG {0} reading failed", name));
}

void ImageReader::endJPEG()
{
    m_state->jpeg.reset();
}

void ImageReader::readJPEG()
{
    // Any earlier decoder is replaced and released by the reset.
    m_state->jpeg.reset(new JPEGDecoder());
    if (!m_state->jpeg->create(m_state->stream) || !m_state->jpeg->readHeader())
        throwJPEGFailure();

    const jpeg_decompress_struct& info = m_state->jpeg->info();
    // Only three-component output is accepted; the decoder is released before failing.
    if (info.out_color_components != 3)
    {
        endJPEG();
        fail(lang::Format("Grayscale JPG ({0}) is not supported", m_state->stream->toString()));
    }
    const int64_t width = info.output_width;
    const int64_t height = info.output_height;
    // The size is checked before decompression starts. checkImageBytes then fails with the size
    // message once the decoder has been released.
    if (width * height * 3 > gr::MAX_SURFACE_BYTES)
    {
        endJPEG();
        checkImageBytes(width, height, width * height * 3);
    }
    if (!m_state->jpeg->start())
        throwJPEGFailure();

    m_state->width = static_cast<int>(info.output_width);
    m_state->height = static_cast<int>(info.output_height);
    m_state->bitsPerPixel = 8 * info.output_components;
    // Rows are tightly packed: 3 bytes a pixel, so a width of 640 gives 1920 bytes.
    m_state->pitch = info.output_components * m_state->width;
    m_state->bottomUp = false;
    m_state->sourceFormat = gr::SurfaceFormat::B8G8R8;
}

void ImageReader::readJPEGRows(void* destination, int destinationPitch, const gr::SurfaceFormat& destinationFormat)
{
    if (!m_state->jpeg)
        throwJPEGFailure();
    // Rows in the source format are decoded straight into the destination.
    const bool direct = destinationFormat == m_state->sourceFormat && destinationPitch >= m_state->pitch;
    // A row buffer is used only when the destination cannot take the scanlines directly; 16 spare
    // bytes give the conversion room.
    lang::Array<uint8_t> row;
    if (!direct)
        row.resize(m_state->pitch + 16, 0);
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (int r = 0; r < m_state->height; ++r)
    {
        uint8_t* target = out + static_cast<int64_t>(r) * destinationPitch;
        // A scanline that fails to decode releases the decoder and fails the read.
        if (!m_state->jpeg->readScanline(direct ? target : row.data()))
            throwJPEGFailure();
        if (direct)
            continue;
        if (destinationFormat == m_state->sourceFormat)
            std::memcpy(target, row.data(), static_cast<size_t>(m_state->pitch));
        else
            gr::convertPixels(target, row.data(), destinationFormat, m_state->sourceFormat, m_state->paletteFormat,
                              m_state->palette, m_state->width);
    }
}

void ImageReader::readJPEGPixels(int width, void* destination, int destinationPitch, int height,
                                 const gr::SurfaceFormat& destinationFormat, const void* destinationPalette)
{
    try
    {
        // readPixels reaches readJPEGRows for this kind.
        readPixels(width, destination, destinationPitch, height, destinationFormat, destinationPalette);
    }
    catch (const lang::Exception&)
    {
        // A lang::Exception from the rows becomes a JPEG failure, which also releases the decoder.
        throwJPEGFailure();
    }
    // The decompressor must finish cleanly. It is released on success too, so it is not held after
    // the pixels are in.
    if (!m_state->jpeg || !m_state->jpeg->finish())
        throwJPEGFailure();
    endJPEG();
}

} // namespace img
