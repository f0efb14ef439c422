// Throw helper of io::FileNotFoundException.
#include <io/FileNotFoundException.h>

namespace io
{

void throwFileNotFoundException(const lang::Throwable& e)
{
    throw FileNotFoundException(e);
}

} // namespace io
