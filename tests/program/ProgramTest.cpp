// The built game as a child process under Xvfb, on a content folder the test
// writes (encrypted scripts, its own shaders): it starts, draws, is closed
// through its window like a person would close it, and leaves its log lines,
// exit code and saved settings; a failing script ends it through the
// "Error!" box; a singleton refuses a second copy.
#include <gtest/gtest.h>

#include "common/HostFixture.h"
#include "support/MinimalGame.h"
#include "support/TempDir.h"

#include "support/ManagedDisplay.h"
#include "support/XWindows.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{

const std::string GAMELOGIC = test::minimalGameLogic("  frames = frames + 1\n"
                                                     "  if frames <= 3 then _G.print(\"frame \" .. frames) end\n"
                                                     "  if failAt and frames == failAt then theLevelScriptBroke() end",
                                                     "frames = 0\n");

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool waitUntil(const std::function<bool()>& condition, int seconds = 50)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// One run of the program with its output in files.
class Child
{
public:
    // title is the window's, which the child is given the focus of while the test waits.
    // With realBoxes the child's message boxes wait for a person, as on a desktop.
    Child(const std::string& argument, const std::string& outputs, const std::string& dataHome,
          const std::string& title, bool realBoxes = false) :
        m_out(outputs + ".out"),
        m_err(outputs + ".err"), m_title(title)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e)
        {
            const std::string entry = *e;
            if (entry.rfind("XDG_DATA_HOME=", 0) != 0 && !(realBoxes && entry.rfind("BRIX_MSGBOX=", 0) == 0))
                environment.push_back(entry);
        }
        environment.push_back("XDG_DATA_HOME=" + dataHome);
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = QUILLSTORM_EXECUTABLE;
        std::string content = argument;
        char* argv[] = {program.data(), content.data(), nullptr};
        m_started = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~Child()
    {
        if (m_started && !m_reaped)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool started() const { return m_started; }
    pid_t pid() const { return m_pid; }
    std::string out() const { return readFile(m_out); }
    std::string err() const { return readFile(m_err); }
    bool printed(const std::string& text) const { return out().find(text) != std::string::npos; }
    // Waits for a line of the scripts' output, giving the window the focus
    // meanwhile (windows of other tests may take it).
    bool waitForLine(const std::string& text)
    {
        return waitUntil(
            [&]
            {
                if (printed(text))
                    return true;
                test::focusWindowsTitled(m_title, m_pid);
                return false;
            });
    }

    // The exit code, or -1 when it did not end in time (it is killed then).
    int exitCode(int seconds = 50)
    {
        int status = 0;
        bool ended = waitUntil(
            [&]
            {
                if (waitpid(m_pid, &status, WNOHANG) == m_pid)
                    return true;
                test::focusWindowsTitled(m_title, m_pid);
                return false;
            },
            seconds);
        if (!ended)
            return -1;
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    std::string m_out;
    std::string m_err;
    std::string m_title;
    pid_t m_pid = 0;
    bool m_started = false;
    bool m_reaped = false;
};

class ProgramTest : public ::testing::Test
{
protected:
    // The programs the test starts connect to the display while nothing else
    // of the test's may be connected.
    std::unique_ptr<test::HeldDisplay> display;
    TempDir dir;
    std::string content;
    std::string dataHome;
    // Tests run side by side on one display: each closes only its own windows.
    std::string name = "Child-" + std::filesystem::path(dir.path()).filename().string();
    std::string title = name + " (320x240)";

    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display; run under xvfb-run";
        display = std::make_unique<test::HeldDisplay>();
        if (!display->isOpen())
            GTEST_SKIP() << "the X display cannot be opened; run under xvfb-run";
        content = dir.file("game");
        dataHome = dir.file("data-home");
        std::filesystem::create_directories(dataHome);
        test::writeMinimalGame(content, config(""), GAMELOGIC);
    }

    std::string config(const std::string& extra) const
    {
        return "name = \"" + name + "\"\nwidth = 320\nheight = 240\npublisher = \"brix-tests\"\nproduct = \"child\"\n" +
               test::minimalGamePaths() + extra;
    }

    void writeConfig(const std::string& extra) { dir.write("game/config.lua", config(extra)); }

    void writeShipped(const std::string& name, const std::string& text)
    {
        test::writeShippedScript(content + "/" + name, text);
    }

    std::string settingsFile() const { return dataHome + "/brix-tests/child/settings.lua"; }
};

TEST_F(ProgramTest, ClosingTheWindowEndsWithZeroAndSavesTheSettings)
{
    Child child(content, dir.file("run"), dataHome, title);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForLine("frame 2\n")) << child.err();
    ASSERT_EQ(1, test::closeWindowsTitled(title));
    EXPECT_EQ(0, child.exitCode()) << child.err();

    const std::string log = child.err();
    EXPECT_NE(std::string::npos, log.find("Current working directory is ")) << log;
    EXPECT_NE(std::string::npos, log.find("Argv[1]: " + content + "\n")) << log;
    EXPECT_NE(std::string::npos, log.find("framework: Window \"" + title + "\" activated\n")) << log;
    EXPECT_EQ(std::string::npos, log.find("[message box]")) << log;
    ASSERT_TRUE(std::filesystem::exists(settingsFile()));
    EXPECT_NE(std::string::npos,
              test::decrypt(readFile(settingsFile()), framework::GameConfig().saveFileKey).find("playtime"));
}

TEST_F(ProgramTest, AConfigurationFileNamedRelativeToTheStartingFolderIsRead)
{
    writeConfig("framerate = 30\n");
    std::filesystem::rename(content + "/config.lua", content + "/other.lua");
    // The child starts in the test's folder; the argument is relative to it.
    const std::string relative = std::filesystem::relative(content + "/other.lua").string();
    Child child(relative, dir.file("run"), dataHome, title);
    ASSERT_TRUE(child.waitForLine("frame 1\n")) << child.err();
    ASSERT_EQ(1, test::closeWindowsTitled(title));
    EXPECT_EQ(0, child.exitCode()) << child.err();
}

TEST_F(ProgramTest, AFailingScriptEndsWithTheBoxAndCodeOneAndStillSaves)
{
    writeShipped("common/gamelogic.lua", GAMELOGIC + "failAt = 2\n");
    Child child(content, dir.file("run"), dataHome, title);
    EXPECT_EQ(1, child.exitCode());
    const std::string log = child.err();
    EXPECT_NE(std::string::npos, log.find("[message box] Error!\n")) << log;
    EXPECT_NE(std::string::npos, log.find("theLevelScriptBroke")) << log;
    EXPECT_TRUE(std::filesystem::exists(settingsFile()));
}

TEST_F(ProgramTest, AMissingContentFolderEndsWithTheBoxAndCodeOne)
{
    Child child(dir.file("nothing-here"), dir.file("run"), dataHome, title);
    EXPECT_EQ(1, child.exitCode());
    EXPECT_NE(std::string::npos, child.err().find("[message box] Error!\n"));
}

TEST_F(ProgramTest, VersionPrintsTheProgramAndItsVersionAndEndsWithZero)
{
    Child child("--version", dir.file("run"), dataHome, title);
    ASSERT_TRUE(child.started());
    EXPECT_EQ(0, child.exitCode());
    EXPECT_EQ("quillstorm " BRIX_VERSION "\n", child.out());
    EXPECT_EQ("", child.err());
}

TEST_F(ProgramTest, ASingletonRefusesASecondCopyUnderAnySpellingOfItsContent)
{
    writeConfig("singleton = true\n");
    Child first(content, dir.file("first"), dataHome, title);
    ASSERT_TRUE(first.waitForLine("frame 1\n")) << first.err();

    Child second(content + "/./../game", dir.file("second"), dataHome, title);
    EXPECT_EQ(0, second.exitCode());
    EXPECT_FALSE(second.printed("frame 1\n"));
    EXPECT_EQ(std::string::npos, second.err().find("Loading")) << second.err();
    // The first copy was asked to come forward.
    EXPECT_TRUE(waitUntil([&] { return first.err().find("brought to the front") != std::string::npos; }))
        << first.err();

    ASSERT_EQ(1, test::closeWindowsTitled(title));
    EXPECT_EQ(0, first.exitCode());
}

TEST_F(ProgramTest, WithoutSingletonTwoCopiesRun)
{
    Child first(content, dir.file("first"), dataHome, title);
    ASSERT_TRUE(first.waitForLine("frame 1\n")) << first.err();
    Child second(content, dir.file("second"), dataHome, title);
    ASSERT_TRUE(second.waitForLine("frame 1\n")) << second.err();
    ASSERT_EQ(2, test::closeWindowsTitled(title));
    EXPECT_EQ(0, first.exitCode());
    EXPECT_EQ(0, second.exitCode());
}

// The program under real window managers (and none), on a display of the
// test's own: it starts every time, and Alt+Enter takes it into full screen
// over the whole display and back to where it was, round after round.
class ManagedProgramTest : public ::testing::TestWithParam<test::WindowManager>
{
protected:
    TempDir dir;
    std::string content;
    std::string dataHome;
    std::string name = "Managed-" + std::filesystem::path(dir.path()).filename().string();
    std::string title = name + " (320x240)";
    std::unique_ptr<test::ManagedDisplay> display;

    void SetUp() override
    {
        display = std::make_unique<test::ManagedDisplay>(GetParam());
        ASSERT_EQ("", display->failure());
        content = dir.file("game");
        dataHome = dir.file("data-home");
        std::filesystem::create_directories(dataHome);
        test::writeMinimalGame(
            content,
            "name = \"" + name + "\"\nwidth = 320\nheight = 240\npublisher = \"brix-tests\"\nproduct = \"managed\"\n" +
                test::minimalGamePaths(),
            GAMELOGIC);
    }

    // The program's window once the manager shows it with the focus, or 0.
    unsigned long shownWindow()
    {
        unsigned long window = 0;
        waitUntil(
            [&]
            {
                window = display->findClient(title);
                return window && display->isViewable(window) && display->focusWindow() == window;
            },
            20);
        return window && display->isViewable(window) ? window : 0;
    }

    // What a person types, through the server's test extension.
    void pressAltEnter() const
    {
        Display* x = XOpenDisplay(display->name().c_str());
        ASSERT_NE(nullptr, x);
        const KeyCode alt = XKeysymToKeycode(x, XK_Alt_L);
        const KeyCode enter = XKeysymToKeycode(x, XK_Return);
        XTestFakeKeyEvent(x, alt, True, 0);
        XTestFakeKeyEvent(x, enter, True, 0);
        XTestFakeKeyEvent(x, enter, False, 0);
        XTestFakeKeyEvent(x, alt, False, 0);
        XCloseDisplay(x);
    }
};

TEST_P(ManagedProgramTest, StartsEveryTimeAndClosesByTheCloseButton)
{
    for (int start = 0; start < 5; ++start)
    {
        SCOPED_TRACE(start);
        Child child(content, dir.file("run" + std::to_string(start)), dataHome, title);
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitForLine("frame 2\n")) << child.err();
        const unsigned long window = shownWindow();
        ASSERT_NE(0u, window) << child.err();
        display->requestClose(window);
        EXPECT_EQ(0, child.exitCode()) << child.err();
        EXPECT_EQ(std::string::npos, child.err().find("X error")) << child.err();
    }
}

TEST_P(ManagedProgramTest, DeactivatedByAnotherWindowASecondCopyBringsItBackToTheFront)
{
    test::writeMinimalGame(content,
                           "name = \"" + name +
                               "\"\nwidth = 320\nheight = 240\npublisher = \"brix-tests\"\nproduct = \"managed\"\n"
                               "singleton = true\n" +
                               test::minimalGamePaths(),
                           GAMELOGIC);
    Child first(content, dir.file("first"), dataHome, title);
    ASSERT_TRUE(first.waitForLine("frame 2\n")) << first.err();
    const unsigned long window = shownWindow();
    ASSERT_NE(0u, window) << first.err();
    const std::string activated = "framework: Window \"" + title + "\" activated\n";
    const std::string deactivated = "framework: Window \"" + title + "\" deactivated\n";
    EXPECT_TRUE(waitUntil([&] { return first.err().find(activated) != std::string::npos; }, 10)) << first.err();

    ASSERT_NE(0u, display->openOtherWindow("Other program"));
    EXPECT_TRUE(waitUntil([&] { return first.err().find(deactivated) != std::string::npos; }, 10)) << first.err();

    Child second(content, dir.file("second"), dataHome, title);
    EXPECT_EQ(0, second.exitCode()) << second.err();
    EXPECT_TRUE(waitUntil([&] { return display->focusWindow() == window; }, 10)) << first.err();
    // The program logs what it was told at its next frame, a little later.
    EXPECT_TRUE(waitUntil([&] { return first.err().find("brought to the front") != std::string::npos; }, 10))
        << first.err();
    EXPECT_TRUE(waitUntil([&] { return first.err().find(activated) != first.err().rfind(activated); }, 10))
        << "activated again: " << first.err();

    display->requestClose(window);
    EXPECT_EQ(0, first.exitCode()) << first.err();
}

TEST_P(ManagedProgramTest, AltEnterCoversTheDisplayAndComesBackToTheSamePlace)
{
    Child child(content, dir.file("run"), dataHome, title);
    ASSERT_TRUE(child.waitForLine("frame 2\n")) << child.err();
    const unsigned long window = shownWindow();
    ASSERT_NE(0u, window) << child.err();
    const platform::Rect windowed = display->clientRect(window);
    const platform::Rect full{0, 0, test::ManagedDisplay::WIDTH, test::ManagedDisplay::HEIGHT};
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        pressAltEnter();
        EXPECT_TRUE(waitUntil([&] { return display->clientRect(window) == full; }, 10));
        // The device and the title follow the size.
        EXPECT_TRUE(waitUntil([&] { return display->titleOf(window) == name + " (1280x1024)"; }, 10))
            << display->titleOf(window);
        pressAltEnter();
        EXPECT_TRUE(waitUntil([&] { return display->clientRect(window) == windowed; }, 10));
    }
    EXPECT_TRUE(waitUntil([&] { return display->titleOf(window) == title; }, 10)) << display->titleOf(window);
    display->requestClose(window);
    EXPECT_EQ(0, child.exitCode()) << child.err();
}

INSTANTIATE_TEST_SUITE_P(UnderEachManager, ManagedProgramTest,
                         ::testing::Values(test::WindowManager::NoManager, test::WindowManager::Fluxbox,
                                           test::WindowManager::Openbox),
                         [](const ::testing::TestParamInfo<test::WindowManager>& info)
                         { return std::string(test::nameOf(info.param)); });

// A script error in a running game under a desktop's window manager, with the
// real "Error!" box a person answers: the program then ends with code 1 by its
// ordinary quit path, the settings saved, whatever the box did on the display.
class ErrorBoxProgramTest : public ManagedProgramTest
{
protected:
    static constexpr const char* BOX_TITLE = "Error!";

    void SetUp() override
    {
        ManagedProgramTest::SetUp();
        // Well into play: the window has been shown and activated.
        writeShipped("common/gamelogic.lua", GAMELOGIC + "failAt = 40\n");
    }

    void writeShipped(const std::string& name, const std::string& text)
    {
        test::writeShippedScript(content + "/" + name, text);
    }

    std::string settingsFile() const { return dataHome + "/brix-tests/managed/settings.lua"; }

    // The box once the manager shows it with the focus (a person would click
    // it first otherwise), or 0.
    unsigned long shownBox(Child& child)
    {
        unsigned long box = 0;
        waitUntil(
            [&]
            {
                box = display->findClient(BOX_TITLE);
                if (box && display->isViewable(box) && display->focusWindow() != box)
                    display->requestActivation(box);
                int status = 0;
                return (box && display->isViewable(box) && display->focusWindow() == box) ||
                       waitpid(child.pid(), &status, WNOHANG) != 0;
            },
            20);
        m_boxState = "box " + std::to_string(box) + (box && display->isViewable(box) ? " viewable" : "") +
                     ", focus on " + std::to_string(display->focusWindow()) + "\n";
        return box && display->isViewable(box) && display->focusWindow() == box ? box : 0;
    }

    // What shownBox last saw, for a failure's message.
    std::string m_boxState;

    void pressReturn() const
    {
        Display* x = XOpenDisplay(display->name().c_str());
        ASSERT_NE(nullptr, x);
        const KeyCode enter = XKeysymToKeycode(x, XK_Return);
        XTestFakeKeyEvent(x, enter, True, 0);
        XTestFakeKeyEvent(x, enter, False, 0);
        XCloseDisplay(x);
    }

    // What must never be in the program's output: an X error it logged, or
    // Xlib's or the C library's last words before an abort.
    static void expectNoXErrorOrAbort(const std::string& log)
    {
        for (const char* line : {"X error", "[xcb]", "Assertion", "Aborting"})
            EXPECT_EQ(std::string::npos, log.find(line)) << line << " in: " << log;
    }
};

TEST_P(ErrorBoxProgramTest, AnsweredByAPersonItEndsWithCodeOneAndSavesTheSettings)
{
    for (int run = 0; run < 10; ++run)
    {
        SCOPED_TRACE(run);
        std::filesystem::remove(settingsFile());
        Child child(content, dir.file("run" + std::to_string(run)), dataHome, title, true);
        ASSERT_TRUE(child.started());
        ASSERT_NE(0u, shownBox(child)) << m_boxState << child.err();
        pressReturn();
        EXPECT_EQ(1, child.exitCode(20)) << child.err();
        const std::string log = child.err();
        EXPECT_NE(std::string::npos, log.find("framework: Window \"" + title + "\" activated\n")) << log;
        EXPECT_NE(std::string::npos, log.find("theLevelScriptBroke")) << log;
        // The box was a person's, not answered on standard error.
        EXPECT_EQ(std::string::npos, log.find("[message box]")) << log;
        expectNoXErrorOrAbort(log);
        EXPECT_TRUE(std::filesystem::exists(settingsFile()));
    }
}

// How soon a signalled program must be gone. A sanitizer build's leak check at
// exit alone takes seconds of its own on a loaded machine.
#ifdef __SANITIZE_ADDRESS__
constexpr long END_AFTER_SIGNAL_MS = 10000;
#else
constexpr long END_AFTER_SIGNAL_MS = 2000;
#endif

TEST_P(ErrorBoxProgramTest, AnEndSignalWhileTheBoxWaitsEndsItSoonAndSavesTheSettings)
{
    int run = 0;
    for (int number : {SIGTERM, SIGINT})
    {
        for (int round = 0; round < 5; ++round, ++run)
        {
            SCOPED_TRACE(std::string(strsignal(number)) + " round " + std::to_string(round));
            std::filesystem::remove(settingsFile());
            Child child(content, dir.file("run" + std::to_string(run)), dataHome, title, true);
            ASSERT_TRUE(child.started());
            ASSERT_NE(0u, shownBox(child)) << m_boxState << child.err();
            kill(child.pid(), number);
            const auto signalled = std::chrono::steady_clock::now();
            const int code = child.exitCode(20);
            const auto took =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled);
            EXPECT_NE(-1, code) << "still running 20 s after the signal: " << child.err();
            EXPECT_LE(took.count(), END_AFTER_SIGNAL_MS) << "ms from the signal to the end";
            EXPECT_LT(code, 128) << "ended by a signal, not by its quit path: " << child.err();
            expectNoXErrorOrAbort(child.err());
            EXPECT_TRUE(std::filesystem::exists(settingsFile()));
            // The box went with it.
            EXPECT_TRUE(waitUntil([&] { return !display->findClient(BOX_TITLE); }, 5));
        }
    }
}

// The longest text the engine shows a player, the hint after a missing effect
// file with a long shader path, in a box that fits the display: every word of
// it can be read.
TEST_P(ErrorBoxProgramTest, TheEffectFileHintWithALongPathFitsTheDisplay)
{
    const std::string shaders = "shaders-of-a-game-kept/in/a/folder/with/a/rather/long/name/below/another/"
                                "long/one/and/then/some/more/of/them/before/the/effects";
    test::writeMinimalGame(content,
                           "name = \"" + name +
                               "\"\nwidth = 320\nheight = 240\npublisher = \"brix-tests\"\nproduct = \"managed\"\n"
                               "datapath = \".\"\nscriptPath = \"scripts\"\ncommonScriptPath = \"common\"\n"
                               "shaderPath = \"" +
                               shaders + "\"\n",
                           GAMELOGIC);
    Child child(content, dir.file("run"), dataHome, title, true);
    ASSERT_TRUE(child.started());
    const unsigned long box = shownBox(child);
    ASSERT_NE(0u, box) << m_boxState << child.err();
    const platform::Rect area = display->clientRect(box);
    EXPECT_GE(area.x, 0) << area.width;
    EXPECT_GE(area.y, 0) << area.height;
    EXPECT_LE(area.x + area.width, test::ManagedDisplay::WIDTH) << area.width;
    EXPECT_LE(area.y + area.height, test::ManagedDisplay::HEIGHT) << area.height;
    pressReturn();
    EXPECT_EQ(1, child.exitCode(20)) << child.err();
    // It was the hint, as the program's log of the failure says.
    const std::string log = child.err();
    EXPECT_NE(std::string::npos, log.find("The engine draws with the renderer's effect files")) << log;
}

INSTANTIATE_TEST_SUITE_P(UnderEachManager, ErrorBoxProgramTest,
                         ::testing::Values(test::WindowManager::Fluxbox, test::WindowManager::Openbox),
                         [](const ::testing::TestParamInfo<test::WindowManager>& info)
                         { return std::string(test::nameOf(info.param)); });

} // namespace
