// Test helper for a window's life under a real window manager: an X server of
// the test's own (Xvfb, 1280x1024) with one of Debian's ordinary desktop
// window managers on it, or none. Tests that share the suite's display cannot
// start a manager there without changing every other test's windows, so each
// such test gets a server of its own; while the object lives, DISPLAY names
// it, so that SDL and every program the test starts use it. And what a person
// or the manager sees of a window, asked through a connection of the test's
// own: where its client area really is, and its window-manager state. While
// the object lives, standard error goes to a log of its own (and on to the
// real one afterwards), so that a test can read the X errors that the
// program's handler logged on its connections: the program logs a refused
// request and carries on, and only the log shows it.
#ifndef TESTS_SUPPORT_MANAGEDDISPLAY_H
#define TESTS_SUPPORT_MANAGEDDISPLAY_H

#include <platform/Rect.h>

#include <string>
#include <sys/types.h>
#include <vector>

namespace test
{

enum class WindowManager
{
    NoManager,
    Fluxbox,
    Openbox,
};

// "none", "fluxbox", "openbox": for test names.
const char* nameOf(WindowManager manager);

class ManagedDisplay
{
public:
    static constexpr int WIDTH = 1280;
    static constexpr int HEIGHT = 1024;

    explicit ManagedDisplay(WindowManager manager);
    ~ManagedDisplay();
    ManagedDisplay(const ManagedDisplay&) = delete;
    ManagedDisplay& operator=(const ManagedDisplay&) = delete;

    // Empty when the server runs and the manager (if any) has taken it over;
    // otherwise what failed.
    const std::string& failure() const { return m_failure; }
    // The display's name (":12"), which DISPLAY holds while the object lives.
    const std::string& name() const { return m_name; }

    // The client area of an X window in root coordinates, as the server has it
    // (not as the program believes it); empty when the window is gone.
    platform::Rect clientRect(unsigned long window) const;
    // The atoms of the window's _NET_WM_STATE by name ("_NET_WM_STATE_FULLSCREEN").
    std::vector<std::string> wmState(unsigned long window) const;
    // Whether the window is mapped and all its ancestors are (the manager
    // has shown it).
    bool isViewable(unsigned long window) const;
    // The window that has the keyboard focus, or 0.
    unsigned long focusWindow() const;
    // The window's title (WM_NAME).
    std::string titleOf(unsigned long window) const;
    // The client window of that title among the manager's clients (or the
    // root's children without a manager), or 0.
    unsigned long findClient(const std::string& title) const;
    // What a person does through the manager: ask it to activate a window,
    // to maximise it, to resize its client area by the frame, to close it.
    void requestActivation(unsigned long window) const;
    void requestMaximized(unsigned long window, bool on) const;
    void requestResize(unsigned long window, int width, int height) const;
    void requestClose(unsigned long window) const;
    // The lines of the program's log (standard error) since the display was
    // started that report an X error on the program's connections: logged
    // by the program's handler, or by this object's own while the program
    // has none in place; the test's own connection reports none there.
    std::string xErrors() const;

    // A window of the test's own as big as the display, mapped and given the focus by the manager
    // (another program coming to the front); 0 when it cannot be made.
    unsigned long openOtherWindow(const std::string& title);
    void closeOtherWindow();

private:
    void captureStandardError();
    void restoreStandardError();
    std::string standardErrorText() const;
    void startServer();
    void startManager(WindowManager manager);
    bool managerRuns() const;

    void* m_display = nullptr;
    // The process's X error handler before this object's own.
    void* m_previousHandler = nullptr;
    pid_t m_server = 0;
    pid_t m_manager = 0;
    unsigned long m_other = 0;
    int m_standardError = -1;
    int m_log = -1;
    std::string m_name;
    std::string m_failure;
    std::string m_home;
    std::string m_previousDisplay;
    bool m_hadDisplay = false;
};

} // namespace test

#endif
