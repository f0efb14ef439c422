// Throw helper of lang::FormatException.
#include <lang/FormatException.h>

namespace lang
{

void throwFormatException(const Throwable& e)
{
    throw FormatException(e);
}

} // namespace lang
