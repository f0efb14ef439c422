// libpng's read and info records behind guarded calls, and the read callbacks
// that feed libpng from an engine stream. A fatal library error, and a stream
// failure inside a read callback, leave the library by its own longjmp back
// into the guarded call, which returns false; no C++ exception passes through
// libpng.
#ifndef IMG_PNGDECODER_H
#define IMG_PNGDECODER_H

#include <lang/Format.h>

#include <png.h>

namespace io
{
class InputStream;
}

namespace img
{

// The read function libpng calls with the stream as its I/O pointer: reads
// exactly length bytes, else ends the load through png_error.
void readPNGData(png_structp png, png_bytep data, png_size_t length);

class PNGDecoder
{
public:
    explicit PNGDecoder(io::InputStream& stream);
    // Destroys the read and info records.
    ~PNGDecoder();

    PNGDecoder(const PNGDecoder&) = delete;
    PNGDecoder& operator=(const PNGDecoder&) = delete;

    // Creation of the two records; false when the library gives none.
    bool createReadRecord();
    bool createInfoRecord();

    // Guarded calls; false when the load failed (see failure()).
    // Installs the callbacks, skips the consumed signature and reads the info.
    bool readInfo();
    // Expands samples below 8 bits, reduces 16-bit samples to 8, lets libpng
    // undo interlacing, and updates the info.
    bool applyTransformations();
    bool readImage(png_bytepp rows);

    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

    // Why the last guarded call failed: the stream's own failure when there was
    // one, else the library's message (as {1} of the given text, {0} the name).
    lang::Format failure(const char* libraryFormat) const;

    // Called from readPNGData: reads length bytes; false on a short read or a
    // stream failure, which is remembered. Never throws.
    bool readFully(io::InputStream& stream, png_bytep data, png_size_t length) noexcept;

private:
    static const int MESSAGE_SIZE = 256;

    io::InputStream& m_stream;
    png_structp m_png;
    png_infop m_info;
    char m_libraryMessage[MESSAGE_SIZE];
    bool m_streamFailed;
    lang::Format m_streamFailure;

    static void errorHandler(png_structp png, png_const_charp message);
    static void warningHandler(png_structp png, png_const_charp message);
};

} // namespace img

#endif
