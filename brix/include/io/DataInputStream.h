// Big-endian reader of numbers and chunk-file strings over another stream;
// every chunk-file reader uses it.
#ifndef IO_DATAINPUTSTREAM_H
#define IO_DATAINPUTSTREAM_H

#include <io/DataInput.h>
#include <io/FilterInputStream.h>
#include <lang/Array.h>

namespace io
{

// Failures are io::IOException with the source's name: "Unexpected end of
// file in {0}." when fewer bytes are left than a read needs, "Invalid UTF-8
// data in {0}." for a negative string length, "Too small buffer ({0}) for
// UTF-8 data in {1}." when a string does not fit the caller's buffer.
class DataInputStream : public FilterInputStream, public DataInput
{
public:
    explicit DataInputStream(InputStream* source) : FilterInputStream(source) {}
    explicit DataInputStream(InputStream& source) : FilterInputStream(&source) {}

    int read(char* buffer, int n) override { return FilterInputStream::read(buffer, n); }
    int skip(int n) override { return FilterInputStream::skip(n); }

    // One read of the source; the position grows by what it delivered.
    void readFully(char* buffer, int n) override;
    bool readBoolean() override;
    int8_t readByte() override;
    uint8_t readUnsignedByte() override;
    lang::String readString(int n) override;
    double readDouble() override;
    float readFloat() override;
    int readInt() override;
    int16_t readShort() override;
    char* readUTF(char* buffer, int size) override;
    lang::String readUTF() override;

private:
    // String bytes, reused between calls.
    lang::Array<char> m_scratch;

    [[noreturn]] void throwEndOfFile() const;
    int readStringLength();
};

} // namespace io

#endif
