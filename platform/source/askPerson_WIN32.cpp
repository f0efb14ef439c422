// Modal message boxes on Windows, shown in this process by the system. An end
// request from the console (Ctrl+C, Ctrl+Break, its window closed) while a
// box is up closes the box unanswered and then goes where it goes otherwise,
// so that the program ends by its ordinary quit path.
#include "askPerson.h"

#include "WideText_WIN32.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <windows.h>

#include <atomic>
#include <csignal>

namespace platform
{

bool displayAvailable()
{
    // An interactive session always has a desktop to show a box on.
    return true;
}

namespace
{

const DWORD NO_END_REQUEST = 0xffffffff;

std::atomic<DWORD> g_boxThread{0};
std::atomic<bool> g_boxUp{false};
std::atomic<DWORD> g_endRequest{NO_END_REQUEST};
std::atomic<WPARAM> g_closingButton{IDOK};

UINT iconFlags(MessageBoxIcon icon)
{
    switch (icon)
    {
    case MessageBoxIcon::Error:
        return MB_ICONERROR;
    case MessageBoxIcon::Warning:
        return MB_ICONWARNING;
    case MessageBoxIcon::Information:
        return MB_ICONINFORMATION;
    default:
        return 0;
    }
}

BOOL CALLBACK pressClosingButton(HWND window, LPARAM)
{
    // The box takes its buttons as commands; a close alone is refused by a
    // box without a Cancel button.
    PostMessageW(window, WM_COMMAND, g_closingButton.load(), 0);
    return TRUE;
}

// Runs on a thread the system starts for the console's request.
BOOL WINAPI endRequested(DWORD type)
{
    g_endRequest = type;
    // The box may not exist yet when the request comes just as it opens.
    for (int tries = 0; g_boxUp && tries < 200; ++tries)
    {
        EnumThreadWindows(g_boxThread, pressClosingButton, 0);
        Sleep(10);
    }
    if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT)
        return TRUE;
    // Returning ends the process at once: wait instead while the program
    // quits by its own path, until the system's own time limit.
    Sleep(INFINITE);
    return TRUE;
}

HWND windowHandle(SDL_Window* owner)
{
    if (!owner)
        return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(owner, &info) || info.subsystem != SDL_SYSWM_WINDOWS)
        return nullptr;
    return info.info.win.window;
}

MessageBoxAnswer answerFor(int pressed, MessageBoxButtons buttons)
{
    switch (pressed)
    {
    case IDABORT:
        return MessageBoxAnswer::Abort;
    case IDRETRY:
        return MessageBoxAnswer::Retry;
    case IDIGNORE:
        return MessageBoxAnswer::Ignore;
    case IDOK:
        return MessageBoxAnswer::Ok;
    default:
        return safeAnswer(buttons);
    }
}

} // namespace

bool askPerson(SDL_Window* owner, const char* title, const char* text, MessageBoxButtons buttons, MessageBoxIcon icon,
               MessageBoxAnswer* answer)
{
    const UINT kind = buttons == MessageBoxButtons::Ok ? MB_OK : MB_ABORTRETRYIGNORE | MB_DEFBUTTON2;
    g_closingButton = buttons == MessageBoxButtons::Ok ? IDOK : IDIGNORE;
    g_endRequest = NO_END_REQUEST;
    g_boxThread = GetCurrentThreadId();
    g_boxUp = true;
    SetConsoleCtrlHandler(endRequested, TRUE);
    const int pressed =
        MessageBoxW(windowHandle(owner), toWide(text, Narrow::Utf8).c_str(), toWide(title, Narrow::Utf8).c_str(),
                    kind | iconFlags(icon) | MB_SETFOREGROUND | MB_TASKMODAL);
    g_boxUp = false;
    SetConsoleCtrlHandler(endRequested, FALSE);

    if (pressed == 0)
        return false;
    const DWORD request = g_endRequest;
    if (request != NO_END_REQUEST)
    {
        // Ended unanswered, as a box closed without choosing; the request
        // then reaches the program's own handler (SDL makes it a quit).
        std::raise(request == CTRL_BREAK_EVENT ? SIGBREAK : SIGINT);
        *answer = safeAnswer(buttons);
        return true;
    }
    *answer = answerFor(pressed, buttons);
    return true;
}

} // namespace platform
