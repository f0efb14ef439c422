// The chunk-file reader: header, chunk walk, and reads bounded by the file
// whatever the chunk sizes say.
#include "ChunkBytes.h"
#include "support/LangText.h"

#include <game/ChunkReader.h>
#include <io/IOException.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace chunkbytes;

namespace
{

// Returns a new reader over the string's bytes, named "mem" for its error messages; each caller
// wraps it in std::unique_ptr.
game::ChunkReader* readerOf(const std::string& bytes)
{
    return new game::ChunkReader(bytes.data(), static_cast<int>(bytes.size()), "mem");
}

} // namespace

TEST(ChunkReader, WalksChunksAndGoesOnAfterTheLastFieldRead)
{
    std::string bytes = container(chunk("ONE_", u32(7) + "pad") + chunk("TWO_", str("x")) + chunk("NEXT", ""));
    std::unique_ptr<game::ChunkReader> file(readerOf(bytes));
    EXPECT_TRUE(file->isContainer());
    // A file that begins with "BRIX" has its 4-byte tag and 4-byte total size read on
    // construction, so the first chunk header is at offset 8.
    EXPECT_EQ(file->position(), 8);

    game::ChunkReader::Chunk chunk;
    ASSERT_TRUE(file->nextChunk(chunk));
    EXPECT_EQ(chunk.id, game::ChunkReader::tag("ONE_"));
    EXPECT_EQ(file->readUnsignedInt(), 7u);
    // The rest of ONE_ ("pad") was not read, so it is taken as the next header.
    ASSERT_TRUE(file->nextChunk(chunk));
    // After the 4-byte value only "pad" is left of ONE_'s payload, so the next header's tag is
    // those three bytes plus the "T" that starts TWO_.
    EXPECT_EQ(game::ChunkReader::tagName(chunk.id), "padT");

    file->rewind();
    ASSERT_TRUE(file->nextChunk(chunk));
    // skipChunk goes by the declared size, 7 here, so it lands on TWO_ even though none of ONE_'s
    // payload was read after the rewind.
    file->skipChunk(chunk);
    ASSERT_TRUE(file->nextChunk(chunk));
    EXPECT_EQ(chunk.id, game::ChunkReader::tag("TWO_"));
    EXPECT_EQ(file->readUTF(), "x");
    ASSERT_TRUE(file->nextChunk(chunk));
    EXPECT_EQ(chunk.id, game::ChunkReader::tag("NEXT"));
    // NEXT's payload is empty and ends the data, so nextChunk reports false here.
    EXPECT_FALSE(file->nextChunk(chunk));
}

TEST(ChunkReader, ReadChunksReadsOnFromTheLastFieldAndSkipsOtherChunksBySize)
{
    // The second WANT declares no payload: its field is read all the same,
    // and the header after it follows that field.
    std::string bytes =
        container(chunk("WANT", u16(1)) + chunk("SKIP", "abc") + chunkSized("WANT", 0, u16(2)) + chunk("WANT", u16(3)));
    std::unique_ptr<game::ChunkReader> file(readerOf(bytes));
    std::vector<int> values;
    // The callback runs once per WANT chunk in file order, and SKIP is passed over by its declared
    // size of 3 bytes.
    file->readChunks(game::ChunkReader::tag("WANT"), [&] { values.push_back(file->readUnsignedShort()); });
    EXPECT_EQ(values, std::vector<int>({1, 2, 3}));
}

TEST(ChunkReader, ReadsGoPastAChunksDeclaredEndAndStopAtTheEndOfTheFile)
{
    // SHRT declares 2 bytes; the file goes on for longer.
    std::string bytes = container(chunkSized("SHRT", 2, "") + u32(0x01020304) + str("abc"));
    std::unique_ptr<game::ChunkReader> file(readerOf(bytes));
    game::ChunkReader::Chunk shortChunk;
    ASSERT_TRUE(file->nextChunk(shortChunk));
    // Neither read is bounded by SHRT's declared end: the 4-byte int and the 5-byte string (2-byte
    // count plus "abc") come from the bytes that follow.
    EXPECT_EQ(file->readInt(), 0x01020304);
    EXPECT_EQ(file->readUTF(), "abc");
    EXPECT_EQ(file->remaining(), 0);

    struct Case
    {
        const char* what;
        void (*read)(game::ChunkReader&);
    } cases[] = {
        {"int", [](game::ChunkReader& f) { f.readInt(); }},
        {"float", [](game::ChunkReader& f) { f.readFloat(); }},
        {"string", [](game::ChunkReader& f) { f.readUTF(); }},
        {"skip", [](game::ChunkReader& f) { f.skip(3); }},
        {"bytes",
         [](game::ChunkReader& f)
         {
             char b[3];
             f.readFully(b, 3);
         }},
        {"header",
         [](game::ChunkReader& f)
         {
             game::ChunkReader::Chunk c;
             f.nextChunk(c);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Two bytes left: "ab", which as a string count asks for far more.
        std::unique_ptr<game::ChunkReader> last(readerOf(container(chunk("LAST", "ab"))));
        game::ChunkReader::Chunk header;
        ASSERT_TRUE(last->nextChunk(header));
        // Each read asks for more than these 2 bytes: the int and float need 4, skip and readFully
        // 3, a header 8, and the string count 0x6162 read from "ab".
        EXPECT_EQ(last->remaining(), 2);
        try
        {
            c.read(*last);
            ADD_FAILURE() << "no exception";
        }
        catch (const io::IOException& e)
        {
            EXPECT_EQ(messageOf(e), "Unexpected end of file in mem.");
        }
    }
}

TEST(ChunkReader, SizesFromTheFileNeverReachOutsideIt)
{
    // A chunk claiming 4 GB is cut to the file; skipping it lands on the end.
    std::string bytes = container(chunkSized("HUGE", 0xFFFFFFFFu, "ab"));
    std::unique_ptr<game::ChunkReader> file(readerOf(bytes));
    game::ChunkReader::Chunk chunk;
    ASSERT_TRUE(file->nextChunk(chunk));
    // The header keeps the declared size as read while end is cut to the length of the data, so
    // skipChunk, which goes by end, stays inside the file where a plain skip of the declared size
    // throws.
    EXPECT_EQ(chunk.size, 0xFFFFFFFFu);
    EXPECT_EQ(chunk.end, static_cast<int>(bytes.size()));
    EXPECT_THROW(file->skip(0xFFFFFFFFu), io::IOException);
    file->skipChunk(chunk);
    EXPECT_EQ(file->position(), static_cast<int>(bytes.size()));
    EXPECT_FALSE(file->nextChunk(chunk));
}

TEST(ChunkReader, HeaderOfBothLayouts)
{
    std::string older = u8(1) + u32(3) + "abc";
    std::unique_ptr<game::ChunkReader> file(readerOf(older));
    // A first byte other than the "BRIX" tag means the older layout: nothing is consumed, so
    // position and rewind stay at 0 and the lead byte is read like any field.
    EXPECT_FALSE(file->isContainer());
    EXPECT_EQ(file->position(), 0);
    EXPECT_EQ(file->readUnsignedByte(), 1);
    file->rewind();
    EXPECT_EQ(file->position(), 0);

    try
    {
        // The total size says 5 bytes follow the header but only 4 do, and the constructor refuses
        // the file.
        std::unique_ptr<game::ChunkReader> refused(readerOf(containerSized(5, "abcd")));
        ADD_FAILURE() << "no exception";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ(messageOf(e), "Malformed BRIX file: mem");
    }
    EXPECT_EQ(game::ChunkReader::tagName(game::ChunkReader::tag("A\x01"
                                                                "C\xFF")),
              "A?C?");
}

TEST(ChunkReader, NamesAFileInMemoryInItsMessages)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"negative string count", container(u16(0x8001) + "ab"), "Invalid UTF-8 data in mem."},
        {"string past the end", container(u16(5) + "ab"), "Unexpected end of file in mem."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each count is read right after the container header; 0x8001 has its top bit set, so as a
        // signed 16-bit count it is negative and reported as bad data, while 5 asks for more than
        // the 2 bytes left.
        std::unique_ptr<game::ChunkReader> file(readerOf(c.bytes));
        try
        {
            file->readUTF();
            ADD_FAILURE() << "no exception";
        }
        catch (const io::IOException& e)
        {
            EXPECT_EQ(messageOf(e), c.message);
        }
    }
}
