// Starting programs with an argument vector, the bounded wait, exit status,
// reaping, and handing documents to the desktop's opener.
#include <gtest/gtest.h>

#include <platform/MonotonicClock.h>
#include <platform/PosixProcessLauncher.h>
#include <platform/ProcessLauncher.h>

#include "support/TempDir.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace platform;

namespace
{

// Runs the script through /bin/sh with the current launcher. After "-c script" the next entry
// becomes $0, so "sh" fills that slot and each extra string arrives as $1, $2 and on. A start
// error fails the calling test, but the pointer is still returned so that callers can ASSERT on
// it.
std::unique_ptr<Process> shell(const std::string& script, std::vector<std::string> extra = {})
{
    std::vector<std::string> argv = {"sh", "-c", script, "sh"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    // Starts at -1, not 0, so the check below proves that the launcher wrote a success code
    // instead of leaving the value untouched.
    int error = -1;
    std::unique_ptr<Process> p = ProcessLauncher::current().start("/bin/sh", argv, &error);
    EXPECT_EQ(0, error);
    return p;
}

// A zombie keeps its /proc entry until it is reaped.
bool isGone(int pid)
{
    // Polls every 10 ms for up to 10 s. Returns true as soon as stat on /proc/<pid> fails, and
    // false if the entry outlives the deadline.
    std::int64_t deadline = MonotonicClock::instance().millis() + 10000;
    while (MonotonicClock::instance().millis() < deadline)
    {
        struct stat st
        {
        };
        if (stat(("/proc/" + std::to_string(pid)).c_str(), &st) != 0)
        {
            return true;
        }
        MonotonicClock::instance().sleepMillis(10);
    }
    return false;
}

} // namespace

TEST(Process, ExitStatusOfProgramsThatEndOrAreKilled)
{
    struct Case
    {
        const char* script;
        int expected;
    } cases[] = {
        {"exit 0", 0},
        {"exit 3", 3},
        {"kill -9 $$", 128 + 9},
    };
    // Each script runs in a fresh shell. A shell killed by signal 9 must read as 128 + 9 = 137, so
    // a death by signal and a plain exit share one integer.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        std::unique_ptr<Process> p = shell(c.script);
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->waitForExit(10000));
        int code = -1;
        ASSERT_TRUE(p->exitCode(code));
        EXPECT_EQ(c.expected, code);
        // The end stays known.
        EXPECT_TRUE(p->waitForExit(0));
    }
}

TEST(Process, ArgumentsArriveAsGivenWithoutAShell)
{
    // $1 holds a space, a semicolon, $HOME and double quotes, and test compares it with the
    // literal text, so any splitting or expansion on the way makes it fail. $# = 2 shows that the
    // trailing empty string arrived as an argument of its own.
    std::unique_ptr<Process> p = shell("test \"$1\" = 'a b;$HOME \"c\"' && test \"$#\" = 2", {"a b;$HOME \"c\"", ""});
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->waitForExit(10000));
    int code = -1;
    ASSERT_TRUE(p->exitCode(code));
    EXPECT_EQ(0, code);
}

TEST(Process, BoundedWaitGivesUpAndTheChildIsStillReaped)
{
    // exec makes the sleep take over the shell's pid, so the id below is the program that runs for
    // 0.5 s.
    std::unique_ptr<Process> p = shell("exec sleep 0.5");
    ASSERT_TRUE(p);
    int pid = p->id();
    std::int64_t start = MonotonicClock::instance().millis();
    EXPECT_FALSE(p->waitForExit(100));
    std::int64_t waited = MonotonicClock::instance().millis() - start;
    // At least 95 ms allows a little clock slack. Under 450 ms shows that the wait gave up instead
    // of running on to the child's end at 500 ms.
    EXPECT_GE(waited, 95);
    EXPECT_LT(waited, 450);
    int code = -1;
    EXPECT_FALSE(p->exitCode(code));
    // Given up on while it still runs: it is reaped when it ends.
    p.reset();
    // Dropping the handle of a running child must not leave a zombie: once the sleep ends, isGone
    // sees the /proc entry vanish.
    EXPECT_TRUE(isGone(pid));
}

TEST(Process, MissingProgramFailsWithItsErrorCode)
{
    int error = 0;
    std::unique_ptr<Process> p =
        ProcessLauncher::current().start("/nonexistent/updater", {"updater", "/justcheck"}, &error);
    EXPECT_FALSE(p);
    EXPECT_EQ(ENOENT, error);
}

TEST(Process, OpenDocumentPassesTheNameAsOneArgumentToXdgOpen)
{
    // A stand-in opener early on the search path records what it was given.
    TempDir folder;
    ASSERT_FALSE(folder.path().empty());
    std::string dir = folder.path();
    std::string opener = dir + "/xdg-open";
    std::string record = dir + "/args";
    {
        std::ofstream script(opener);
        // The script writes a .tmp file and renames it, so the polling loop below never reads a
        // half-written record. $# comes first, then each argument, each followed by "|".
        script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > " << record << ".tmp && mv " << record << ".tmp " << record
               << "\n";
    }
    ASSERT_EQ(0, chmod(opener.c_str(), 0700));
    const char* oldPath = std::getenv("PATH");
    // The temporary folder goes first so this xdg-open is found before any installed one. If PATH
    // was unset, a default search path follows it.
    std::string path = dir + ":" + (oldPath ? oldPath : "/usr/bin:/bin");
    setenv("PATH", path.c_str(), 1);

    // The URL holds a space, ?, & and $x. A shell in between would split or expand it, and the
    // record would then differ.
    EXPECT_TRUE(ProcessLauncher::current().openDocument("http://example.invalid/a b?c=1&d=$x"));

    // openDocument can return before the opener has run, so the record is polled for up to 10 s.
    std::string seen;
    std::int64_t deadline = MonotonicClock::instance().millis() + 10000;
    while (MonotonicClock::instance().millis() < deadline)
    {
        std::ifstream in(record);
        if (in)
        {
            std::stringstream s;
            s << in.rdbuf();
            seen = s.str();
            break;
        }
        MonotonicClock::instance().sleepMillis(10);
    }
    setenv("PATH", oldPath ? oldPath : "", 1);
    EXPECT_EQ("1|http://example.invalid/a b?c=1&d=$x|", seen);
}

TEST(Process, AnInstalledLauncherIsUsedUntilRemoved)
{
    struct NoLauncher : ProcessLauncher
    {
        std::unique_ptr<Process> start(const std::string&, const std::vector<std::string>&, int* error) override
        {
            *error = EACCES;
            return nullptr;
        }
        bool openDocument(const std::string&) override { return false; }
    } fake;
    // install returns the launcher it replaces. nullptr here shows that none was installed before
    // this test.
    EXPECT_EQ(nullptr, ProcessLauncher::install(&fake));
    int error = 0;
    EXPECT_FALSE(ProcessLauncher::current().start("/bin/true", {"true"}, &error));
    EXPECT_EQ(EACCES, error);
    // Installing nullptr removes the fake and hands it back, and current() then falls back to the
    // POSIX launcher.
    EXPECT_EQ(&fake, ProcessLauncher::install(nullptr));
    EXPECT_EQ(&PosixProcessLauncher::instance(), &ProcessLauncher::current());
}
