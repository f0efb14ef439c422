// Output stream that collects the written bytes in memory.
#ifndef IO_BYTEARRAYOUTPUTSTREAM_H
#define IO_BYTEARRAYOUTPUTSTREAM_H

#include <io/OutputStream.h>
#include <lang/Array.h>

namespace io
{

class ByteArrayOutputStream : public OutputStream
{
public:
    ByteArrayOutputStream();

    // Appends the bytes; fails only for lack of memory (lang::OutOfMemoryException).
    void write(const char* buffer, int n) override;
    // "ByteArrayInputStream", the same name as the input stream's.
    lang::String toString() const override;

    // Everything written so far, in write order.
    const lang::Array<char>& toByteArray() const { return m_bytes; }
    int size() const { return m_bytes.size(); }

private:
    lang::Array<char> m_bytes;
};

} // namespace io

#endif
