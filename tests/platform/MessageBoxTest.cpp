// Message boxes answered without a person: BRIX_MSGBOX, no display, and the
// safe answers when neither names a usable button.
#include <gtest/gtest.h>

#include <platform/MessageBox.h>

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

namespace
{

// Sets or clears environment variables for one test and restores them.
class Environment
{
public:
    ~Environment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
        {
            if (it->had)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }

    void set(const char* name, const char* value)
    {
        save(name);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    struct Saved
    {
        std::string name;
        bool had;
        std::string value;
    };

    void save(const char* name)
    {
        const char* old = getenv(name);
        m_saved.push_back({name, old != nullptr, old ? old : ""});
    }

    std::vector<Saved> m_saved;
};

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

TEST(MessageBox, EnvironmentAnswerIsReturnedAtOnceAndLogged)
{
    struct Case
    {
        const char* variable;
        MessageBoxButtons buttons;
        MessageBoxAnswer expected;
    };
    const Case cases[] = {
        {"abort", MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Abort},
        {"retry", MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Retry},
        {"ignore", MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Ignore},
        {"ok", MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Ignore}, // no such button: safe answer
        {"bogus", MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Ignore},
        {"", MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Ignore},
        {"ok", MessageBoxButtons::Ok, MessageBoxAnswer::Ok},
        {"abort", MessageBoxButtons::Ok, MessageBoxAnswer::Ok},
    };
    for (const Case& c : cases)
    {
        Environment env;
        env.set("BRIX_MSGBOX", c.variable);
        // With a display present the variable still wins: nobody is asked.
        env.set("DISPLAY", ":99");
        testing::internal::CaptureStderr();
        const MessageBoxAnswer answer = platform::showMessageBox(nullptr, "The Title", "Line one\nline two", c.buttons);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.expected, answer) << "BRIX_MSGBOX=" << c.variable;
        EXPECT_NE(std::string::npos, err.find("The Title")) << err;
        EXPECT_NE(std::string::npos, err.find("Line one\nline two")) << err;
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

namespace
{

// The words of a text in order, whatever its line breaks.
std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::string withoutBlanks(const std::string& text)
{
    std::string kept;
    for (char c : text)
        if (c != ' ' && c != '\n')
            kept += c;
    return kept;
}

} // namespace

TEST(MessageBox, WrappingBreaksAtSpacesAndPathSeparatorsWithinTheLimit)
{
    struct Case
    {
        const char* text;
        size_t limit;
        const char* wrapped;
    };
    const Case cases[] = {
        {"short line", 10, "short line"},
        {"exactly ten", 11, "exactly ten"},
        {"one two three four", 9, "one two\nthree\nfour"},
        // A space just past the limit ends a line that fits exactly.
        {"abcde fgh", 5, "abcde\nfgh"},
        {"data/shaders/GL2/2d-sprite.fx", 14, "data/shaders/\nGL2/\n2d-sprite.fx"},
        {"C:\\Games\\My\\file.fx", 10, "C:\\Games\\\nMy\\file.fx"},
        // Whichever break leaves the longer line.
        {"in a/b/cdefgh", 8, "in a/b/\ncdefgh"},
        {"in/ abcdefgh", 8, "in/\nabcdefgh"},
        // A run with no break is cut at the limit.
        {"abcdefghij", 4, "abcd\nefgh\nij"},
        // Lines that fit and their breaks stay as they were.
        {"first\n\nsecond line here", 6, "first\n\nsecond\nline\nhere"},
        // Characters, not bytes: a multi-byte one is never cut.
        {"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4 \xc3\xb6", 4, "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\n\xc3\xb6"},
        {"\xc3\xa4\xc3\xa4\xc3\xa4", 2, "\xc3\xa4\xc3\xa4\n\xc3\xa4"},
        {"", 80, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.wrapped, platform::wrapMessageBoxText(c.text, c.limit)) << c.text << " at " << c.limit;
}

// The longest text the engine shows a player: the hint after a missing effect
// file, with the path of a game folder deep in a player's home.
TEST(MessageBox, TheEffectFileHintKeepsEveryWordInLinesOfEightyCharacters)
{
    const std::string path = "/home/someone/Games/A rather long folder name for the game/version-2.1.4/data/"
                             "shaders/GL2/with/more/and/more/folders/below/it/2d-sprite-alpha-masked.fx";
    const std::string hint =
        "io: Failed to open file " + path +
        "\nThe engine draws with the renderer's effect files (such as 2d-sprite.fx and "
        "2d-sprite-alpha-masked.fx): every game needs them in the folder " +
        path.substr(0, path.find("/GL2")) +
        ", that is the folder that the configuration key shaderPath names with GL2 after it (a copy of the "
        "engine's shaders/GL2 folder)";
    const std::string wrapped = platform::wrapMessageBoxText(hint);
    std::istringstream lines(wrapped);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(withoutBlanks(hint), withoutBlanks(wrapped));
    // Path pieces broken at their separators still read in order.
    std::string joined;
    for (const std::string& word : wordsOf(wrapped))
        joined += word;
    EXPECT_NE(std::string::npos, joined.find(path.substr(path.rfind('/')))) << wrapped;
}
