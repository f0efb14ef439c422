// Short reads of image files.
#include <img/throwReadError.h>

#include <io/IOException.h>
#include <io/InputStream.h>

namespace img
{

// Builds the short-read message from the byte count asked for and the stream's own toString.
lang::Format readErrorMessage(const io::InputStream& stream, long long count)
{
    return lang::Format("Failed to read {0} bytes from {1}", count, stream.toString());
}

// Never returns.
void throwReadError(const io::InputStream& stream, long long count)
{
    throw io::IOException(readErrorMessage(stream, count));
}

} // namespace img
