// Whole fields from an input stream. A stream may deliver fewer bytes than
// asked for in one read, so a field takes as many reads as it needs.
#ifndef IMG_READEXACTLY_H
#define IMG_READEXACTLY_H

#include <cstddef>

namespace io
{
class InputStream;
}

namespace img
{

// Reads until count bytes are in or a read gives nothing; returns the bytes
// read. Exceptions of the stream pass through.
size_t readAtMost(io::InputStream& stream, void* buffer, size_t count);

// Reads count bytes, else throws "Failed to read {0} bytes from {1}"
// (throwReadError) with count.
void readExactly(io::InputStream& stream, void* buffer, int count);

} // namespace img

#endif
