// Modal message boxes: an SDL box (the system's own on Windows) when someone
// can answer it, otherwise the title and text on standard error and an
// immediate answer (tests, headless runs).
#ifndef PLATFORM_MESSAGEBOX_H
#define PLATFORM_MESSAGEBOX_H

struct SDL_Window;

namespace platform
{

enum class MessageBoxButtons
{
    Ok,
    AbortRetryIgnore
};

enum class MessageBoxIcon
{
    None,
    Error,
    Warning,
    Information
};

enum class MessageBoxAnswer
{
    Ok,
    Abort,
    Retry,
    Ignore
};

// Shows the box and returns the button chosen. When the environment variable
// BRIX_MSGBOX is set ("ok", "abort", "retry" or "ignore") or no display is
// available, the box is not shown: title and text go to standard error and the
// answer is returned at once. Without a usable answer (no variable, an unknown
// value, or one the box has no button for) the safe answer is returned: Ok for
// an Ok box, Ignore for an Abort/Retry/Ignore box. A box closed without choosing
// also gives the safe answer. owner may be null.
MessageBoxAnswer showMessageBox(SDL_Window* owner, const char* title, const char* text, MessageBoxButtons buttons,
                                MessageBoxIcon icon = MessageBoxIcon::None);

// The answer a box would get without a person, or false when a person is asked:
// BRIX_MSGBOX when set, the safe answer when no display is available.
bool automaticMessageBoxAnswer(MessageBoxButtons buttons, MessageBoxAnswer* answer);

} // namespace platform

#endif
