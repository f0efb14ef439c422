// Message boxes of the POSIX form: the display decides whether a person is
// asked, and a box nobody answers, shown from its own process, still ends
// on SIGTERM and SIGINT.
#include <gtest/gtest.h>

#include <platform/MessageBox.h>

#include "MessageBoxEnvironment.h"

#include <SDL.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;
using test::Environment;

namespace
{

// The processes below root: its children, theirs, and so on.
std::set<pid_t> descendantsOf(pid_t root)
{
    std::vector<std::pair<pid_t, pid_t>> parents;
    if (DIR* proc = opendir("/proc"))
    {
        while (dirent* entry = readdir(proc))
        {
            const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (pid <= 0)
                continue;
            std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
            std::string line;
            std::getline(stat, line);
            // "pid (name) state ppid ...": the name may hold blanks.
            const size_t close = line.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(line.substr(close + 1));
            std::string state;
            pid_t parent = 0;
            rest >> state >> parent;
            if (state != "Z")
                parents.push_back({pid, parent});
        }
        closedir(proc);
    }
    std::set<pid_t> found = {root};
    for (bool grew = true; grew;)
    {
        grew = false;
        for (const auto& p : parents)
            if (found.count(p.second) && found.insert(p.first).second)
                grew = true;
    }
    found.erase(root);
    return found;
}

bool alive(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const size_t close = line.rfind(')');
    return close != std::string::npos && line.compare(close + 1, 3, " Z ") != 0;
}

// Whether done() becomes true within a generous limit.
template <class Done>
bool within(std::chrono::seconds limit, Done done)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace

// A box nobody answers, in a program that has SDL's events (which turn the
// signals into a quit event): SIGTERM and SIGINT still end the wait, the box
// goes, and the quit event is there for the program to end on.
TEST(MessageBox, EndSignalsEndAnUnansweredBox)
{
    const char* display = getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display; run under xvfb-run";
    const int QUIT_SEEN = 7;
    for (int number : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(number);
        const pid_t program = fork();
        ASSERT_GE(program, 0);
        if (program == 0)
        {
            setpgid(0, 0);
            unsetenv("BRIX_MSGBOX");
            if (SDL_Init(SDL_INIT_EVENTS) != 0)
                _exit(2);
            platform::showMessageBox(nullptr, "Waiting", "Nobody answers this box", MessageBoxButtons::Ok);
            SDL_PumpEvents();
            _exit(SDL_HasEvent(SDL_QUIT) ? QUIT_SEEN : 3);
        }
        setpgid(program, program);
        // The box is up once the program has started its process, and a
        // moment more for it to reach the display.
        std::set<pid_t> box;
        EXPECT_TRUE(within(std::chrono::seconds(30), [&] { return !(box = descendantsOf(program)).empty(); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (pid_t pid : descendantsOf(program))
            box.insert(pid);

        kill(program, number);
        int status = -1;
        const bool ended =
            within(std::chrono::seconds(20), [&] { return waitpid(program, &status, WNOHANG) == program; });
        EXPECT_TRUE(ended);
        if (ended)
        {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(QUIT_SEEN, WEXITSTATUS(status));
        }
        for (pid_t pid : box)
            EXPECT_TRUE(within(std::chrono::seconds(20), [&] { return !alive(pid); })) << "box process " << pid;

        // Whatever is left goes.
        kill(-program, SIGKILL);
        for (pid_t pid : box)
            kill(pid, SIGKILL);
        if (!ended)
            waitpid(program, nullptr, 0);
    }
}

TEST(MessageBox, NoDisplayGivesTheSafeAnswer)
{
    Environment env;
    env.set("BRIX_MSGBOX", nullptr);
    env.set("DISPLAY", nullptr);
    env.set("WAYLAND_DISPLAY", nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxAnswer::Ignore,
              platform::showMessageBox(nullptr, "Headless", "text", MessageBoxButtons::AbortRetryIgnore));
    EXPECT_EQ(MessageBoxAnswer::Ok, platform::showMessageBox(nullptr, "Error!", nullptr, MessageBoxButtons::Ok));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("Headless")) << err;
    EXPECT_NE(std::string::npos, err.find("Error!")) << err;
}

TEST(MessageBox, APersonIsAskedOnlyWithADisplayAndNoVariable)
{
    Environment env;
    env.set("BRIX_MSGBOX", nullptr);
    env.set("DISPLAY", ":0");
    MessageBoxAnswer answer = MessageBoxAnswer::Ok;
    EXPECT_FALSE(platform::automaticMessageBoxAnswer(MessageBoxButtons::AbortRetryIgnore, &answer));
    env.set("BRIX_MSGBOX", "retry");
    EXPECT_TRUE(platform::automaticMessageBoxAnswer(MessageBoxButtons::AbortRetryIgnore, &answer));
    EXPECT_EQ(MessageBoxAnswer::Retry, answer);
}
