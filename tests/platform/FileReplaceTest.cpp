// The system steps of a whole-file save: the rename replaces a file that is
// there, the flush works on a file just written, and folders are told apart.
#include <gtest/gtest.h>

#include <platform/FileReplace.h>

#include "support/TempDir.h"

#include <cerrno>
#include <filesystem>

using namespace platform;

namespace
{

TEST(FileReplaceTest, TheRenameReplacesTheOldFile)
{
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    dir.write("save.lua", "old");
    const std::string next = dir.write("save.lua.tmp", "new");
    ASSERT_EQ(0, syncFileToDisk(next));
    ASSERT_EQ(0, renameReplacing(next, dir.file("save.lua")));
    EXPECT_EQ("new", dir.readBack("save.lua"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("save.lua.tmp")));
}

TEST(FileReplaceTest, AMissingFileIsAnErrorCode)
{
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    EXPECT_EQ(ENOENT, syncFileToDisk(dir.file("missing")));
    EXPECT_EQ(ENOENT, renameReplacing(dir.file("missing"), dir.file("other")));
}

TEST(FileReplaceTest, FoldersAreToldFromFiles)
{
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    dir.write("file", "x");
    EXPECT_TRUE(isFolder(dir.path()));
    EXPECT_FALSE(isFolder(dir.file("file")));
    EXPECT_FALSE(isFolder(dir.file("missing")));
}

} // namespace
