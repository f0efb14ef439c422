// Guarded libjpeg calls. Each guarded function is a plain frame that holds no
// object with a destructor, so the library's longjmp back into it skips none.
#include "JPEGDecoder.h"

#include <img/StreamSourceManager.h>
#include <lang/debugPrint.h>

#include <cstring>

namespace img
{

JPEGDecoder::JPEGDecoder() : m_created(false)
{
    std::memset(&m_info, 0, sizeof m_info);
    std::memset(&m_error, 0, sizeof m_error);
    m_info.err = jpeg_std_error(&m_error.manager);
    m_error.manager.error_exit = errorExit;
    m_error.manager.output_message = outputMessage;
}

JPEGDecoder::~JPEGDecoder()
{
    if (m_created)
        jpeg_destroy_decompress(&m_info);
}

void JPEGDecoder::errorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings and the text of fatal errors go to the debug channel.
void JPEGDecoder::outputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    try
    {
        lang::debugPrint("%s\n", text);
    }
    catch (...)
    {
    }
}

bool JPEGDecoder::create(io::InputStream* stream)
{
    if (setjmp(m_error.jump))
        return false;
    // Destroying a record whose creation failed part-way is safe.
    m_created = true;
    jpeg_create_decompress(&m_info);
    StreamSourceManager::install(&m_info, stream);
    return true;
}

bool JPEGDecoder::readHeader()
{
    if (setjmp(m_error.jump))
        return false;
    jpeg_read_header(&m_info, TRUE);
    jpeg_calc_output_dimensions(&m_info);
    return true;
}

bool JPEGDecoder::start()
{
    if (setjmp(m_error.jump))
        return false;
    jpeg_start_decompress(&m_info);
    return true;
}

bool JPEGDecoder::readScanline(JSAMPROW row)
{
    if (setjmp(m_error.jump))
        return false;
    JSAMPROW rows[1] = {row};
    return jpeg_read_scanlines(&m_info, rows, 1) == 1;
}

bool JPEGDecoder::finish()
{
    if (setjmp(m_error.jump))
        return false;
    jpeg_finish_decompress(&m_info);
    return true;
}

} // namespace img
