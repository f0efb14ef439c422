// libjpeg's decompressor and error manager behind guarded calls: a fatal
// library error leaves the library by longjmp back into the guarded call,
// which returns false; no C++ exception ever passes through libjpeg.
#ifndef IMG_JPEGDECODER_H
#define IMG_JPEGDECODER_H

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace io
{
class InputStream;
}

namespace img
{

class JPEGDecoder
{
public:
    JPEGDecoder();
    // Releases the decompressor when one was created.
    ~JPEGDecoder();

    JPEGDecoder(const JPEGDecoder&) = delete;
    JPEGDecoder& operator=(const JPEGDecoder&) = delete;

    // Each returns false when the library failed; the decoder can then only be
    // destroyed.
    bool create(io::InputStream* stream);
    // Reads the header and computes the output size and components.
    bool readHeader();
    bool start();
    bool readScanline(JSAMPROW row);
    bool finish();

    const jpeg_decompress_struct& info() const { return m_info; }

private:
    struct ErrorManager
    {
        jpeg_error_mgr manager; // must stay first
        jmp_buf jump;
    };

    jpeg_decompress_struct m_info;
    ErrorManager m_error;
    bool m_created;

    static void errorExit(j_common_ptr info);
    static void outputMessage(j_common_ptr info);
};

} // namespace img

#endif
