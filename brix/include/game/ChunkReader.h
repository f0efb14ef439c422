// Reader of the engine's big-endian chunk files: the whole file in memory, the
// "BRIX" header check, and a walk over nested chunks whose reads stay inside them.
#ifndef GAME_CHUNKREADER_H
#define GAME_CHUNKREADER_H

#include <io/ByteArrayInputStream.h>
#include <io/DataInputStream.h>
#include <lang/Array.h>
#include <lang/String.h>

#include <cstdint>

namespace game
{

// A file is either a container (magic "BRIX", u32 total size, then chunks of
// {u32 id, u32 size, payload}) or an older layout without the magic, which
// the reader of each kind reads from offset 0.
//
// Every read happens inside a scope: the whole file, or a chunk (or another
// block of known length) that has been entered. A read that would cross the
// end of the innermost scope fails, so a record never takes bytes of the
// chunk after it, and no size in the file can move a read outside the file.
// Failures are io::IOException: "Unexpected end of file in {0}." at the top
// level, "Unexpected end of {0} in {1}." inside a scope ({0} the scope's
// label, such as "TXGP chunk"; {1} the file's name).
class ChunkReader
{
public:
    // One chunk header as read by nextChunk: the id and size as stored, and
    // the offsets of the payload; the end is cut to the enclosing scope.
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
    // offset 0 of an older layout), every scope closed.
    void rewind();

    // Whether the file starts with the magic.
    bool isContainer() const { return m_container; }

    // The path or name given at construction.
    const lang::String& name() const { return m_name; }

    // A file named relative to this file's folder (assets name their pictures so).
    lang::String pathBeside(const lang::String& fileName) const;

    // Offset of the next byte to read.
    int position() const { return m_data.position(); }

    // Bytes left in the innermost scope.
    int remaining() const;

    // Reads the next chunk header of the innermost scope; false when the scope
    // has no byte left. Fewer than 8 bytes left fail as a read past the end.
    bool nextChunk(Chunk& chunk);

    // Moves to the chunk's end (its declared end, or the scope's end when the
    // size runs past it).
    void skipChunk(const Chunk& chunk);

    // Makes the chunk the innermost scope until leaveChunk. Reading goes on
    // from where it stands, normally the start of the payload.
    void enterChunk(const Chunk& chunk);

    // Opens a scope of length bytes from the current position, cut to the
    // enclosing scope; label names it in messages.
    void enterBlock(uint32_t length, const lang::String& label);

    // Closes the innermost scope. The position stays where the reading of it
    // stopped, so the next header is read right after the last field read.
    void leaveChunk();

    // Walks the chunks of the innermost scope: each chunk of that id is
    // entered and handed to readPayload (which may read any part of it),
    // then reading goes on at the chunk's declared end; other chunks are
    // skipped whole.
    template <class F>
    void readChunks(uint32_t id, F readPayload)
    {
        Chunk chunk;
        while (nextChunk(chunk))
        {
            if (chunk.id == id)
            {
                enterChunk(chunk);
                readPayload();
                leaveChunk();
            }
            skipChunk(chunk);
        }
    }

    // Number of scopes entered and not yet left.
    int depth() const { return m_scopes.size(); }

    // Typed big-endian reads inside the innermost scope.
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

    // Skips exactly n bytes; fewer left in the scope fail as a read past the end.
    void skip(uint32_t n);

    // Whether a whole chunk-file string (count and bytes) lies before the end
    // of the innermost scope. A negative count counts as fitting, so that
    // reading it reports the invalid count.
    bool hasString() const;

private:
    struct Scope
    {
        int end;
        lang::String label;
    };

    lang::String m_name;
    io::ByteArrayInputStream m_content;
    io::DataInputStream m_data;
    lang::Array<Scope> m_scopes;
    bool m_container;
    // Offset of the first chunk, or 0 for the older layout.
    int m_start;

    void readHeader();
    int scopeEnd() const;
    // Fails unless n bytes are left in the innermost scope.
    void require(long long n) const;
    [[noreturn]] void throwEndOfScope() const;
};

} // namespace game

#endif
