// One running copy per name: the lock, the poke that reaches the first copy,
// and the lock's release.
#include <gtest/gtest.h>

#include <platform/SingleInstance.h>

#include "support/TempDir.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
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
