// Chunk files: header check, chunk walk and reads bounded by the file.
#include <game/ChunkReader.h>
#include <io/FileInputStream.h>
#include <io/IOException.h>
#include <io/PathName.h>

namespace game
{

// Reads BRIX chunk files whose content sits in memory, taken from a file or a caller's buffer. A
// header with MAGIC and a total size marks a container; otherwise reading starts over at byte 0 as
// a bare payload. Every typed read first calls require, which throws an IOException naming the
// file when too few bytes remain. nextChunk yields a chunk's id, size and an end clamped to the
// data, and skipChunk jumps to that end. tagName turns an id into four printable characters and
// shows any other byte as '?'.
lang::String ChunkReader::tagName(uint32_t id)
{
    char text[5];
    for (int i = 0; i < 4; ++i)
    {
        char c = static_cast<char>((id >> (24 - 8 * i)) & 0xFF);
        text[i] = c >= 0x20 && c < 0x7F ? c : '?';
    }
    text[4] = 0;
    return lang::String(text);
}

ChunkReader::ChunkReader(const lang::String& path) :
    m_name(path), m_content(io::FileInputStream(path)), m_data(m_content), m_container(false), m_start(0)
{
    readHeader();
}

ChunkReader::ChunkReader(const void* data, int size, const lang::String& name) :
    m_name(name), m_content(data, size), m_data(m_content), m_container(false), m_start(0)
{
    readHeader();
}

lang::String ChunkReader::pathBeside(const lang::String& fileName) const
{
    return io::PathName(io::PathName(m_name).getParent().toString(), fileName).toString();
}

void ChunkReader::readHeader()
{
    if (readUnsignedInt() == MAGIC)
    {
        m_container = true;
        // A total size below the bytes that follow is accepted; nothing else uses it.
        uint32_t totalSize = readUnsignedInt();
        if (totalSize > static_cast<uint32_t>(remaining()))
            throw io::IOException(lang::Format("Malformed BRIX file: {0}", m_name));
        // rewind returns here, to the first chunk header, not to byte 0.
        m_start = position();
    }
    else
    {
        m_data.seek(0, io::InputStream::SEEK_FROM_START);
    }
}

void ChunkReader::rewind()
{
    m_data.seek(m_start, io::InputStream::SEEK_FROM_START);
}

int ChunkReader::remaining() const
{
    return m_content.size() - position();
}

void ChunkReader::require(long long n) const
{
    if (n > remaining())
        throwEndOfFile();
}

void ChunkReader::throwEndOfFile() const
{
    throw io::IOException(lang::Format("Unexpected end of file in {0}.", m_name));
}

bool ChunkReader::nextChunk(Chunk& chunk)
{
    if (remaining() <= 0)
        return false;
    require(8);
    chunk.id = readUnsignedInt();
    chunk.size = readUnsignedInt();
    chunk.begin = position();
    long long declaredEnd = static_cast<long long>(chunk.begin) + chunk.size;
    // The end is taken in long long so a size near 4 GB cannot wrap, then clamped to the data. For
    // example, begin 100 and size 500 in 300 bytes give end 300.
    chunk.end = declaredEnd < m_content.size() ? static_cast<int>(declaredEnd) : m_content.size();
    return true;
}

void ChunkReader::skipChunk(const Chunk& chunk)
{
    // If reading has already gone past the chunk's end, the position stays where it is.
    if (chunk.end > position())
        m_data.skip(chunk.end - position());
}

int8_t ChunkReader::readByte()
{
    require(1);
    return m_data.readByte();
}

uint8_t ChunkReader::readUnsignedByte()
{
    require(1);
    return m_data.readUnsignedByte();
}

int16_t ChunkReader::readShort()
{
    require(2);
    return m_data.readShort();
}

uint16_t ChunkReader::readUnsignedShort()
{
    return static_cast<uint16_t>(readShort());
}

int32_t ChunkReader::readInt()
{
    require(4);
    return m_data.readInt();
}

uint32_t ChunkReader::readUnsignedInt()
{
    return static_cast<uint32_t>(readInt());
}

float ChunkReader::readFloat()
{
    require(4);
    return m_data.readFloat();
}

lang::String ChunkReader::readUTF()
{
    require(2);
    // The data stream would name its byte array, not the file it came from.
    const unsigned char* at = reinterpret_cast<const unsigned char*>(m_content.data()) + position();
    // The big-endian length must be below 0x8000 and fit in what remains; for example, bytes 00 05
    // need 7 bytes in all.
    if (at[0] & 0x80)
        throw io::IOException(lang::Format("Invalid UTF-8 data in {0}.", m_name));
    require(2 + ((at[0] << 8) | at[1]));
    return m_data.readUTF();
}

void ChunkReader::readFully(char* buffer, int n)
{
    require(n);
    m_data.readFully(buffer, n);
}

void ChunkReader::skip(uint32_t n)
{
    // The unsigned count is checked as long long before it is cast to int, so a huge count throws
    // here.
    require(n);
    m_data.skip(static_cast<int>(n));
}

} // namespace game
