// What Windows tells about the user and the program, in the engine's form:
// the application-data folder with publisher and product, made and refused
// as on every system; the executable's path with forward slashes; the
// system's version; thread priorities as the system's own values.
#include <gtest/gtest.h>

#include <platform/AppDataFolder.h>
#include <platform/ExecutablePath.h>
#include <platform/SystemVersion.h>
#include <platform/ThreadPriority.h>

#include <windows.h>

#include <shlobj.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

using namespace platform;

namespace
{

// True only for an existing directory; a missing path gives INVALID_FILE_ATTRIBUTES, whose bits
// include the directory bit, so that value is checked first.
bool isFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The shell's roaming application-data folder with backslashes turned forward, so it compares with
// what appDataFolder gives; on failure it is empty and the comparison fails.
std::string roamingAppData()
{
    char path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)))
        return std::string();
    std::string forward = path;
    for (char& c : forward)
        if (c == '\\')
            c = '/';
    return forward;
}

TEST(AppDataFolderWindowsTest, ThePublishersAndProductsFolderIsMadeInTheRoamingFolder)
{
    // The process id keeps this run's folder apart from other runs of the test.
    const std::string publisher = "Sling Works " + std::to_string(GetCurrentProcessId());
    std::string folder;
    ASSERT_TRUE(appDataFolder(publisher, "Block Tower", folder));
    EXPECT_EQ(roamingAppData() + "/" + publisher + "/Block Tower", folder);
    EXPECT_EQ(std::string::npos, folder.find('\\'));
    EXPECT_TRUE(isFolder(folder));

    // A second call on a folder that already exists must also succeed with the same path.
    std::string again;
    ASSERT_TRUE(appDataFolder(publisher, "Block Tower", again)) << "a folder that is there already";
    EXPECT_EQ(folder, again);

    // Innermost first, since RemoveDirectoryA removes only empty folders.
    RemoveDirectoryA(folder.c_str());
    RemoveDirectoryA((roamingAppData() + "/" + publisher).c_str());
}

TEST(AppDataFolderWindowsTest, NamesThatLeaveTheirFolderAreRefused)
{
    // Each name is tried as publisher and as product; the output starts non-empty to show a
    // refusal clears it.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "\\"})
    {
        SCOPED_TRACE(bad);
        std::string folder = "left over";
        EXPECT_FALSE(appDataFolder(bad, "Product", folder));
        EXPECT_EQ("", folder);
        EXPECT_FALSE(appDataFolder("Publisher", bad, folder));
        EXPECT_EQ("", folder);
    }
}

TEST(ExecutablePathWindowsTest, ThePathHasForwardSlashesAndNamesThisProgram)
{
    const std::string path = executablePath();
    // More than four characters, so the ".exe" substring below stays in range.
    ASSERT_GT(path.size(), 4u);
    EXPECT_EQ(std::string::npos, path.find('\\'));
    EXPECT_EQ(".exe", path.substr(path.size() - 4));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
    const std::string folder = executableFolder();
    // The folder plus a slash must begin the path, e.g. "C:/x" and "C:/x/game.exe" give "C:/x/".
    EXPECT_EQ(path.substr(0, folder.size() + 1), folder + "/");
    EXPECT_TRUE(isFolder(folder));
}

TEST(SystemVersionWindowsTest, TheKernelsVersionIsRead)
{
    const SystemVersion v = SystemVersion::query();
    // Every system the game runs on is 6.0 or later, and counts its builds.
    EXPECT_GE(v.major, 6);
    EXPECT_GT(v.build, 0);
}

TEST(ThreadPriorityWindowsTest, TheEnginesStepsAreTheSystemsPriorities)
{
    // A thread of its own, so the priorities set never stay on the test runner's thread.
    std::thread worker(
        []
        {
            const std::uint64_t self = currentThreadId();
            EXPECT_EQ(GetCurrentThreadId(), self);
            // Windows' own levels, 15 and -15 being time-critical and idle; ending on 0 leaves the
            // thread normal.
            for (int priority : {1, 2, -1, -2, 15, -15, 0})
            {
                SCOPED_TRACE(priority);
                EXPECT_EQ(PriorityGrant::FULL, setThreadPriority(self, priority));
                EXPECT_EQ(priority, GetThreadPriority(GetCurrentThread()));
            }
            // 7 is no system level: nothing is granted and the priority stays at the 0 set last.
            EXPECT_EQ(PriorityGrant::NONE, setThreadPriority(self, 7)) << "no such step";
            EXPECT_EQ(0, GetThreadPriority(GetCurrentThread()));
        });
    worker.join();
}

TEST(ThreadPriorityWindowsTest, AnotherThreadsPriorityIsSetByItsId)
{
    std::mutex lock;
    std::condition_variable changed;
    // 0 means the worker has not yet published its id.
    std::uint64_t id = 0;
    bool set = false;
    int seen = 0;
    std::thread worker(
        [&]
        {
            std::unique_lock<std::mutex> guard(lock);
            id = currentThreadId();
            changed.notify_all();
            // The worker stays alive until its priority is set, so the id still names a running
            // thread.
            changed.wait(guard, [&] { return set; });
            seen = GetThreadPriority(GetCurrentThread());
        });
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return id != 0; });
        EXPECT_EQ(PriorityGrant::FULL, setThreadPriority(id, -2));
        set = true;
    }
    // Notified after the lock is released.
    changed.notify_all();
    worker.join();
    // Read after join, so the worker's write is complete.
    EXPECT_EQ(-2, seen);
}

} // namespace
