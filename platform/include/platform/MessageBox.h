// Modal message boxes: a box on the display when someone can answer it,
// otherwise the title and text on standard error and an immediate answer
// (tests, headless runs).
#ifndef PLATFORM_MESSAGEBOX_H
#define PLATFORM_MESSAGEBOX_H

#include <cstddef>
#include <string>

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
// also gives the safe answer, and so does a box that SIGTERM or SIGINT ends
// while it waits (the signal then goes where it would have gone). The box's
// text is wrapped by wrapMessageBoxText so that the box fits the display; the
// standard-error copy is the text as given. owner may be null.
MessageBoxAnswer showMessageBox(SDL_Window* owner, const char* title, const char* text, MessageBoxButtons buttons,
                                MessageBoxIcon icon = MessageBoxIcon::None);

// The answer a box would get without a person, or false when a person is asked:
// BRIX_MSGBOX when set, the safe answer when no display is available.
bool automaticMessageBoxAnswer(MessageBoxButtons buttons, MessageBoxAnswer* answer);

// The text with every line longer than lineLength characters (UTF-8 code
// points) broken: at its last space within the limit, which the break
// replaces, or after its last path separator ('/' or '\\') within it,
// whichever leaves the longer line; a run with neither is cut at the limit.
// Nothing else of the text changes.
std::string wrapMessageBoxText(const std::string& text, size_t lineLength = 80);

} // namespace platform

#endif
