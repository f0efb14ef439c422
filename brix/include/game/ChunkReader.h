// Reader of the engine's big-endian chunk files: the whole file in memory, the
// "BRIX" header check, and a walk over its chunks with every read kept inside the file.
#ifndef GAME_CHUNKREADER_H
#define GAME_CHUNKREADER_H

#include <io/ByteArrayInputStream.h>
#include <io/DataInputStream.h>
#include <lang/String.h>

#include <cstdint>

namespace game
{

// A file is either a container (magic "BRIX", u32 total size, then chunks of
// {u32 id, u32 size, payload}) or an older layout without the magic, which
// the reader of each kind reads from offset 0.
//
// A chunk's size serves only to skip a chunk that is not read: a chunk that
// is read is read field by field, and the next header is taken from right
// after its last field, wherever the size says the chunk ends. Reads are
// bounded by the file alone, so no size in the file can move a read outside
// it; a read past the end fails with io::IOException "Unexpected end of file
// in {0}." ({0} the file's name).
class ChunkReader
{
public:
    // One chunk header as read by nextChunk: the id and size as stored, and
    // the offsets of the payload; the end is cut to the end of the file.
    struct Chunk
    {
        uint32_t id;
        uint32_t size;
        int begin;
        int end;

        Chunk() : id(0), size(0), begin(0), end(0) {}
    };

    // The id of a four-character tag, first character in the high byte.
    static constexpr uint32_t tag(const char (&name)[5])
    {
        return (static_cast<uint32_t>(static_cast<unsigned char>(name[0])) << 24) |
               (static_cast<uint32_t>(static_cast<unsigned char>(name[1])) << 16) |
               (static_cast<uint32_t>(static_cast<unsigned char>(name[2])) << 8) |
               static_cast<uint32_t>(static_cast<unsigned char>(name[3]));
    }

    // "BRIX" as an id.
    static const uint32_t MAGIC = 0x42524958;

    // The four characters of an id, bytes outside printable ASCII shown as '?'.
    static lang::String tagName(uint32_t id);

    // Reads the whole file (failing as the file stream does when it cannot be
    // opened), then checks the header: with the magic, a total size larger
    // than the bytes after it fails with "Malformed BRIX file: {0}" ({0} =
    // path) and the reader stands at the first chunk; without it the reader
    // stands at offset 0 for the older layout.
    explicit ChunkReader(const lang::String& path);

    // The same over a copy of size bytes held in memory, named name in messages.
    ChunkReader(const void* data, int size, const lang::String& name);

    ChunkReader(const ChunkReader&) = delete;
    ChunkReader& operator=(const ChunkReader&) = delete;

    // Back to where the constructor left the reader (the first chunk, or
    // offset 0 of an older layout).
    void rewind();

    // Whether the file starts with the magic.
    bool isContainer() const { return m_container; }

    // The path or name given at construction.
    const lang::String& name() const { return m_name; }

    // A file named relative to this file's folder (assets name their pictures so).
    lang::String pathBeside(const lang::String& fileName) const;

    // Offset of the next byte to read.
    int position() const { return m_data.position(); }

    // Bytes left in the file.
    int remaining() const;

    // Reads the next chunk header; false when no byte is left. Fewer than 8
    // bytes left fail as a read past the end.
    bool nextChunk(Chunk& chunk);

    // Moves to the chunk's end (its declared end, or the end of the file when
    // the size runs past it).
    void skipChunk(const Chunk& chunk);

    // Walks the chunks from where the reader stands to the end of the file:
    // readPayload is called at the start of each chunk of that id and may
    // read any number of its fields, the next header being read right after
    // the last of them; other chunks are skipped by their size.
    template <class F>
    void readChunks(uint32_t id, F readPayload)
    {
        Chunk chunk;
        while (nextChunk(chunk))
        {
            if (chunk.id == id)
                readPayload();
            else
                skipChunk(chunk);
        }
    }

    // Typed big-endian reads.
    int8_t readByte();
    uint8_t readUnsignedByte();
    int16_t readShort();
    uint16_t readUnsignedShort();
    int32_t readInt();
    uint32_t readUnsignedInt();
    float readFloat();
    // A chunk-file string: i16 byte count, then UTF-8 bytes. A negative count
    // fails with the data stream's "Invalid UTF-8 data in {0}.".
    lang::String readUTF();
    void readFully(char* buffer, int n);

    // Skips exactly n bytes; fewer left fail as a read past the end.
    void skip(uint32_t n);

private:
    lang::String m_name;
    io::ByteArrayInputStream m_content;
    io::DataInputStream m_data;
    bool m_container;
    // Offset of the first chunk, or 0 for the older layout.
    int m_start;

    void readHeader();
    // Fails unless n bytes are left.
    void require(long long n) const;
    [[noreturn]] void throwEndOfFile() const;
};

} // namespace game

#endif
