// Throw helpers of lang::OutOfMemoryException.
#include <lang/OutOfMemoryException.h>

namespace lang
{

void throwOutOfMemoryException(const Throwable& e)
{
    throw OutOfMemoryException(e);
}

void throwOutOfMemory()
{
    // No formatting and no log line: memory has just run out.
    throw OutOfMemoryException();
}

} // namespace lang
