// One running copy per name: the lock, the poke that reaches the first copy,
// the lock's release, and the other users a poke must not come from.
#include <gtest/gtest.h>

#include <platform/SingleInstance.h>

#include "support/TempDir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

using namespace platform;

namespace
{

// The variables that say where the lock goes, replaced for one test.
const char* const LOCATION_VARIABLES[] = {"XDG_RUNTIME_DIR", "HOME", "XDG_CACHE_HOME"};

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        for (const char* variable : LOCATION_VARIABLES)
        {
            const char* old = std::getenv(variable);
            saved.emplace_back(variable, old ? std::optional<std::string>(old) : std::nullopt);
        }
        runtimeDir = folder.file("run");
        home = folder.file("home");
        ASSERT_EQ(0, mkdir(runtimeDir.c_str(), 0700));
        ASSERT_EQ(0, mkdir(home.c_str(), 0700));
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_CACHE_HOME");
        name = "/opt/games/" + std::to_string(getpid()) + "/the game.bin";
    }

    void TearDown() override
    {
        for (const auto& [variable, value] : saved)
        {
            if (value)
                setenv(variable.c_str(), value->c_str(), 1);
            else
                unsetenv(variable.c_str());
        }
    }

    TempDir folder;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    std::string runtimeDir;
    std::string home;
    std::string name;
};

struct PokeCounter
{
    void poke()
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++count;
        changed.notify_all();
    }
    bool waitFor(int n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return count >= n; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
};

} // namespace

TEST_F(SingleInstanceTest, SecondCopyFindsTheLockAndPokesTheFirst)
{
    PokeCounter pokes;
    SingleInstance first(name, [&] { pokes.poke(); });
    ASSERT_TRUE(first.acquire());
    EXPECT_EQ(0u, first.lockPath().rfind(runtimeDir + "/", 0)) << first.lockPath();
    // The path as started may hold anything; the lock file name stays plain.
    EXPECT_EQ(std::string::npos, first.lockPath().find(' '));

    SingleInstance second(name, nullptr);
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(second.pokeFirst());
    EXPECT_TRUE(pokes.waitFor(1));
    EXPECT_TRUE(second.pokeFirst());
    EXPECT_TRUE(pokes.waitFor(2));

    // Another program is not affected.
    SingleInstance other(name + "2", nullptr);
    EXPECT_TRUE(other.acquire());
}

TEST_F(SingleInstanceTest, ACopyInAnotherProcessIsRefusedAndTheLockGoesWithItsHolder)
{
    PokeCounter pokes;
    {
        SingleInstance first(name, [&] { pokes.poke(); });
        ASSERT_TRUE(first.acquire());
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            SingleInstance second(name, nullptr);
            bool refused = !second.acquire();
            bool poked = second.pokeFirst();
            _exit(refused && poked ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(0, WEXITSTATUS(status));
        EXPECT_TRUE(pokes.waitFor(1));
    }
    // The first copy has ended: the next one starts as the first.
    SingleInstance next(name, nullptr);
    EXPECT_TRUE(next.acquire());
}

// Without a runtime folder of the user's own, the lock goes into the user's
// cache folder: a shared folder would let another user take it first.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderOfTheUsersOwnTheLockIsInTheCacheFolder)
{
    const std::string shared = folder.file("shared");
    ASSERT_EQ(0, mkdir(shared.c_str(), 0700));
    ASSERT_EQ(0, chmod(shared.c_str(), 0777));
    const struct
    {
        const char* what;
        std::optional<std::string> runtime;
    } cases[] = {
        {"unset", std::nullopt},
        {"relative", std::string("run")},
        {"missing", folder.file("missing")},
        {"writable by all", shared},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.runtime)
            setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        SingleInstance first(name, nullptr);
        ASSERT_TRUE(first.acquire());
        EXPECT_EQ("", first.unlockedReason());
        EXPECT_EQ(0u, first.lockPath().rfind(home + "/.cache/", 0)) << first.lockPath();
        struct stat st
        {
        };
        ASSERT_EQ(0, stat((home + "/.cache").c_str(), &st));
        EXPECT_EQ(0700u, st.st_mode & 0777u);
        SingleInstance second(name, nullptr);
        EXPECT_FALSE(second.acquire());
    }
}

TEST_F(SingleInstanceTest, PokingWithNobodyListeningFails)
{
    SingleInstance lonely(name + "-nobody", nullptr);
    EXPECT_FALSE(lonely.pokeFirst());
}

namespace
{

// Another user, for the tests that need one: root can become nobody in a child.
const uid_t OTHER_USER = 65534;

bool becomeOtherUser()
{
    return setgid(OTHER_USER) == 0 && setuid(OTHER_USER) == 0;
}

bool giveToOtherUser(const std::string& path)
{
    return chown(path.c_str(), OTHER_USER, OTHER_USER) == 0;
}

int abstractSocket(const std::string& name, sockaddr_un& address, socklen_t& length)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return socket(AF_UNIX, SOCK_STREAM, 0);
}

int exitStatusOf(pid_t child)
{
    int status = -1;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A child process that takes something as another user (the child's take
// becomes that user itself) and holds it until the object goes.
class HeldByOtherUser
{
public:
    explicit HeldByOtherUser(const std::function<bool()>& take)
    {
        if (pipe(m_ready) != 0 || pipe(m_done) != 0)
            return;
        m_child = fork();
        if (m_child == 0)
        {
            close(m_ready[0]);
            close(m_done[1]);
            char byte = 1;
            if (!take() || write(m_ready[1], &byte, 1) != 1)
                _exit(1);
            while (read(m_done[0], &byte, 1) > 0)
            {
            }
            _exit(0);
        }
        close(m_ready[1]);
        close(m_done[0]);
        char byte = 0;
        m_held = m_child > 0 && read(m_ready[0], &byte, 1) == 1;
    }
    ~HeldByOtherUser()
    {
        if (!m_released)
            release();
    }
    HeldByOtherUser(const HeldByOtherUser&) = delete;
    HeldByOtherUser& operator=(const HeldByOtherUser&) = delete;

    // The child's exit status once told to end: 0 when all went well.
    int release()
    {
        m_released = true;
        close(m_done[1]);
        close(m_ready[0]);
        return m_child > 0 ? exitStatusOf(m_child) : -1;
    }
    bool held() const { return m_held; }

private:
    int m_ready[2] = {-1, -1};
    int m_done[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_held = false;
    bool m_released = false;
};

} // namespace

TEST_F(SingleInstanceTest, APokeFromAnotherUserIsNotHeard)
{
    if (getuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    PokeCounter pokes;
    SingleInstance first(name, [&] { pokes.poke(); });
    ASSERT_TRUE(first.acquire());
    ASSERT_EQ("", first.noPokesReason());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Connects as another user and waits until the first copy has dealt with it and hung up.
        sockaddr_un address;
        socklen_t length;
        int fd = abstractSocket(first.socketName(), address, length);
        if (!becomeOtherUser() || fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0)
            _exit(1);
        char byte;
        while (read(fd, &byte, 1) > 0)
        {
        }
        _exit(0);
    }
    ASSERT_EQ(0, exitStatusOf(child));
    {
        std::lock_guard<std::mutex> lock(pokes.mutex);
        EXPECT_EQ(0, pokes.count);
    }
    // The same user's poke is still heard.
    SingleInstance second(name, nullptr);
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(second.pokeFirst());
    EXPECT_TRUE(pokes.waitFor(1));
}

TEST_F(SingleInstanceTest, ANameHeldByAnotherUserLeavesTheFirstCopyAloneWithoutPokes)
{
    if (getuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    PokeCounter pokes;
    SingleInstance first(name, [&] { pokes.poke(); });
    // Binds the first copy's name before it does.
    HeldByOtherUser holder(
        [&]
        {
            sockaddr_un address;
            socklen_t length;
            int fd = abstractSocket(first.socketName(), address, length);
            return becomeOtherUser() && fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                   listen(fd, 8) == 0;
        });
    ASSERT_TRUE(holder.held());

    EXPECT_TRUE(first.acquire());
    EXPECT_EQ("the poke socket's name is held by user 65534", first.noPokesReason());
    // A later copy of this user finds the lock, and another user's listener is not the first copy.
    SingleInstance second(name, nullptr);
    EXPECT_FALSE(second.acquire());
    EXPECT_FALSE(second.pokeFirst());

    EXPECT_EQ(0, holder.release());
    std::lock_guard<std::mutex> lock(pokes.mutex);
    EXPECT_EQ(0, pokes.count);
}

// A lock file or folder that another user made first, or holds, does not
// keep the user's own copy from running: it runs alone, and says why.
TEST_F(SingleInstanceTest, ALockOrFolderOfAnotherUserDoesNotStopTheUsersCopy)
{
    if (getuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";

    {
        SCOPED_TRACE("the runtime folder belongs to another user: the cache folder is used");
        ASSERT_TRUE(giveToOtherUser(runtimeDir));
        SingleInstance first(name, nullptr);
        EXPECT_TRUE(first.acquire());
        EXPECT_EQ(0u, first.lockPath().rfind(home + "/.cache/", 0)) << first.lockPath();
        EXPECT_EQ("", first.unlockedReason());
    }
    {
        SCOPED_TRACE("the cache folder belongs to another user: no lock");
        ASSERT_TRUE(giveToOtherUser(home + "/.cache"));
        SingleInstance first(name, nullptr);
        EXPECT_EQ("", first.lockPath());
        EXPECT_TRUE(first.acquire());
        EXPECT_EQ("no folder of the user's own for the lock file", first.unlockedReason());
    }

    SCOPED_TRACE("another user made the lock file and holds it");
    ASSERT_EQ(0, chown(runtimeDir.c_str(), 0, 0));
    SingleInstance mine(name, nullptr);
    const std::string lock = mine.lockPath();
    ASSERT_EQ(0u, lock.rfind(runtimeDir + "/", 0)) << lock;
    HeldByOtherUser holder(
        [&]
        {
            const int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
            return fd >= 0 && fchown(fd, OTHER_USER, OTHER_USER) == 0 && becomeOtherUser() && flock(fd, LOCK_EX) == 0;
        });
    ASSERT_TRUE(holder.held());
    EXPECT_TRUE(mine.acquire());
    EXPECT_EQ("the lock file " + lock + " belongs to user 65534", mine.unlockedReason());
    EXPECT_EQ(0, holder.release());
}
