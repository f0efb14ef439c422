// File input and output streams: errors with their exact texts, skip, seek
// and available on real files.
#include <io/FileInputStream.h>
#include <io/FileNotFoundException.h>
#include <io/FileOutputStream.h>
#include <io/IOException.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace
{

// Open failures show a path of up to 128 characters whole; a longer one is shown as "... " plus
// its last 124 characters, so for a 200-character path that is the text from index 76 onward.
TEST(FileInputStream, OpenErrorsShortenLongNames)
{
    TempDir dir;
    std::string shortName = dir.file("missing.dat");
    // dir.file("") gives the temp folder prefix, and padding with 'n' makes the whole path exactly
    // 200 characters, whatever that prefix's length; the assert below checks the arithmetic.
    std::string longName = dir.file("");
    longName += std::string(200 - longName.size(), 'n');
    ASSERT_EQ(200u, longName.size());
    std::string exactly128 = dir.file("");
    // 128 characters is the largest length still shown unshortened.
    exactly128 += std::string(128 - exactly128.size(), 'm');
    std::string shortFolder = dir.file("folder.dat");
    std::string longFolder = dir.file("");
    longFolder += std::string(200 - longFolder.size(), 'f');
    // Both folder paths are made real directories, so they fail on the folder check and not as
    // missing files.
    std::filesystem::create_directories(shortFolder);
    std::filesystem::create_directories(longFolder);

    // A folder is refused when it is opened: its end lies at the largest
    // offset, so measuring it first would size a buffer of gigabytes.
    const std::string missing = " with errno " + std::to_string(ENOENT);
    const std::string folder = ", it is a folder";
    // Each case gives the path to open, the form the message shows it in and the reason that ends
    // the message.
    const struct
    {
        std::string name;
        std::string shown;
        std::string why;
    } cases[] = {
        {shortName, shortName, missing},
        {exactly128, exactly128, missing},
        {longName, "... " + longName.substr(200 - 124), missing},
        {shortFolder, shortFolder, folder},
        {longFolder, "... " + longFolder.substr(200 - 124), folder},
    };
    for (const auto& c : cases)
    {
        try
        {
            // The constructor must throw; ADD_FAILURE does not stop the test, so the remaining
            // cases still run.
            io::FileInputStream in(c.name.c_str());
            ADD_FAILURE() << "opened " << c.name;
        }
        catch (const io::IOException& e)
        {
            // Missing files end with the errno number, while folders end with the folder text and
            // no errno.
            EXPECT_EQ("Failed to open " + c.shown + c.why, messageOf(e));
        }
    }
}

// The read error names the count that was asked for (10) and the path.
TEST(FileInputStream, ReadErrorNamesTheRequestedCount)
{
    // A file the system lists as regular but whose first bytes cannot be
    // read: this process's memory at address 0.
    io::FileInputStream in("/proc/self/mem");
    char buffer[10];
    try
    {
        in.read(buffer, 10);
        FAIL() << "reading unmapped memory succeeded";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to read 10 bytes from /proc/self/mem", messageOf(e));
    }
}

// Every position below is traced on a 10-byte file holding "0123456789".
TEST(FileInputStream, ReadSkipSeekAndAvailable)
{
    TempDir dir;
    dir.write("ten.bin", "0123456789");
    io::FileInputStream in(dir.file("ten.bin").c_str());
    // toString gives back the path the stream was opened with.
    EXPECT_EQ(dir.file("ten.bin"), in.toString().c_str());
    EXPECT_EQ(10, in.available());

    // A negative skip moves nothing and returns 0; a skip of 1000 is cut to the 10 bytes that
    // remain.
    EXPECT_EQ(0, in.skip(-5));
    EXPECT_EQ(10, in.skip(1000));
    EXPECT_EQ(0, in.available());
    char buffer[16] = {};
    // A read at the end returns 0 and leaves the buffer untouched.
    EXPECT_EQ(0, in.read(buffer, 4)); // the end is not an error

    // Start + 2 leaves 8; current + 3 is position 5, leaving 5; end - 4 is position 6, so a read
    // of 16 gets only the 4 bytes "6789".
    EXPECT_TRUE(in.seek(2, io::InputStream::SEEK_FROM_START));
    EXPECT_EQ(8, in.available());
    EXPECT_TRUE(in.seek(3, io::InputStream::SEEK_FROM_CURRENT));
    EXPECT_EQ(5, in.available());
    EXPECT_TRUE(in.seek(-4, io::InputStream::SEEK_FROM_END));
    EXPECT_EQ(4, in.read(buffer, 16));
    EXPECT_EQ("6789", std::string(buffer, 4));
    // An unknown origin (7) and a target before the start both return false, and available stays 0
    // after them.
    EXPECT_FALSE(in.seek(0, 7));
    EXPECT_FALSE(in.seek(-100, io::InputStream::SEEK_FROM_START));
    EXPECT_EQ(0, in.available());

    EXPECT_TRUE(in.seek(1, io::InputStream::SEEK_FROM_START));
    // 1 + 3 puts the position at 4, so the next two bytes are "45".
    EXPECT_EQ(3, in.skip(3));
    EXPECT_EQ(2, in.read(buffer, 2));
    EXPECT_EQ("45", std::string(buffer, 2));

    // Past the end nothing is left, and a seek from the end still lands
    // relative to the end.
    EXPECT_TRUE(in.seek(20, io::InputStream::SEEK_FROM_START));
    EXPECT_EQ(0, in.available());
    EXPECT_EQ(0, in.skip(3));
    // End - 1 is position 9, so a read of 4 returns the single byte '9'.
    EXPECT_TRUE(in.seek(-1, io::InputStream::SEEK_FROM_END));
    EXPECT_EQ(1, in.read(buffer, 4));
    EXPECT_EQ('9', buffer[0]);
}

TEST(FileOutputStream, WritesAndReportsFailures)
{
    TempDir dir;
    {
        // The block ends the stream's life before readBack on the line after it reads the file.
        io::FileOutputStream out(dir.file("out.bin").c_str());
        out.write("abc", 3);
        out.write("defg", 4);
        // A zero-length write adds nothing, so the file holds exactly "abcdefg".
        out.write("x", 0);
        EXPECT_EQ(dir.file("out.bin"), out.toString().c_str());
    }
    EXPECT_EQ("abcdefg", dir.readBack("out.bin"));

    // Opening truncates.
    {
        io::FileOutputStream out(dir.file("out.bin").c_str());
    }
    EXPECT_EQ("", dir.readBack("out.bin"));

    std::string noFolder = dir.file("no/such/folder.bin");
    try
    {
        // A missing folder raises FileNotFoundException, whose message ends " for writing" with no
        // errno, unlike the input stream's.
        io::FileOutputStream out(noFolder.c_str());
        FAIL() << "opened a file in a missing folder";
    }
    catch (const io::FileNotFoundException& e)
    {
        EXPECT_EQ("Failed to open " + noFolder + " for writing", messageOf(e));
    }
}

// Opening /dev/full succeeds and each write to it fails, so the error comes from write and names
// the 3 bytes asked for.
TEST(FileOutputStream, FullDeviceFailsInTheWrite)
{
    io::FileOutputStream out("/dev/full");
    try
    {
        out.write("abc", 3);
        FAIL() << "a write to a full device succeeded";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to write 3 bytes to /dev/full", messageOf(e));
    }
}

} // namespace
