// The per-user application-data folder: where it goes, that it is made, and
// the names it refuses.
#include <gtest/gtest.h>

#include <platform/AppDataFolder.h>

#include "support/TempDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

using namespace platform;

namespace
{

// True only when stat succeeds and the entry is a directory, so a missing path and a plain file
// both give false.
bool isFolder(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class AppDataFolderTest : public ::testing::Test
{
protected:
    // HOME and XDG_DATA_HOME are recorded before any test overwrites them with setenv, and
    // TearDown puts them back, so later tests in the same process see the environment they started
    // with.
    void SetUp() override
    {
        // Every path below is built under root, so the test stops here if the temporary folder
        // could not be made.
        ASSERT_FALSE(folder.path().empty());
        root = folder.path();
        save("HOME", home, hadHome);
        save("XDG_DATA_HOME", dataHome, hadDataHome);
    }

    void TearDown() override
    {
        restore("HOME", home, hadHome);
        restore("XDG_DATA_HOME", dataHome, hadDataHome);
    }

    // Whether the variable existed is kept apart from its value, because an unset variable and one
    // set to the empty string are different cases for the code under test.
    static void save(const char* name, std::string& value, bool& had)
    {
        const char* v = std::getenv(name);
        had = v != nullptr;
        value = v ? v : "";
    }
    static void restore(const char* name, const std::string& value, bool had)
    {
        // A variable that was absent is unset again rather than set to empty.
        if (had)
        {
            setenv(name, value.c_str(), 1);
        }
        else
        {
            unsetenv(name);
        }
    }

    TempDir folder;
    std::string root;
    std::string home, dataHome;
    bool hadHome = false, hadDataHome = false;
};

} // namespace

TEST_F(AppDataFolderTest, FolderUnderTheDataHomeIsMadeWhenMissing)
{
    // Three cases fall back to HOME/.local/share: a relative XDG_DATA_HOME, an unset one and an
    // empty one. Repeated trailing slashes are dropped. With root "/tmp/r", "ROOT/xdg///" is
    // turned into "/tmp/r/xdg///" and is expected to give "/tmp/r/xdg/Maker/Game".
    struct Case
    {
        const char* dataHome; // null: unset
        std::string expectedBelowRoot;
    } cases[] = {
        {"data", "/home/.local/share/Maker/Game"}, // relative: ignored
        {nullptr, "/home/.local/share/Maker/Game"},
        {"", "/home/.local/share/Maker/Game"},
        {"ROOT/xdg", "/xdg/Maker/Game"},
        {"ROOT/xdg///", "/xdg/Maker/Game"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dataHome ? c.dataHome : "(unset)");
        setenv("HOME", (root + "/home").c_str(), 1);
        if (!c.dataHome)
        {
            unsetenv("XDG_DATA_HOME");
        }
        else
        {
            std::string value = c.dataHome;
            // rfind with position 0 is a starts-with test, and substr(4) drops the four letters of
            // the marker.
            if (value.rfind("ROOT", 0) == 0)
            {
                value = root + value.substr(4);
            }
            setenv("XDG_DATA_HOME", value.c_str(), 1);
        }
        std::string folder;
        ASSERT_TRUE(appDataFolder("Maker", "Game", folder));
        EXPECT_EQ(root + c.expectedBelowRoot, folder);
        EXPECT_TRUE(isFolder(folder));
        // Asking again finds the folder that is there.
        std::string again;
        // The second call finds the folder already there, must still succeed, and must give the
        // same path.
        EXPECT_TRUE(appDataFolder("Maker", "Game", again));
        EXPECT_EQ(folder, again);
    }
}

TEST_F(AppDataFolderTest, NamesThatLeaveTheirFolderAreRefused)
{
    setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    struct Case
    {
        const char* publisher;
        const char* product;
    } cases[] = {
        {"", "Game"},  {"Maker", ""},   {"..", "Game"},         {"Maker", ".."},
        {".", "Game"}, {"a/b", "Game"}, {"Maker", "../../etc"}, {"/", "Game"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.publisher) + " | " + c.product);
        // The output starts as "stale", which shows that a refusal clears it.
        std::string folder = "stale";
        EXPECT_FALSE(appDataFolder(c.publisher, c.product, folder));
        EXPECT_TRUE(folder.empty());
    }
    // Nothing was made for any of them.
    EXPECT_FALSE(isFolder(root + "/xdg"));
}

TEST_F(AppDataFolderTest, AFileInTheWayIsAFailure)
{
    setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    // The xdg folder exists here, so the failure comes only from the file standing where the
    // publisher folder must go.
    ASSERT_EQ(0, mkdir((root + "/xdg").c_str(), 0700));
    std::ofstream(root + "/xdg/Maker") << "not a folder";
    std::string folder;
    EXPECT_FALSE(appDataFolder("Maker", "Game", folder));
    EXPECT_TRUE(folder.empty());
}
