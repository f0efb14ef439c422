// Guarded libpng calls. Each guarded function is a plain frame that holds no
// object with a destructor, so the library's longjmp back into it skips none.
#include "PNGDecoder.h"

#include "readExactly.h"

#include <img/throwReadError.h>
#include <io/InputStream.h>
#include <lang/Throwable.h>

#include <cstring>

namespace img
{

// Runs inside libpng. A short read or stream failure becomes png_error, which ends in
// errorHandler's longjmp back to the guarded call, so no exception leaves this callback.
void readPNGData(png_structp png, png_bytep data, png_size_t length)
{
    io::InputStream* stream = static_cast<io::InputStream*>(png_get_io_ptr(png));
    // The error pointer is the decoder, given to libpng in createReadRecord.
    PNGDecoder* decoder = static_cast<PNGDecoder*>(png_get_error_ptr(png));
    if (!decoder->readFully(*stream, data, length))
        png_error(png, "Read error");
}

PNGDecoder::PNGDecoder(io::InputStream& stream) :
    m_stream(stream), m_png(nullptr), m_info(nullptr), m_streamFailed(false)
{
    // The message stays empty until the library reports an error.
    m_libraryMessage[0] = 0;
}

PNGDecoder::~PNGDecoder()
{
    // The info record is handed over only when it was created.
    if (m_png)
        png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr);
}

bool PNGDecoder::createReadRecord()
{
    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, errorHandler, warningHandler);
    return m_png != nullptr;
}

bool PNGDecoder::createInfoRecord()
{
    m_info = png_create_info_struct(m_png);
    return m_info != nullptr;
}

void PNGDecoder::errorHandler(png_structp png, png_const_charp message)
{
    PNGDecoder* decoder = static_cast<PNGDecoder*>(png_get_error_ptr(png));
    // The copy is cut at MESSAGE_SIZE - 1 bytes and the last byte forced to zero, so failure()
    // always formats a terminated string.
    std::strncpy(decoder->m_libraryMessage, message ? message : "", MESSAGE_SIZE - 1);
    decoder->m_libraryMessage[MESSAGE_SIZE - 1] = 0;
    // Returns to the setjmp of whichever guarded call is running.
    png_longjmp(png, 1);
}

// Warnings are dropped; they do not stop the load.
void PNGDecoder::warningHandler(png_structp, png_const_charp)
{
}

bool PNGDecoder::readInfo()
{
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_set_read_fn(m_png, &m_stream, readPNGData);
    // The caller has already consumed the 8-byte signature.
    png_set_sig_bytes(m_png, 8);
    png_read_info(m_png, m_info);
    return true;
}

bool PNGDecoder::applyTransformations()
{
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    const int depth = png_get_bit_depth(m_png, m_info);
    if (depth < 8)
        png_set_expand(m_png);
    else if (depth == 16)
        png_set_scale_16(m_png); // rows are sized for 8-bit samples
    // With this set, png_read_image fills every row across all interlace passes.
    png_set_interlace_handling(m_png);
    // Row sizes and channel counts in the info now reflect the transformations above.
    png_read_update_info(m_png, m_info);
    return true;
}

bool PNGDecoder::readImage(png_bytepp rows)
{
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_read_image(m_png, rows);
    return true;
}

lang::Format PNGDecoder::failure(const char* libraryFormat) const
{
    // The stream's own failure is preferred, since the library only knows "Read error".
    if (m_streamFailed)
        return m_streamFailure;
    return lang::Format(libraryFormat, m_stream.toString(), m_libraryMessage);
}

bool PNGDecoder::readFully(io::InputStream& stream, png_bytep data, png_size_t length) noexcept
{
    try
    {
        if (readAtMost(stream, data, length) == length)
            return true;
        m_streamFailure = readErrorMessage(stream, static_cast<long long>(length));
        m_streamFailed = true;
    }
    catch (const lang::Throwable& e)
    {
        // Storing the message may itself throw. The failure then stays unremembered and the
        // library's message is reported instead.
        try
        {
            m_streamFailure = e.getMessage();
            m_streamFailed = true;
        }
        catch (...)
        {
        }
    }
    catch (...)
    {
    }
    // Without a remembered failure the library's message stands.
    return false;
}

} // namespace img
