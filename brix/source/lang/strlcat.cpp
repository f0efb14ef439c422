// Bounded append of a zero-terminated text.
#include <lang/strlcat.h>

namespace lang
{

bool strlcat(const char* src, char* dst, int size)
{
    if (!src)
        src = "";
    int length = 0;
    while (length < size && dst[length])
        ++length;
    // No terminator inside the buffer: nothing can be appended safely.
    if (length >= size)
        return !*src;
    while (*src && length + 1 < size)
        dst[length++] = *src++;
    dst[length] = 0;
    return !*src;
}

} // namespace lang
