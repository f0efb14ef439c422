// libjpeg data source reading an engine stream in 4,096-byte steps.
#ifndef IMG_STREAMSOURCEMANAGER_H
#define IMG_STREAMSOURCEMANAGER_H

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace io
{
class InputStream;
}

namespace img
{

// Lives in the decompressor's permanent pool, so it is plain data that the
// library frees with the decompressor. Its callbacks run inside libjpeg: a
// stream failure is caught here and becomes the library's fatal read error,
// so no C++ exception passes through the library's frames.
struct StreamSourceManager
{
    static const int BUFFER_SIZE = 4096;

    jpeg_source_mgr source; // the library's fields; must stay first
    io::InputStream* stream;
    JOCTET* buffer;
    boolean startOfFile;

    // Allocates the manager and its buffer from the library's pool and makes
    // it the decompressor's source. May leave through the library's error exit.
    static void install(j_decompress_ptr info, io::InputStream* stream);

    static void initSource(j_decompress_ptr info);
    // A read of 0 bytes: fatal "Empty input file" at the start, else the
    // warning "Premature end of JPEG file" and an end-of-image code.
    static boolean fillInputBuffer(j_decompress_ptr info);
    static void skipInputData(j_decompress_ptr info, long count);
    static void termSource(j_decompress_ptr info);
};

} // namespace img

#endif
