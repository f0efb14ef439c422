// Typing with AltGr on a German keyboard layout on a real X server, keys
// pressed through XTest: the characters of the layout's third level reach the
// current text input, and the keys held for them reach the application as
// Windows reports them (AltGr as Control and Alt, the letter as a key). The
// server is one of the test's own, since the layout and the keyboard focus
// belong to a whole server and other tests share the common one.
#include <gtest/gtest.h>

#include "framework/RecordingApp.h"

#include <framework/win32/FrameworkState.h>
#include <framework/win32/WindowProcedure.h>
#include <pf/TextInput.h>
#include <platform/Event.h>
#include <platform/MonotonicClock.h>
#include <platform/SdlEventAdapter.h>
#include <platform/SdlWindow.h>
#include <platform/WindowSettings.h>

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace
{

// Starts a program with its output thrown away; its process id, or 0.
pid_t startQuietly(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Runs a program with its output thrown away; its exit code, or -1.
int runQuietly(const std::vector<std::string>& arguments)
{
    const pid_t pid = startQuietly(arguments);
    int status = 0;
    if (pid == 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An X server of the test's own, which writes its display number to a pipe
// once it takes connections.
class PrivateXServer
{
public:
    PrivateXServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = startQuietly({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "640x480x24", "-nolisten",
                              "tcp", "-noreset"});
        close(fds[1]);
        std::string number;
        char c = 0;
        while (m_pid != 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            m_display = ":" + number;
    }

    ~PrivateXServer()
    {
        if (m_pid != 0)
        {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    // Empty when the server did not start.
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = 0;
    std::string m_display;
};

// DISPLAY names another server while the object lives.
class DisplayVariable
{
public:
    explicit DisplayVariable(const std::string& display)
    {
        if (const char* old = std::getenv("DISPLAY"))
            m_old = old;
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~DisplayVariable() { setenv("DISPLAY", m_old.c_str(), 1); }

private:
    std::string m_old;
};

const int RIGHT_ALT = 108; // the evdev keycodes of the keys pressed
struct Typed
{
    int keycode;
    const char* what;
};

} // namespace

TEST(AltGrTyping, ThirdLevelCharactersOfAGermanLayoutReachTheTextInput)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display; run under xvfb-run";
    PrivateXServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    ASSERT_EQ(0, runQuietly({"setxkbmap", "-display", server.display(), "de"}));
    DisplayVariable variable(server.display());

    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    {
        platform::WindowSettings settings;
        settings.width = 200;
        settings.height = 100;
        platform::SdlWindow window(settings);
        platform::SdlEventAdapter events;
        framework::FrameworkState state;
        state.window = &window;
        framework::WindowProcedure procedure(state, events);
        test::RecordingApp app;
        pf::TextInput input;
        pf::TextInput::setCurrent(&input);

        // Takes events until the condition holds or five seconds have passed.
        auto pumpUntil = [&](const std::function<bool()>& done)
        {
            const std::int64_t deadline = platform::MonotonicClock::instance().millis() + 5000;
            platform::Event e;
            while (!done() && platform::MonotonicClock::instance().millis() < deadline)
            {
                if (events.waitFor(e, 50))
                    procedure.dispatch(e);
            }
            return done();
        };
        ASSERT_TRUE(pumpUntil([&] { return state.active; }));
        app.log.clear();

        Display* x = XOpenDisplay(server.display().c_str());
        ASSERT_NE(nullptr, x);
        const Typed typed[] = {{24, "AltGr+Q: @"},   {16, "AltGr+7: {"}, {17, "AltGr+8: ["},
                               {20, "AltGr+sz: \\"}, {94, "AltGr+<: |"}, {26, "AltGr+E: euro"}};
        XTestFakeKeyEvent(x, RIGHT_ALT, True, 0);
        for (const Typed& t : typed)
        {
            XTestFakeKeyEvent(x, t.keycode, True, 0);
            XTestFakeKeyEvent(x, t.keycode, False, 0);
        }
        XTestFakeKeyEvent(x, RIGHT_ALT, False, 0);
        XSync(x, False);
        XCloseDisplay(x);

        const std::string expected = "@{[\\|\xE2\x82\xAC";
        EXPECT_TRUE(pumpUntil([&] { return app.log.find("keyUp(88)") != std::string::npos; })) << app.log;
        EXPECT_EQ(expected, input.getText().c_str());
        // Control (35) and Alt (88) as Windows reports AltGr, then Q (17),
        // the digits 7 and 8 (67, 68), the sz key (89, the minus key's place),
        // E (5); the key left of Z has no index.
        EXPECT_EQ("keyDown(35) keyDown(88) keyDown(17) keyUp(17) keyDown(67) keyUp(67) keyDown(68) keyUp(68) "
                  "keyDown(89) keyUp(89) keyDown(5) keyUp(5) keyUp(35) keyUp(88) ",
                  app.log);
        pf::TextInput::setCurrent(nullptr);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
