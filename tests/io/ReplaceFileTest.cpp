// Replacing a file whole or not at all: the new bytes arrive only by the
// rename of a complete temporary file, and every failure leaves the old file
// and no temporary one behind.
#include <io/FileOutputStream.h>
#include <io/IOException.h>
#include <io/replaceFile.h>
#include <lang/Format.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

namespace
{

// Copies byte by byte, so zero bytes inside the text are kept.
lang::Array<char> bytesOf(const std::string& text)
{
    lang::Array<char> bytes;
    for (char c : text)
        bytes.add(c);
    return bytes;
}

// A file stream that fails once it has written limit bytes, as a full disk does.
class FillingStream : public io::OutputStream
{
public:
    // The stream owns the real file stream through Ptr and counts the bytes written.
    FillingStream(const lang::String& path, int limit) : m_file(new io::FileOutputStream(path)), m_limit(limit) {}

    void write(const char* buffer, int n) override
    {
        // With limit 5 and 25 bytes asked, 5 are written and the write throws, so a partial
        // temporary file is left for replaceFile to remove.
        int room = m_limit - m_written;
        if (n > room)
        {
            if (room > 0)
                m_file->write(buffer, room);
            // Setting the count to the limit leaves no room, so any later write throws too.
            m_written = m_limit;
            throw io::IOException(lang::Format("Failed to write {0,d} bytes to {1}", n, toString()));
        }
        m_file->write(buffer, n);
        m_written += n;
    }

    lang::String toString() const override { return m_file->toString(); }

private:
    lang::Ptr<io::FileOutputStream> m_file;
    int m_limit;
    int m_written = 0;
};

// Returns an opener that makes a FillingStream in the temp folder; the INT_MAX default never
// fills. The folder is captured by value.
io::OpenOutput openIn(const TempDir& dir, int limit = INT_MAX)
{
    std::string folder = dir.path();
    return [folder, limit](const lang::String& name)
    { return lang::Ptr<io::OutputStream>(new FillingStream((folder + "/" + name.c_str()).c_str(), limit)); };
}

TEST(ReplaceFile, TheNewFileArrivesWholeAndNoTemporaryFileStays)
{
    struct Case
    {
        const char* what;
        bool oldFile;
        std::string bytes;
    };
    const Case cases[] = {
        {"a new file", false, "new contents"},
        {"over an old file", true, "new contents"},
        {"an empty file over an old one", true, ""},
        {"zero bytes kept", true, std::string("a\0b", 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.oldFile)
            dir.write("save.lua", "old contents, longer than the new");
        // Besides the new contents, the test checks that the temporary name, the target plus
        // ".tmp", is gone.
        io::replaceFile("save.lua", bytesOf(c.bytes), openIn(dir));
        EXPECT_EQ(c.bytes, dir.readBack("save.lua"));
        EXPECT_FALSE(std::filesystem::exists(dir.file("save.lua.tmp")));
    }
}

TEST(ReplaceFile, FailuresLeaveTheOldFileAndNoTemporaryFile)
{
    const std::string old = "old contents";
    struct Case
    {
        const char* what;
        io::OpenOutput open;
    };
    // One folder serves both cases; each case rewrites the old file first.
    TempDir dir;
    const Case cases[] = {
        {"the disk fills up", openIn(dir, 5)},
        {"the temporary file cannot be opened",
         [&](const lang::String&) -> lang::Ptr<io::OutputStream>
         { return new io::FileOutputStream(dir.file("no-such-folder/save.lua.tmp").c_str()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dir.write("save.lua", old);
        // The opener in the second case points into a missing folder, so the stream's constructor
        // throws before any byte is written.
        EXPECT_THROW(io::replaceFile("save.lua", bytesOf("new contents, all of them"), c.open), io::IOException);
        EXPECT_EQ(old, dir.readBack("save.lua"));
        EXPECT_FALSE(std::filesystem::exists(dir.file("save.lua.tmp")));
    }
}

TEST(ReplaceFile, TheRenameTargetIsTheStreamsOwnPathWithoutTheSuffix)
{
    // The opener may place the name anywhere (the player's folder); the
    // rename follows the stream, not the name given.
    TempDir dir;
    std::filesystem::create_directories(dir.file("player"));
    io::replaceFile("settings.lua", bytesOf("x"),
                    [&](const lang::String& name) -> lang::Ptr<io::OutputStream>
                    { return new io::FileOutputStream((dir.file("player/") + name.c_str()).c_str()); });
    // The file lands in the player folder, and nothing appears under the name at the folder root.
    EXPECT_EQ("x", dir.readBack("player/settings.lua"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("settings.lua")));
}

TEST(MoveFile, RenamesOverTheTargetAndNamesBothInItsFailure)
{
    TempDir dir;
    dir.write("a", "first");
    dir.write("b", "second");
    // moveFile replaces an existing target.
    io::moveFile(dir.file("a").c_str(), dir.file("b").c_str());
    EXPECT_EQ("first", dir.readBack("b"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("a")));

    try
    {
        // "a" no longer exists after the move above, so the rename fails with errno 2 and the
        // message names both paths.
        io::moveFile(dir.file("a").c_str(), dir.file("c").c_str());
        ADD_FAILURE() << "a missing file was moved";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to rename " + dir.file("a") + " to " + dir.file("c") + ", with errno 2", messageOf(e));
    }
}

} // namespace
