// The chunk-file reader: header, nested walk, and reads bounded by the chunk
// that holds them.
#include "ChunkBytes.h"
#include "support/LangText.h"

#include <game/ChunkReader.h>
#include <io/IOException.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace chunkbytes;

namespace
{

game::ChunkReader* readerOf(const std::string& bytes)
{
    return new game::ChunkReader(bytes.data(), static_cast<int>(bytes.size()), "mem");
}

} // namespace

TEST(ChunkReader, WalksNestedChunksAndGoesOnAfterTheLastFieldRead)
{
    std::string bytes =
        container(chunk("OUTR", chunk("ONE_", u32(7) + "pad") + chunk("TWO_", str("x"))) + chunk("NEXT", ""));
    std::unique_ptr<game::ChunkReader> file(readerOf(bytes));
    EXPECT_TRUE(file->isContainer());
    EXPECT_EQ(file->position(), 8);

    game::ChunkReader::Chunk outer, sub;
    ASSERT_TRUE(file->nextChunk(outer));
    EXPECT_EQ(outer.id, game::ChunkReader::tag("OUTR"));
    file->enterChunk(outer);
    ASSERT_TRUE(file->nextChunk(sub));
    EXPECT_EQ(game::ChunkReader::tagName(sub.id), "ONE_");
    file->enterChunk(sub);
    EXPECT_EQ(file->readUnsignedInt(), 7u);
    file->leaveChunk();
    // The rest of ONE_ ("pad") was not read, so it is taken as the next header.
    ASSERT_TRUE(file->nextChunk(sub));
    EXPECT_EQ(game::ChunkReader::tagName(sub.id), "padT");
    EXPECT_EQ(file->depth(), 1);

    file->rewind();
    EXPECT_EQ(file->depth(), 0);
    ASSERT_TRUE(file->nextChunk(outer));
    file->enterChunk(outer);
    ASSERT_TRUE(file->nextChunk(sub));
    file->skipChunk(sub);
    ASSERT_TRUE(file->nextChunk(sub));
    EXPECT_EQ(sub.id, game::ChunkReader::tag("TWO_"));
    file->enterChunk(sub);
    EXPECT_EQ(file->readUTF(), "x");
    EXPECT_FALSE(file->nextChunk(sub));
    file->leaveChunk();
    EXPECT_FALSE(file->nextChunk(sub));
    file->leaveChunk();
    ASSERT_TRUE(file->nextChunk(outer));
    EXPECT_EQ(outer.id, game::ChunkReader::tag("NEXT"));
    EXPECT_FALSE(file->nextChunk(outer));
}

TEST(ChunkReader, ReadsStopAtTheEndOfTheInnermostChunk)
{
    // SHRT declares 2 bytes; its parent and the file go on for longer.
    std::string bytes = container(chunk("OUTR", chunkSized("SHRT", 2, "") + u32(0x01020304) + str("abc")) + "tail");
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
        std::unique_ptr<game::ChunkReader> file(readerOf(bytes));
        game::ChunkReader::Chunk outer, sub;
        ASSERT_TRUE(file->nextChunk(outer));
        file->enterChunk(outer);
        ASSERT_TRUE(file->nextChunk(sub));
        file->enterChunk(sub);
        EXPECT_EQ(file->remaining(), 2);
        try
        {
            c.read(*file);
            ADD_FAILURE() << "no exception";
        }
        catch (const io::IOException& e)
        {
            EXPECT_EQ(messageOf(e), "Unexpected end of SHRT chunk in mem.");
        }
    }
}

TEST(ChunkReader, SizesFromTheFileNeverReachOutsideIt)
{
    // A sub-chunk claiming 4 GB is cut to its parent; skipping it lands on the parent's end.
    std::string bytes = container(chunk("OUTR", chunkSized("HUGE", 0xFFFFFFFFu, "ab")) + chunk("NEXT", "z"));
    std::unique_ptr<game::ChunkReader> file(readerOf(bytes));
    game::ChunkReader::Chunk outer, sub;
    ASSERT_TRUE(file->nextChunk(outer));
    file->enterChunk(outer);
    ASSERT_TRUE(file->nextChunk(sub));
    EXPECT_EQ(sub.size, 0xFFFFFFFFu);
    EXPECT_EQ(sub.end, outer.end);
    file->enterChunk(sub);
    EXPECT_THROW(file->skip(0xFFFFFFFFu), io::IOException);
    EXPECT_FALSE(file->hasString());
    file->leaveChunk();
    file->skipChunk(sub);
    EXPECT_FALSE(file->nextChunk(sub));
    file->leaveChunk();
    ASSERT_TRUE(file->nextChunk(outer));
    EXPECT_EQ(outer.id, game::ChunkReader::tag("NEXT"));

    // A top-level chunk past the end of the file is skipped to the end.
    std::string cut = container(chunkSized("LONG", 1000, "abc"));
    std::unique_ptr<game::ChunkReader> second(readerOf(cut));
    ASSERT_TRUE(second->nextChunk(outer));
    EXPECT_EQ(outer.end, static_cast<int>(cut.size()));
    second->skipChunk(outer);
    EXPECT_FALSE(second->nextChunk(outer));
}

TEST(ChunkReader, HeaderOfBothLayouts)
{
    std::string older = u8(1) + u32(3) + "abc";
    std::unique_ptr<game::ChunkReader> file(readerOf(older));
    EXPECT_FALSE(file->isContainer());
    EXPECT_EQ(file->position(), 0);
    EXPECT_EQ(file->readUnsignedByte(), 1);
    file->rewind();
    EXPECT_EQ(file->position(), 0);

    try
    {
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
