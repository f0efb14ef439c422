// Input stream over bytes held in memory, also the whole content of another
// stream read at once (chunk files are parsed this way).
#ifndef IO_BYTEARRAYINPUTSTREAM_H
#define IO_BYTEARRAYINPUTSTREAM_H

#include <io/InputStream.h>
#include <lang/Array.h>

namespace io
{

class ByteArrayInputStream : public InputStream
{
public:
    // A copy of length bytes; a null pointer gives that many zero bytes.
    ByteArrayInputStream(const void* data, int length);

    // Everything the source delivers, named after it. A source with a length
    // must deliver all of it, else io::IOException "Failed to read {1} bytes
    // from {0}"; one without a length is read in 1024-byte steps until a
    // step comes back short.
    explicit ByteArrayInputStream(InputStream& source);
    explicit ByteArrayInputStream(InputStream&& source) : ByteArrayInputStream(source) {}

    // Replaces the content as the first constructor does and rewinds.
    void setData(const void* data, int length);

    const char* data() const { return m_content.data(); }
    int size() const { return m_content.size(); }

    // Positions and counts stay inside the content: reads and skips give at
    // most what is left (nothing for a negative count).
    int read(char* buffer, int n) override;
    int skip(int n) override;
    // A target before the start or past the end puts the position at that end
    // and returns false; an unknown whence returns false without moving.
    bool seek(int offset, int whence) override;
    int available() override;
    // The name, or "ByteArrayInputStream" when there is none.
    lang::String toString() const override;

private:
    lang::Array<char> m_content;
    lang::String m_name;
    int m_position;
};

} // namespace io

#endif
