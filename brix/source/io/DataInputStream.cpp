// Big-endian reads over another stream: numbers assembled with shifts, so the
// result does not depend on the machine's byte order.
#include <io/DataInputStream.h>
#include <io/IOException.h>
#include <lang/UTFConverter.h>

#include <cstring>

namespace io
{

namespace
{

// Most significant byte first: bytes 00 00 01 02 give 258.
uint32_t bigEndian32(const unsigned char* b)
{
    return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
           (static_cast<uint32_t>(b[2]) << 8) | static_cast<uint32_t>(b[3]);
}

} // namespace

void DataInputStream::throwEndOfFile() const
{
    throw IOException(lang::Format("Unexpected end of file in {0}.", toString()));
}

// A negative count and a single short read both end as the end-of-file error.
void DataInputStream::readFully(char* buffer, int n)
{
    if (n < 0)
        throwEndOfFile();
    if (read(buffer, n) != n)
        throwEndOfFile();
}

bool DataInputStream::readBoolean()
{
    return readUnsignedByte() != 0;
}

int8_t DataInputStream::readByte()
{
    return static_cast<int8_t>(readUnsignedByte());
}

uint8_t DataInputStream::readUnsignedByte()
{
    char b;
    readFully(&b, 1);
    return static_cast<uint8_t>(b);
}

// When the source announces fewer than n bytes, the rest is skipped and the end-of-file error
// thrown before the scratch buffer grows; a negative count means the length is unknown, and the
// read is simply tried.
lang::String DataInputStream::readString(int n)
{
    if (n <= 0)
        return lang::String();
    // A count taken from a damaged file must not allocate what is not there.
    int left = available();
    if (left >= 0 && left < n)
    {
        m_position += m_source->skip(left);
        throwEndOfFile();
    }
    m_scratch.resize(n);
    readFully(m_scratch.data(), n);
    lang::String text;
    text.assignChars(m_scratch.data(), n);
    return text;
}

double DataInputStream::readDouble()
{
    unsigned char b[8];
    readFully(reinterpret_cast<char*>(b), 8);
    // The first four bytes form the high half; memcpy then takes the 64 bits unchanged as a
    // double.
    uint64_t bits = (static_cast<uint64_t>(bigEndian32(b)) << 32) | bigEndian32(b + 4);
    double value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

float DataInputStream::readFloat()
{
    unsigned char b[4];
    readFully(reinterpret_cast<char*>(b), 4);
    uint32_t bits = bigEndian32(b);
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

int DataInputStream::readInt()
{
    unsigned char b[4];
    readFully(reinterpret_cast<char*>(b), 4);
    return static_cast<int>(bigEndian32(b));
}

int16_t DataInputStream::readShort()
{
    unsigned char b[2];
    readFully(reinterpret_cast<char*>(b), 2);
    // The sign comes from the first byte: FF FE gives -2.
    return static_cast<int16_t>((b[0] << 8) | b[1]);
}

int DataInputStream::readStringLength()
{
    // The length is a signed 16-bit value, so 0 to 32767 are accepted and a first byte with its
    // top bit set is refused.
    int n = readShort();
    if (n < 0)
        throw IOException(lang::Format("Invalid UTF-8 data in {0}.", toString()));
    return n;
}

char* DataInputStream::readUTF(char* buffer, int size)
{
    int n = readStringLength();
    // One byte is kept for the terminator: a buffer of size 10 takes at most 9 bytes.
    if (n >= size)
        throw IOException(lang::Format("Too small buffer ({0}) for UTF-8 data in {1}.", size, toString()));
    readFully(buffer, n);
    buffer[n] = 0;
    return buffer;
}

lang::String DataInputStream::readUTF()
{
    int n = readStringLength();
    if (n == 0)
        return lang::String();
    m_scratch.clear();
    // Zeroed one byte beyond n, so the text read is zero-terminated.
    m_scratch.resize(n + 1, 0);
    readFully(m_scratch.data(), n);
    lang::UTFConverter utf8(lang::UTFConverter::KIND_UTF8);
    return lang::String(m_scratch.data(), n, utf8);
}

} // namespace io
