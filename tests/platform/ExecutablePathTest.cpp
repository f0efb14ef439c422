// The executable's path and folder.
#include <gtest/gtest.h>

#include <platform/ExecutablePath.h>

#include <sys/stat.h>

using namespace platform;

TEST(ExecutablePath, NamesThisTestProgramAndItsFolder)
{
    std::string path = executablePath();
    ASSERT_FALSE(path.empty());
    // The path is absolute.
    ASSERT_EQ('/', path[0]);
    struct stat mine
    {
    };
    struct stat named
    {
    };
    ASSERT_EQ(0, stat("/proc/self/exe", &mine));
    ASSERT_EQ(0, stat(path.c_str(), &named));
    // Inode and device are compared with /proc/self/exe, so the test passes however the path is
    // spelt, as long as it names the same file.
    EXPECT_EQ(mine.st_ino, named.st_ino);
    EXPECT_EQ(mine.st_dev, named.st_dev);

    std::string folder = executableFolder();
    // The folder is everything before the last slash and has no trailing slash.
    EXPECT_EQ(path.substr(0, path.rfind('/')), folder);
    EXPECT_NE('/', folder.back());
}
