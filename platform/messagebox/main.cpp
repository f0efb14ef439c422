// The message-box helper: shows one box for the program that started it and
// answers through its exit code (source/MessageBoxHelper.h). It runs in a
// process of its own so that the box shares nothing with a threaded program
// that holds its own X connection.
#include "MessageBoxHelper.h"

#include <platform/MessageBox.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

using platform::MessageBoxAnswer;

namespace
{

// Standard input up to its end.
std::string readText()
{
    std::string text;
    char block[4096];
    ssize_t n = 0;
    while ((n = read(0, block, sizeof(block))) != 0)
    {
        if (n > 0)
            text.append(block, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    }
    return text;
}

bool iconFlags(const char* name, Uint32* flags)
{
    namespace mb = platform::messagebox;
    if (strcmp(name, mb::ICON_NONE) == 0)
        *flags = 0;
    else if (strcmp(name, mb::ICON_ERROR) == 0)
        *flags = SDL_MESSAGEBOX_ERROR;
    else if (strcmp(name, mb::ICON_WARNING) == 0)
        *flags = SDL_MESSAGEBOX_WARNING;
    else if (strcmp(name, mb::ICON_INFORMATION) == 0)
        *flags = SDL_MESSAGEBOX_INFORMATION;
    else
        return false;
    return true;
}

// The answer is the exit code; nothing is left to flush or free, and the
// leak check of a sanitizer build would replace the code with its own.
[[noreturn]] void answer(int code)
{
    std::_Exit(code);
}

} // namespace

int main(int argc, char* argv[])
{
    namespace mb = platform::messagebox;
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
    if (argc != 4 || !iconFlags(argv[2], &data.flags))
        answer(mb::USAGE);
    if (strcmp(argv[1], mb::OK_BUTTONS) == 0)
    {
        data.numbuttons = 1;
        data.buttons = OK_BUTTONS;
    }
    else if (strcmp(argv[1], mb::ABORT_RETRY_IGNORE_BUTTONS) == 0)
    {
        data.numbuttons = 3;
        data.buttons = ABORT_RETRY_IGNORE_BUTTONS;
    }
    else
    {
        answer(mb::USAGE);
    }
    const std::string text = readText();
    data.title = argv[3];
    data.message = text.c_str();

    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
        answer(mb::FAILED);
    answer(pressed < 0 ? mb::CLOSED : mb::ANSWERED + pressed);
}
