// The one failure of a short read in the image readers.
#ifndef IMG_THROWREADERROR_H
#define IMG_THROWREADERROR_H

namespace io
{
class InputStream;
}

namespace img
{

// Throws io::IOException "Failed to read {0} bytes from {1}" with the count
// and the stream's name.
[[noreturn]] void throwReadError(const io::InputStream& stream, long long count);

} // namespace img

#endif
