// Throw helper of io::IOException.
#include <io/IOException.h>

namespace io
{

void throwIOException(const lang::Throwable& e)
{
    throw IOException(e);
}

} // namespace io
