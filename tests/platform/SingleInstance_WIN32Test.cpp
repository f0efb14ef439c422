// One running copy on Windows: the first copy owns the named mutex, a later
// copy (another process) finds it taken, pokes the first, which hears it,
// and ends; once the first is gone a new copy is the first again.
#include <gtest/gtest.h>

#include <platform/SingleInstance.h>

#include "ChildProgram_WIN32.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

using namespace platform;

namespace
{

const char INSTANCE_NAME[] = "BRIX_TEST_INSTANCE_NAME";
const int NOT_SECOND = 4;
const int NOT_REACHED = 5;

// A name of this test's own, with the backslashes of a program path.
std::string uniqueName(const char* what)
{
    return "C:\\games\\sling-" + std::string(what) + "-" + std::to_string(GetCurrentProcessId()) + ".exe";
}

// Counts the pokes the first copy hears.
class Pokes
{
public:
    std::function<void()> counter()
    {
        return [this]
        {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_count;
            m_changed.notify_all();
        };
    }

    // True once count pokes came; bounded, so a lost poke fails the test.
    bool waitFor(int count)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::milliseconds(test::CHILD_WAIT_MS),
                                  [&] { return m_count >= count; });
    }

    int count()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_count;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_count = 0;
};

TEST(SingleInstanceChild, IsASecondCopy)
{
    if (!test::isChildFor("SingleInstanceChild.IsASecondCopy"))
        GTEST_SKIP() << "runs only as a child";
    SingleInstance copy(test::variable(INSTANCE_NAME), nullptr);
    if (copy.acquire())
        std::exit(NOT_SECOND);
    std::exit(copy.pokeFirst() ? 0 : NOT_REACHED);
}

TEST(SingleInstanceWindowsTest, ASecondCopyPokesTheFirstAndEnds)
{
    const std::string name = uniqueName("second");
    Pokes pokes;
    SingleInstance first(name, pokes.counter());
    ASSERT_TRUE(first.acquire());
    EXPECT_EQ("", first.unlockedReason());
    EXPECT_EQ("", first.noPokesReason());
    EXPECT_EQ(std::string::npos, first.lockPath().find('\\')) << "a mutex name holds no backslash";

    for (int copy = 1; copy <= 2; ++copy)
    {
        SCOPED_TRACE(copy);
        std::unique_ptr<Process> second =
            test::startChild("SingleInstanceChild.IsASecondCopy", {{INSTANCE_NAME, name}});
        ASSERT_TRUE(second);
        ASSERT_TRUE(second->waitForExit(test::CHILD_WAIT_MS));
        int code = -1;
        ASSERT_TRUE(second->exitCode(code));
        EXPECT_EQ(0, code);
        EXPECT_TRUE(pokes.waitFor(copy));
    }
}

TEST(SingleInstanceWindowsTest, TheLockEndsWithTheFirstCopy)
{
    const std::string name = uniqueName("ends");
    Pokes pokes;
    {
        SingleInstance first(name, pokes.counter());
        ASSERT_TRUE(first.acquire());
        EXPECT_TRUE(first.acquire()) << "asking again keeps it the first";
        SingleInstance later(name, nullptr);
        EXPECT_FALSE(later.acquire());
        EXPECT_TRUE(later.pokeFirst());
        EXPECT_TRUE(pokes.waitFor(1));
    }
    SingleInstance next(name, nullptr);
    EXPECT_TRUE(next.acquire());
    SingleInstance other(uniqueName("other"), nullptr);
    EXPECT_TRUE(other.acquire()) << "another program's name is not taken";
    SingleInstance nobody(uniqueName("nobody"), nullptr);
    EXPECT_FALSE(nobody.pokeFirst()) << "no first copy to reach";
}

} // namespace
