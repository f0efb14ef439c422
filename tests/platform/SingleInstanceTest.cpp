// One running copy per name: the lock, the poke that reaches the first copy,
// the lock's release, and the other users a poke must not come from.
#include <gtest/gtest.h>

#include <platform/SingleInstance.h>

#include "support/TempDir.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/wait.h>

using namespace platform;

namespace
{

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        runtimeDir = folder.path();
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        hadRuntimeDir = old != nullptr;
        oldRuntimeDir = old ? old : "";
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        name = "/opt/games/" + std::to_string(getpid()) + "/the game.bin";
    }

    void TearDown() override
    {
        if (hadRuntimeDir)
        {
            setenv("XDG_RUNTIME_DIR", oldRuntimeDir.c_str(), 1);
        }
        else
        {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }

    TempDir folder;
    std::string runtimeDir;
    std::string oldRuntimeDir;
    bool hadRuntimeDir = false;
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
    int ready[2];
    int done[2];
    ASSERT_EQ(0, pipe(ready));
    ASSERT_EQ(0, pipe(done));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Binds the first copy's name before it does, and holds it until told to end.
        close(ready[0]);
        close(done[1]);
        sockaddr_un address;
        socklen_t length;
        int fd = abstractSocket(first.socketName(), address, length);
        if (!becomeOtherUser() || fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(fd, 8) != 0)
            _exit(1);
        char byte = 1;
        if (write(ready[1], &byte, 1) != 1)
            _exit(1);
        while (read(done[0], &byte, 1) > 0)
        {
        }
        _exit(0);
    }
    close(ready[1]);
    close(done[0]);
    char byte = 0;
    ASSERT_EQ(1, read(ready[0], &byte, 1));

    EXPECT_TRUE(first.acquire());
    EXPECT_EQ("the poke socket's name is held by user 65534", first.noPokesReason());
    // A later copy of this user finds the lock, and another user's listener is not the first copy.
    SingleInstance second(name, nullptr);
    EXPECT_FALSE(second.acquire());
    EXPECT_FALSE(second.pokeFirst());

    close(done[1]);
    close(ready[0]);
    EXPECT_EQ(0, exitStatusOf(child));
    std::lock_guard<std::mutex> lock(pokes.mutex);
    EXPECT_EQ(0, pokes.count);
}
