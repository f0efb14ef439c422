// The one failure of a short read in the image readers.
#ifndef IMG_THROWREADERROR_H
#define IMG_THROWREADERROR_H

#include <lang/Format.h>

namespace io
{
class InputStream;
}

namespace img
{

// "Failed to read {0} bytes from {1}" with the count and the stream's name,
// for callers that may not throw (the libpng read callback).
lang::Format readErrorMessage(const io::InputStream& stream, long long count);

// Throws io::IOException with readErrorMessage.
[[noreturn]] void throwReadError(const io::InputStream& stream, long long count);

} // namespace img

#endif
