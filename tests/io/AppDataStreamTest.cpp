// Streams on the per-user application-data folder: paths under the roots,
// refusal of names that lead outside, errors and the generic skip.
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <io/IOException.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace
{

// Before each test, both stream classes are pointed at a folder inside a temporary directory, and
// afterwards their roots are cleared. This keeps the tests away from the real application-data
// folder, and a root set by one test does not reach the next.
class AppDataStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The layout the program entry makes: <data home>/<publisher>/<product>.
        folder = dir.file("share/publisher/product");
        // The root folder is created before use, because writes go straight into it and opening
        // for writing fails when a folder on the path is missing.
        std::filesystem::create_directories(folder);
        setRoots(folder);
    }

    // An empty root is set after each test so that the static roots do not keep pointing at the
    // temporary folder once it is gone.
    void TearDown() override { setRoots(""); }

    // The input and output streams each take their root through their own static setRoot, so every
    // change sets both.
    static void setRoots(const std::string& root)
    {
        io::AppDataInputStream::setRoot(root.c_str());
        io::AppDataOutputStream::setRoot(root.c_str());
    }

    // dir is declared before folder because SetUp builds folder from dir's path.
    TempDir dir;
    std::string folder;
};

TEST_F(AppDataStream, WritesAndReadsInsideTheFolder)
{
    {
        // The output stream is destroyed at the end of this inner block, before the file is read
        // back. Its toString gives the full path under the root.
        io::AppDataOutputStream out("settings.lua");
        EXPECT_EQ(folder + "/settings.lua", out.toString().c_str());
        out.write("return {}", 9);
    }
    EXPECT_EQ("return {}", dir.readBack("share/publisher/product/settings.lua"));

    io::AppDataInputStream in("settings.lua");
    EXPECT_EQ(folder + "/settings.lua", in.toString().c_str());
    // available() reports the whole 9-byte file before any read. A read asking for 16 bytes gets
    // 9, and the next read gets 0 at the end.
    EXPECT_EQ(9, in.available());
    char buffer[16] = {};
    EXPECT_EQ(9, in.read(buffer, 16));
    EXPECT_EQ("return {}", std::string(buffer, 9));
    EXPECT_EQ(0, in.read(buffer, 16));
}

// skip is limited to what is left and never moves backwards. Skipping 4 of 10 leaves 6, skipping
// 1000 takes just those 6, and both a skip at the end and a negative skip return 0.
TEST_F(AppDataStream, SkipIsGenericAndSeekIsPlain)
{
    dir.write("share/publisher/product/ten.bin", "0123456789");
    io::AppDataInputStream in("ten.bin");
    EXPECT_EQ(4, in.skip(4));
    EXPECT_EQ(6, in.available());
    EXPECT_EQ(6, in.skip(1000));
    EXPECT_EQ(0, in.skip(5));
    EXPECT_EQ(0, in.skip(-5));

    char buffer[8] = {};
    // Seeking -3 from the end lands on offset 7, so the read returns the last three bytes.
    EXPECT_TRUE(in.seek(-3, io::InputStream::SEEK_FROM_END));
    EXPECT_EQ(3, in.read(buffer, 8));
    EXPECT_EQ("789", std::string(buffer, 3));
    EXPECT_TRUE(in.seek(1, io::InputStream::SEEK_FROM_START));
    // Offset 1 from the start, then 2 from there, lands on 3 and leaves 7 of the 10 bytes.
    EXPECT_TRUE(in.seek(2, io::InputStream::SEEK_FROM_CURRENT));
    EXPECT_EQ(7, in.available());
    // 3 is not one of the whence values used above, and a negative offset from the start lies
    // before the file; both seeks return false.
    EXPECT_FALSE(in.seek(0, 3));
    EXPECT_FALSE(in.seek(-1, io::InputStream::SEEK_FROM_START));
}

TEST_F(AppDataStream, NamesThatLeaveTheFolderAreRefused)
{
    // Each name is tried for both writing and reading, and both must throw with the name quoted as
    // given. The refused forms are absolute paths, a backslash root, drive letters with and
    // without a slash, and any ".." that climbs above the root, even one that comes back into the
    // same product folder.
    const char* refused[] = {
        "/etc/passwd",
        "\\x.lua",
        "c:/x.lua",
        "C:x.lua",
        "..",
        "../x.lua",
        "..\\x.lua",
        "a/../../x.lua",
        "a/b/../../../product2/x.lua",
        "../../publisher/product/x.lua",
    };
    for (const char* name : refused)
    {
        try
        {
            io::AppDataOutputStream out(name);
            // Reaching this line means the name was accepted; the message shows where it would
            // have landed.
            ADD_FAILURE() << "writing accepted " << name << " as " << out.toString().c_str();
        }
        catch (const io::IOException& e)
        {
            EXPECT_EQ("Failed to open " + std::string(name) +
                          " for writing, the name leads outside the application-data folder",
                      messageOf(e));
        }
        try
        {
            io::AppDataInputStream in(name);
            ADD_FAILURE() << "reading accepted " << name;
        }
        catch (const io::IOException& e)
        {
            EXPECT_EQ("Failed to open " + std::string(name) + ", the name leads outside the application-data folder",
                      messageOf(e));
        }
    }
    // A refused write must not have created anything in the folders above the root either.
    EXPECT_FALSE(std::filesystem::exists(dir.file("share/publisher/x.lua")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("share/x.lua")));
}

TEST_F(AppDataStream, DotSegmentsThatStayInsideAreResolvedFirst)
{
    // Resolved on the name alone, so 'ab../' cannot eat the product folder.
    const struct
    {
        const char* name;
        const char* lands;
    } cases[] = {
        {"sub/../a.lua", "a.lua"},
        {"./b.lua", "b.lua"},
        {"ab../c.lua", "c.lua"},
        {"x./d.lua", "d.lua"},
    };
    for (const auto& c : cases)
    {
        {
            io::AppDataOutputStream out(c.name);
            EXPECT_EQ(folder + "/" + c.lands, out.toString().c_str()) << c.name;
            out.write("1", 1);
        }
        EXPECT_EQ("1", dir.readBack(std::string("share/publisher/product/") + c.lands)) << c.name;
    }
}

TEST_F(AppDataStream, RootThatNormalisesAwayRefusesEverything)
{
    // A root with a segment ending in a dot, "publisher.", refuses every name, even though the
    // folder exists on disk.
    std::filesystem::create_directories(dir.file("share/publisher./product"));
    setRoots(dir.file("share/publisher./product"));
    EXPECT_THROW(io::AppDataOutputStream("x.lua"), io::IOException);
    EXPECT_THROW(io::AppDataInputStream("x.lua"), io::IOException);
}

// Each kind of failure has its own message. A missing file names the full path, a long path is
// shortened, a missing folder when writing adds errno, and a folder opened for reading is named as
// one.
TEST_F(AppDataStream, OpenReadAndWriteErrors)
{
    try
    {
        io::AppDataInputStream in("missing.lua");
        FAIL() << "opened a missing file";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to open " + folder + "/missing.lua", messageOf(e));
    }

    std::string longName(140, 'n');
    try
    {
        io::AppDataInputStream in(longName.c_str());
        FAIL() << "opened a missing file";
    }
    catch (const io::IOException& e)
    {
        std::string full = folder + "/" + longName;
        // The path is cut from the front, so the end of the file name stays in the message.
        EXPECT_EQ("Failed to open ... " + full.substr(full.size() - 124), messageOf(e));
    }

    try
    {
        io::AppDataOutputStream out("no/such/file.lua");
        FAIL() << "opened a file in a missing folder";
    }
    catch (const io::IOException& e)
    {
        // Only the write message carries errno; ENOENT here comes from the missing folders on the
        // path.
        EXPECT_EQ("Failed to open " + folder + "/no/such/file.lua for writing, with errno " + std::to_string(ENOENT),
                  messageOf(e));
    }

    // Refused at once: measured first, a folder's size is the largest offset.
    std::filesystem::create_directories(folder + "/sub");
    try
    {
        io::AppDataInputStream folderAsFile("sub");
        FAIL() << "opened a folder for reading";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to open " + folder + "/sub, it is a folder", messageOf(e));
    }

    // A file listed as regular whose first bytes cannot be read: this
    // process's memory at address 0.
    setRoots("/proc/self");
    // Opening succeeds and only the first read fails, which reaches the read-error message rather
    // than the open-error one.
    io::AppDataInputStream unreadable("mem");
    char buffer[10];
    try
    {
        unreadable.read(buffer, 10);
        FAIL() << "reading unmapped memory succeeded";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to read 10 bytes from /proc/self/mem", messageOf(e));
    }

    setRoots("/dev");
    // /dev/full opens normally, but every write to it fails, so the write-error path is reached.
    io::AppDataOutputStream full("full");
    try
    {
        full.write("abc", 3);
        FAIL() << "a write to a full device succeeded";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to write 3 bytes to /dev/full", messageOf(e));
    }
}

// A 260-character name must fail on opening for both streams. Only the exception type is checked
// here, not its message.
TEST_F(AppDataStream, TooLongNamesSurfaceFromThePathName)
{
    std::string name(260, 'x');
    EXPECT_THROW(io::AppDataOutputStream(name.c_str()), io::IOException);
    EXPECT_THROW(io::AppDataInputStream(name.c_str()), io::IOException);
}

} // namespace
