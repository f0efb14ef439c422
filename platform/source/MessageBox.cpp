// Modal message boxes on SDL, answered without a person when BRIX_MSGBOX is set
// or no display is available. A box is shown by a child process, so that
// SIGTERM and SIGINT still end the program while it is up.
#include <platform/MessageBox.h>

#include "MessageBoxText.h"

#include <SDL.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace platform
{

bool displayAvailable()
{
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

namespace
{

Uint32 iconFlags(MessageBoxIcon icon)
{
    switch (icon)
    {
    case MessageBoxIcon::Error:
        return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::Warning:
        return SDL_MESSAGEBOX_WARNING;
    case MessageBoxIcon::Information:
        return SDL_MESSAGEBOX_INFORMATION;
    default:
        return 0;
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

// What the child reports: SDL's result and the button pressed.
struct Reply
{
    int result;
    int pressed;
};

// Shows the box in a child process (in a process group of its own, with the
// helper SDL may start for it) and waits for its reply. An end signal kills
// the group and then goes where it would have gone: the previous handler
// runs, or the default ends the program. false when the box could not be
// shown.
bool showInChild(const SDL_MessageBoxData& data, int* pressed)
{
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        return SDL_ShowMessageBox(&data, pressed) == 0;

    struct sigaction noting;
    memset(&noting, 0, sizeof(noting));
    noting.sa_handler = noteEndSignal;
    sigemptyset(&noting.sa_mask);
    struct sigaction previous[END_SIGNAL_COUNT];
    g_endSignal = 0;
    for (int i = 0; i < END_SIGNAL_COUNT; ++i)
        sigaction(END_SIGNALS[i], &noting, &previous[i]);

    const pid_t child = fork();
    if (child == 0)
    {
        for (int i = 0; i < END_SIGNAL_COUNT; ++i)
            signal(END_SIGNALS[i], SIG_DFL);
        setpgid(0, 0);
        close(channel[0]);
        Reply reply = {-1, -1};
        reply.result = SDL_ShowMessageBox(&data, &reply.pressed);
        ssize_t written = write(channel[1], &reply, sizeof(reply));
        _exit(written == static_cast<ssize_t>(sizeof(reply)) ? 0 : 1);
    }
    close(channel[1]);

    Reply reply = {-1, -1};
    bool replied = false;
    if (child > 0)
    {
        setpgid(child, child);
        // Polled, so that a signal just before the wait is not missed.
        struct pollfd wait = {channel[0], POLLIN, 0};
        while (!g_endSignal)
        {
            const int ready = poll(&wait, 1, 100);
            if (ready < 0 && errno != EINTR)
                break;
            if (ready > 0)
            {
                replied = read(channel[0], &reply, sizeof(reply)) == static_cast<ssize_t>(sizeof(reply));
                break;
            }
        }
        if (!replied)
        {
            kill(-child, SIGKILL);
            kill(child, SIGKILL);
        }
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR)
        {
        }
    }
    close(channel[0]);

    for (int i = 0; i < END_SIGNAL_COUNT; ++i)
        sigaction(END_SIGNALS[i], &previous[i], nullptr);
    if (g_endSignal)
    {
        // Ended unanswered, as a box closed without choosing.
        raise(g_endSignal);
        *pressed = -1;
        return true;
    }
    if (!replied || reply.result != 0)
        return false;
    *pressed = reply.pressed;
    return true;
}

} // namespace

MessageBoxAnswer showMessageBox(SDL_Window* owner, const char* title, const char* text, MessageBoxButtons buttons,
                                MessageBoxIcon icon)
{
    MessageBoxAnswer answer;
    if (automaticMessageBoxAnswer(buttons, &answer))
    {
        writeMessageBoxToStandardError(title, text, answer);
        return answer;
    }

    // The button ids are the answers themselves.
    static const SDL_MessageBoxButtonData OK_BUTTONS[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
         static_cast<int>(MessageBoxAnswer::Ok), "OK"},
    };
    static const SDL_MessageBoxButtonData ABORT_RETRY_IGNORE_BUTTONS[] = {
        {0, static_cast<int>(MessageBoxAnswer::Abort), "Abort"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(MessageBoxAnswer::Retry), "Retry"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(MessageBoxAnswer::Ignore), "Ignore"},
    };
    SDL_MessageBoxData data;
    memset(&data, 0, sizeof(data));
    data.flags = iconFlags(icon);
    data.window = owner;
    data.title = title ? title : "";
    data.message = text ? text : "";
    if (buttons == MessageBoxButtons::Ok)
    {
        data.numbuttons = 1;
        data.buttons = OK_BUTTONS;
    }
    else
    {
        data.numbuttons = 3;
        data.buttons = ABORT_RETRY_IGNORE_BUTTONS;
    }

    int pressed = -1;
    if (!showInChild(data, &pressed))
    {
        // The display could not show a box after all: nobody can answer.
        answer = safeMessageBoxAnswer(buttons);
        writeMessageBoxToStandardError(title, text, answer);
        return answer;
    }
    if (pressed < 0)
        return safeMessageBoxAnswer(buttons);
    return static_cast<MessageBoxAnswer>(pressed);
}

} // namespace platform
