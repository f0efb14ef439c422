// An X server of the test's own with a window manager on it, and what the
// server says of a program's windows.
#include "support/ManagedDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

extern char** environ;

namespace test
{

namespace
{

Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}

// The test's own connection to its server, while one is open.
Display* s_testConnection = nullptr;

// The process's handler while the display lives and no window of the
// program's has put its own in place (SDL puts back the one it found when
// its video stops). An error on the program's connections is logged, as the
// program's handler does, so that the test finds it; Xlib's default handler
// would end the process instead. The test's own errors are passed over.
int logProgramError(Display* display, XErrorEvent* error)
{
    if (display == s_testConnection)
        return 0;
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error on the program's connection: %s (request %d.%d)\n", text, error->request_code,
                 error->minor_code);
    return 0;
}

// The test asks about windows while they come and go: a window that is gone
// is no error on the test's own connection, and that error must not reach the
// handler that the program has put in place, which would log it as one of the
// program's. Errors on other connections go on to that handler.
class OwnErrorsPassedOver
{
public:
    explicit OwnErrorsPassedOver(void* display) :
        m_display(asDisplay(display)), m_outerOwn(s_own), m_outerPrevious(s_previous)
    {
        if (!m_display)
            return;
        m_previous = XSetErrorHandler(&OwnErrorsPassedOver::handle);
        if (m_previous != &OwnErrorsPassedOver::handle)
            s_previous = m_previous;
        s_own = m_display;
    }
    ~OwnErrorsPassedOver()
    {
        if (!m_display)
            return;
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
        s_own = m_outerOwn;
        s_previous = m_outerPrevious;
    }
    OwnErrorsPassedOver(const OwnErrorsPassedOver&) = delete;
    OwnErrorsPassedOver& operator=(const OwnErrorsPassedOver&) = delete;

private:
    static int handle(Display* display, XErrorEvent* error)
    {
        if (display == s_own || !s_previous)
            return 0;
        return s_previous(display, error);
    }

    using Handler = int (*)(Display*, XErrorEvent*);
    static inline Display* s_own = nullptr;
    static inline Handler s_previous = nullptr;
    Display* m_display;
    Display* m_outerOwn;
    Handler m_outerPrevious;
    Handler m_previous = nullptr;
};

bool waitFor(const std::function<bool()>& condition, int millis)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Starts a program found on PATH with its output discarded and the given
// variables replaced in its environment; 0 when it cannot be started.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& variables)
{
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& v : variables)
            replaced = replaced || entry.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0;
        if (!replaced)
            environment.push_back(entry);
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started ? pid : 0;
}

// Asks a process to end, then makes it; reaps it either way.
void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    const bool ended = waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 3000);
    if (!ended)
    {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

Atom atom(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

// A 32-bit property of a window as a list; empty when it has none.
std::vector<unsigned long> listProperty(Display* display, Window window, Atom property, Atom type)
{
    std::vector<unsigned long> values;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual, &format, &count, &left, &data) ==
            Success &&
        data)
    {
        if (format == 32)
        {
            const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
        }
        XFree(data);
    }
    return values;
}

// The message a pager sends for the person (source indication 2), which
// managers honour without their focus-stealing rules.
void sendToManager(Display* display, Window window, const char* message, long a, long b = 0, long c = 0, long d = 0,
                   long e = 0)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(display, message);
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    event.xclient.data.l[3] = d;
    event.xclient.data.l[4] = e;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

// WM_NAME as its bytes: a STRING, or the UTF8_STRING that SDL's message box
// sets (which XFetchName does not return).
std::string titleOf(Display* display, Window window)
{
    std::string title;
    XTextProperty name;
    if (XGetWMName(display, window, &name) && name.value)
    {
        if (name.format == 8)
            title.assign(reinterpret_cast<const char*>(name.value), name.nitems);
        XFree(name.value);
    }
    return title;
}

Window findTitled(Display* display, Window window, const std::string& title, int depth)
{
    if (titleOf(display, window) == title)
        return window;
    if (depth == 0)
        return 0;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count))
    {
        for (unsigned i = 0; i < count && !found; ++i)
            found = findTitled(display, children[i], title, depth - 1);
        if (children)
            XFree(children);
    }
    return found;
}

} // namespace

const char* nameOf(WindowManager manager)
{
    switch (manager)
    {
    case WindowManager::Fluxbox:
        return "fluxbox";
    case WindowManager::Openbox:
        return "openbox";
    case WindowManager::NoManager:
        break;
    }
    return "none";
}

ManagedDisplay::ManagedDisplay(WindowManager manager)
{
    if (const char* display = std::getenv("DISPLAY"))
    {
        m_hadDisplay = true;
        m_previousDisplay = display;
    }
    captureStandardError();
    m_previousHandler = reinterpret_cast<void*>(XSetErrorHandler(logProgramError));
    startServer();
    if (m_failure.empty() && manager != WindowManager::NoManager)
        startManager(manager);
}

ManagedDisplay::~ManagedDisplay()
{
    closeOtherWindow();
    if (m_display)
    {
        {
            const OwnErrorsPassedOver quiet(m_display);
        }
        XCloseDisplay(asDisplay(m_display));
        s_testConnection = nullptr;
    }
    XSetErrorHandler(reinterpret_cast<int (*)(Display*, XErrorEvent*)>(m_previousHandler));
    stop(m_manager);
    stop(m_server);
    restoreStandardError();
    if (m_hadDisplay)
        setenv("DISPLAY", m_previousDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
    if (!m_home.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }
}

void ManagedDisplay::captureStandardError()
{
    char path[] = "/tmp/brix-stderr-XXXXXX";
    const int log = mkstemp(path);
    if (log < 0)
        return;
    unlink(path);
    std::fflush(stderr);
    m_standardError = dup(STDERR_FILENO);
    dup2(log, STDERR_FILENO);
    m_log = log;
}

void ManagedDisplay::restoreStandardError()
{
    if (m_log < 0)
        return;
    // What was written meanwhile goes on to the real standard error.
    std::fflush(stderr);
    dup2(m_standardError, STDERR_FILENO);
    close(m_standardError);
    const std::string text = standardErrorText();
    std::fwrite(text.data(), 1, text.size(), stderr);
    close(m_log);
    m_log = -1;
}

std::string ManagedDisplay::standardErrorText() const
{
    std::string text;
    if (m_log < 0)
        return text;
    std::fflush(stderr);
    char buffer[4096];
    for (off_t at = 0;;)
    {
        const ssize_t got = pread(m_log, buffer, sizeof buffer, at);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
    return text;
}

std::string ManagedDisplay::xErrors() const
{
    std::string errors;
    const std::string text = standardErrorText();
    for (std::size_t at = 0; at < text.size();)
    {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        if (line.find("X error") != std::string::npos)
            errors += line;
        at = end;
    }
    return errors;
}

void ManagedDisplay::startServer()
{
    // The server picks a free display number and writes it to the pipe, whose
    // writing end it inherits (the reading end is closed on exec).
    int ends[2];
    if (pipe(ends) != 0)
    {
        m_failure = "no pipe for the X server's display number";
        return;
    }
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    m_server = spawn({"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0",
                      std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + "x24", "-nolisten", "tcp", "-noreset"},
                     {});
    close(ends[1]);
    std::string number;
    if (m_server)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        pollfd wait{ends[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline)
        {
            if (poll(&wait, 1, 100) <= 0)
                continue;
            char buffer[16];
            const ssize_t got = read(ends[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            number.append(buffer, static_cast<std::size_t>(got));
        }
    }
    close(ends[0]);
    if (number.find('\n') == std::string::npos)
    {
        m_failure = "Xvfb did not start";
        return;
    }
    m_name = ":" + number.substr(0, number.find('\n'));
    m_display = XOpenDisplay(m_name.c_str());
    s_testConnection = asDisplay(m_display);
    if (!m_display)
    {
        m_failure = "the display " + m_name + " cannot be opened";
        return;
    }
    setenv("DISPLAY", m_name.c_str(), 1);
}

void ManagedDisplay::startManager(WindowManager manager)
{
    // A home of its own: the managers write their settings there on first start.
    char home[] = "/tmp/brix-wm-XXXXXX";
    if (!mkdtemp(home))
    {
        m_failure = "no home folder for the window manager";
        return;
    }
    m_home = home;
    std::vector<std::string> arguments{nameOf(manager)};
    if (manager == WindowManager::Openbox)
        arguments.push_back("--sm-disable");
    m_manager = spawn(arguments, {"DISPLAY=" + m_name, "HOME=" + m_home, "XDG_CONFIG_HOME=" + m_home + "/.config"});
    if (!m_manager)
    {
        m_failure = std::string(nameOf(manager)) + " cannot be started (is it installed?)";
        return;
    }
    if (!waitFor([&] { return managerRuns(); }, 20000))
    {
        m_failure = std::string(nameOf(manager)) + " did not take over the display";
        return;
    }
    // A manager names itself before it takes windows, and a window mapped in
    // between may never be shown (openbox drops it). A window of the test's
    // own, mapped until the manager lists it, says that it has started.
    Display* display = asDisplay(m_display);
    const OwnErrorsPassedOver quiet(m_display);
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    const Atom clients = atom(display, "_NET_CLIENT_LIST");
    auto listed = [&]
    {
        XSync(display, False);
        const std::vector<unsigned long> list = listProperty(display, DefaultRootWindow(display), clients, XA_WINDOW);
        return std::find(list.begin(), list.end(), probe) != list.end();
    };
    bool shown = false;
    for (int attempt = 0; attempt < 40 && !shown; ++attempt)
    {
        XUnmapWindow(display, probe);
        XMapWindow(display, probe);
        XFlush(display);
        shown = waitFor(listed, 500);
    }
    if (!shown)
        m_failure = std::string(nameOf(manager)) + " does not show windows";
    XDestroyWindow(display, probe);
    XFlush(display);
    waitFor([&] { return !listed(); }, 5000);
}

bool ManagedDisplay::managerRuns() const
{
    const OwnErrorsPassedOver quiet(m_display);
    Display* display = asDisplay(m_display);
    const Atom check = atom(display, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<unsigned long> root = listProperty(display, DefaultRootWindow(display), check, XA_WINDOW);
    if (root.size() != 1)
        return false;
    const std::vector<unsigned long> self = listProperty(display, root[0], check, XA_WINDOW);
    return self.size() == 1 && self[0] == root[0];
}

platform::Rect ManagedDisplay::clientRect(unsigned long window) const
{
    const OwnErrorsPassedOver quiet(m_display);
    Display* display = asDisplay(m_display);
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return platform::Rect{};
    int x = 0;
    int y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return platform::Rect{};
    return platform::Rect{x, y, attributes.width, attributes.height};
}

std::vector<std::string> ManagedDisplay::wmState(unsigned long window) const
{
    const OwnErrorsPassedOver quiet(m_display);
    Display* display = asDisplay(m_display);
    std::vector<std::string> names;
    for (unsigned long state : listProperty(display, window, atom(display, "_NET_WM_STATE"), XA_ATOM))
    {
        if (char* name = XGetAtomName(display, state))
        {
            names.push_back(name);
            XFree(name);
        }
    }
    return names;
}

bool ManagedDisplay::isViewable(unsigned long window) const
{
    const OwnErrorsPassedOver quiet(m_display);
    Display* display = asDisplay(m_display);
    XSync(display, False);
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

unsigned long ManagedDisplay::focusWindow() const
{
    const OwnErrorsPassedOver quiet(m_display);
    Display* display = asDisplay(m_display);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == PointerRoot ? 0 : focus;
}

std::string ManagedDisplay::titleOf(unsigned long window) const
{
    const OwnErrorsPassedOver quiet(m_display);
    return test::titleOf(asDisplay(m_display), window);
}

unsigned long ManagedDisplay::findClient(const std::string& title) const
{
    const OwnErrorsPassedOver quiet(m_display);
    Display* display = asDisplay(m_display);
    XSync(display, False);
    // Managers put each client into a frame of one or two levels.
    return findTitled(display, DefaultRootWindow(display), title, 4);
}

void ManagedDisplay::requestActivation(unsigned long window) const
{
    const OwnErrorsPassedOver quiet(m_display);
    sendToManager(asDisplay(m_display), window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
}

void ManagedDisplay::requestMaximized(unsigned long window, bool on) const
{
    const OwnErrorsPassedOver quiet(m_display);
    Display* display = asDisplay(m_display);
    sendToManager(display, window, "_NET_WM_STATE", on ? 1 : 0,
                  static_cast<long>(atom(display, "_NET_WM_STATE_MAXIMIZED_VERT")),
                  static_cast<long>(atom(display, "_NET_WM_STATE_MAXIMIZED_HORZ")), 2);
}

void ManagedDisplay::requestResize(unsigned long window, int width, int height) const
{
    const OwnErrorsPassedOver quiet(m_display);
    // Width and height given, the gravity the window's own, from the person.
    const long flags = (1L << 10) | (1L << 11) | (2L << 12);
    sendToManager(asDisplay(m_display), window, "_NET_MOVERESIZE_WINDOW", flags, 0, 0, width, height);
}

void ManagedDisplay::requestClose(unsigned long window) const
{
    const OwnErrorsPassedOver quiet(m_display);
    Display* display = asDisplay(m_display);
    if (managerRuns())
    {
        sendToManager(display, window, "_NET_CLOSE_WINDOW", CurrentTime, 2);
        return;
    }
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(display, "WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(atom(display, "WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

unsigned long ManagedDisplay::openOtherWindow(const std::string& title)
{
    const OwnErrorsPassedOver quiet(m_display);
    Display* display = asDisplay(m_display);
    closeOtherWindow();
    // As big as the display: wherever the manager puts it, it covers the program.
    m_other = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, WIDTH, HEIGHT, 0, 0, 0);
    XStoreName(display, m_other, title.c_str());
    XMapRaised(display, m_other);
    XFlush(display);
    if (!waitFor([&] { return isViewable(m_other); }, 5000))
        return 0;
    if (managerRuns())
        requestActivation(m_other);
    else
        XSetInputFocus(display, m_other, RevertToParent, CurrentTime);
    XFlush(display);
    return m_other;
}

void ManagedDisplay::closeOtherWindow()
{
    const OwnErrorsPassedOver quiet(m_display);
    if (m_other && m_display)
    {
        XDestroyWindow(asDisplay(m_display), m_other);
        XFlush(asDisplay(m_display));
    }
    m_other = 0;
}

} // namespace test
