// PNG writing through libpng: encoding into memory in a guarded frame that
// the library's longjmp may leave, then the bytes written whole over the
// picture (io::replaceFile).
#include <img/PNGWriter.h>

#include <io/FileOutputStream.h>
#include <io/IOException.h>
#include <io/replaceFile.h>
#include <lang/Exception.h>
#include <lang/Format.h>

#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace img
{

namespace
{

// Beyond any drawable, and small enough that the encoded bytes fit one write.
const int MAX_SIDE = 16384;

// What the guarded encoding writes into and reports through.
struct Encoding
{
    std::vector<uint8_t> bytes;
    bool outOfMemory = false;
    char message[256] = {0};
};

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    Encoding* encoding = static_cast<Encoding*>(png_get_io_ptr(png));
    try
    {
        encoding->bytes.insert(encoding->bytes.end(), data, data + length);
    }
    catch (const std::bad_alloc&)
    {
        encoding->outOfMemory = true;
        png_error(png, "Out of memory");
    }
}

void flushNothing(png_structp)
{
}

void onError(png_structp png, png_const_charp message)
{
    Encoding* encoding = static_cast<Encoding*>(png_get_error_ptr(png));
    std::strncpy(encoding->message, message ? message : "", sizeof encoding->message - 1);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp)
{
}

// The guarded frame holds no object with a destructor, so the library's
// longjmp back into it skips none.
bool encodeRows(png_structp png, png_infop info, const uint8_t* pixels, int width, int height, int pitch, int channels)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == PNGWriter::RGBA ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels + static_cast<size_t>(y) * pitch));
    png_write_end(png, info);
    return true;
}

void encode(Encoding& encoding, const lang::String& fileName, const uint8_t* pixels, int width, int height, int pitch,
            int channels)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        if (png)
            png_destroy_write_struct(&png, nullptr);
        throw io::IOException(lang::Format("png_create_write_struct failed while writing \"{0}\"", fileName));
    }
    png_set_write_fn(png, &encoding, appendBytes, flushNothing);
    const bool written = encodeRows(png, info, pixels, width, height, pitch, channels);
    png_destroy_write_struct(&png, &info);
    if (encoding.outOfMemory)
        throw std::bad_alloc();
    if (!written)
        throw io::IOException(lang::Format("PNG {0} writing failed: {1}", fileName, encoding.message));
}

void writeWhole(const lang::String& fileName, const std::vector<uint8_t>& bytes)
{
    lang::Array<char> whole(static_cast<int>(bytes.size()), 0);
    if (!bytes.empty())
        std::memcpy(whole.data(), bytes.data(), bytes.size());
    io::replaceFile(fileName, whole,
                    [](const lang::String& name)
                    { return lang::Ptr<io::OutputStream>(new io::FileOutputStream(name)); });
}

} // namespace

void PNGWriter::write(const lang::String& fileName, const uint8_t* pixels, int width, int height, int pitch,
                      Channels channels)
{
    if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE || !pixels ||
        pitch < width * static_cast<int>(channels))
        throw io::IOException(lang::Format("Cannot write a {0}x{1} picture with rows {2} bytes apart to {3}", width,
                                           height, pitch, fileName));
    // Else the temporary file would be ".tmp" in the working folder.
    if (fileName.length() == 0)
        throw io::IOException(lang::Format("Cannot write a picture to an empty file name"));
    Encoding encoding;
    encode(encoding, fileName, pixels, width, height, pitch, channels);
    writeWhole(fileName, encoding.bytes);
}

} // namespace img
