// Modal message boxes on SDL, answered without a person when BRIX_MSGBOX is set
// or no display is available.
#include <platform/MessageBox.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform
{

namespace
{

MessageBoxAnswer safeAnswer(MessageBoxButtons buttons)
{
    return buttons == MessageBoxButtons::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::Ignore;
}

// The answer named by text when the box has that button, else the safe answer.
MessageBoxAnswer answerFromName(const char* name, MessageBoxButtons buttons)
{
    if (buttons == MessageBoxButtons::Ok)
        return MessageBoxAnswer::Ok;
    if (strcmp(name, "abort") == 0)
        return MessageBoxAnswer::Abort;
    if (strcmp(name, "retry") == 0)
        return MessageBoxAnswer::Retry;
    return MessageBoxAnswer::Ignore;
}

bool displayAvailable()
{
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

const char* answerName(MessageBoxAnswer answer)
{
    switch (answer)
    {
    case MessageBoxAnswer::Abort:
        return "abort";
    case MessageBoxAnswer::Retry:
        return "retry";
    case MessageBoxAnswer::Ignore:
        return "ignore";
    default:
        return "ok";
    }
}

void writeToStandardError(const char* title, const char* text, MessageBoxAnswer answer)
{
    fprintf(stderr, "[message box] %s\n%s\n[answered: %s]\n", title ? title : "", text ? text : "", answerName(answer));
    fflush(stderr);
}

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

} // namespace

bool automaticMessageBoxAnswer(MessageBoxButtons buttons, MessageBoxAnswer* answer)
{
    const char* name = getenv("BRIX_MSGBOX");
    if (name)
    {
        *answer = answerFromName(name, buttons);
        return true;
    }
    if (!displayAvailable())
    {
        *answer = safeAnswer(buttons);
        return true;
    }
    return false;
}

MessageBoxAnswer showMessageBox(SDL_Window* owner, const char* title, const char* text, MessageBoxButtons buttons,
                                MessageBoxIcon icon)
{
    MessageBoxAnswer answer;
    if (automaticMessageBoxAnswer(buttons, &answer))
    {
        writeToStandardError(title, text, answer);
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
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
    {
        // The display could not show a box after all: nobody can answer.
        answer = safeAnswer(buttons);
        writeToStandardError(title, text, answer);
        return answer;
    }
    if (pressed < 0)
        return safeAnswer(buttons);
    return static_cast<MessageBoxAnswer>(pressed);
}

} // namespace platform
