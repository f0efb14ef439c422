// The box shown by the helper program, started by exec. The running program
// is threaded and holds an open X connection: a forked copy of it that draws
// a box would touch that connection and the locks of libraries whose other
// threads were cut off, so the box lives in a fresh process that shares
// nothing with this one but the display's name. While it waits, SIGTERM and
// SIGINT still end the program.
#include "askPerson.h"

#include "MessageBoxHelper.h"

#include <platform/ExecutablePath.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

extern char** environ;

namespace platform
{

namespace
{

// The helper beside the executable (a game folder as shipped, the build's
// program folder), else the one the build made (tests run from other folders).
std::string helperPath()
{
    const std::string beside = executableFolder() + "/" + messagebox::HELPER_NAME;
    if (access(beside.c_str(), X_OK) == 0)
        return beside;
#ifdef BRIX_MESSAGEBOX_BUILT
    if (access(BRIX_MESSAGEBOX_BUILT, X_OK) == 0)
        return BRIX_MESSAGEBOX_BUILT;
#endif
    return std::string();
}

const char* iconName(MessageBoxIcon icon)
{
    switch (icon)
    {
    case MessageBoxIcon::Error:
        return messagebox::ICON_ERROR;
    case MessageBoxIcon::Warning:
        return messagebox::ICON_WARNING;
    case MessageBoxIcon::Information:
        return messagebox::ICON_INFORMATION;
    default:
        return messagebox::ICON_NONE;
    }
}

// The signals that end the program. While a box is up they are noted here
// instead of going where they would go: SDL makes them a quit event that
// nobody reads while the box waits.
const int END_SIGNALS[] = {SIGTERM, SIGINT};
const int END_SIGNAL_COUNT = static_cast<int>(std::size(END_SIGNALS));
volatile sig_atomic_t g_endSignal = 0;

void noteEndSignal(int number)
{
    g_endSignal = number;
}

class NotedEndSignals
{
public:
    NotedEndSignals()
    {
        struct sigaction noting;
        memset(&noting, 0, sizeof(noting));
        noting.sa_handler = noteEndSignal;
        sigemptyset(&noting.sa_mask);
        g_endSignal = 0;
        for (int i = 0; i < END_SIGNAL_COUNT; ++i)
            sigaction(END_SIGNALS[i], &noting, &m_previous[i]);
    }

    // Puts the previous handlers back and sends them the signal noted, if any.
    ~NotedEndSignals()
    {
        for (int i = 0; i < END_SIGNAL_COUNT; ++i)
            sigaction(END_SIGNALS[i], &m_previous[i], nullptr);
        if (g_endSignal)
            raise(g_endSignal);
    }

    NotedEndSignals(const NotedEndSignals&) = delete;
    NotedEndSignals& operator=(const NotedEndSignals&) = delete;

private:
    struct sigaction m_previous[END_SIGNAL_COUNT];
};

// Starts the helper in a process group of its own (SDL shows its box from a
// child of the helper) with the socket as its standard input; 0 on failure.
pid_t startHelper(const std::string& program, const char* buttons, const char* icon, const char* title, int input)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    // Nothing else of this program's open files goes with it.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    for (int number : END_SIGNALS)
        sigaddset(&defaults, number);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::string arguments[] = {program, buttons, icon, title};
    char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), arguments[3].data(), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
}

// Hands the helper the text and waits for it to end or for an end signal.
// The socket never raises SIGPIPE when the helper goes early. false when the
// wait was ended by a signal (the helper is then killed) or failed.
bool waitForHelper(pid_t helper, int output, const std::string& text, int* status)
{
    size_t sent = 0;
    while (!g_endSignal)
    {
        // Polled with a short time-out, so that a signal just before the wait
        // is not missed.
        struct pollfd writable = {output, POLLOUT, 0};
        const bool sending = output >= 0;
        const int ready = poll(&writable, sending ? 1 : 0, 50);
        if (ready < 0 && errno != EINTR)
            break;
        if (sending && ready > 0)
        {
            const ssize_t n = send(output, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                sent += static_cast<size_t>(n);
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || sent == text.size())
            {
                close(output);
                output = -1;
            }
        }
        const pid_t ended = waitpid(helper, status, WNOHANG);
        if (ended == helper)
        {
            if (output >= 0)
                close(output);
            return true;
        }
        if (ended < 0 && errno != EINTR)
            break;
    }
    if (output >= 0)
        close(output);
    kill(-helper, SIGKILL);
    kill(helper, SIGKILL);
    while (waitpid(helper, nullptr, 0) < 0 && errno == EINTR)
    {
    }
    return false;
}

} // namespace

bool displayAvailable()
{
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

bool askPerson(SDL_Window*, const char* title, const char* text, MessageBoxButtons buttons, MessageBoxIcon icon,
               MessageBoxAnswer* answer)
{
    const std::string program = helperPath();
    if (program.empty())
        return false;
    int channel[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)
        return false;

    NotedEndSignals noted;
    const char* buttonsName =
        buttons == MessageBoxButtons::Ok ? messagebox::OK_BUTTONS : messagebox::ABORT_RETRY_IGNORE_BUTTONS;
    const pid_t helper = startHelper(program, buttonsName, iconName(icon), title, channel[1]);
    close(channel[1]);
    if (!helper)
    {
        close(channel[0]);
        return false;
    }
    shutdown(channel[0], SHUT_RD);

    int status = 0;
    if (!waitForHelper(helper, channel[0], text, &status))
    {
        // Ended unanswered, as a box closed without choosing.
        *answer = safeAnswer(buttons);
        return g_endSignal != 0;
    }
    if (!WIFEXITED(status))
        return false;
    const int code = WEXITSTATUS(status);
    if (code == messagebox::CLOSED)
    {
        *answer = safeAnswer(buttons);
        return true;
    }
    const int chosen = code - messagebox::ANSWERED;
    const bool known = buttons == MessageBoxButtons::Ok ? chosen == static_cast<int>(MessageBoxAnswer::Ok)
                                                        : chosen >= static_cast<int>(MessageBoxAnswer::Abort) &&
                                                              chosen <= static_cast<int>(MessageBoxAnswer::Ignore);
    if (!known)
        return false;
    *answer = static_cast<MessageBoxAnswer>(chosen);
    return true;
}

} // namespace platform
