// Output stream that collects the written bytes in memory.
#include <io/ByteArrayOutputStream.h>
#include <lang/OutOfMemoryException.h>

#include <climits>
#include <cstring>

namespace io
{

ByteArrayOutputStream::ByteArrayOutputStream()
{
}

// The check keeps the new size within int: with 10 bytes held at most INT_MAX - 10 more fit, and
// beyond that it throws out of memory.
void ByteArrayOutputStream::write(const char* buffer, int n)
{
    if (n <= 0)
        return;
    int old = m_bytes.size();
    if (n > INT_MAX - old)
        lang::throwOutOfMemory();
    m_bytes.resize(old + n);
    memcpy(m_bytes.data() + old, buffer, static_cast<size_t>(n));
}

lang::String ByteArrayOutputStream::toString() const
{
    return lang::String("ByteArrayInputStream");
}

} // namespace io
