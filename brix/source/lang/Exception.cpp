// Throw helper of lang::Exception.
#include <lang/Exception.h>

namespace lang
{

void throwException(const Throwable& e)
{
    throw Exception(e);
}

} // namespace lang
