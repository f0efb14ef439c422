// Message boxes, the part every system shares: the answer without a person
// (BRIX_MSGBOX, no display), the copy on standard error, and the wrapping of
// the text before askPerson shows it.
#include <platform/MessageBox.h>

#include "askPerson.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform
{

namespace
{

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

} // namespace

MessageBoxAnswer safeAnswer(MessageBoxButtons buttons)
{
    return buttons == MessageBoxButtons::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::Ignore;
}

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
    const std::string wrapped = wrapMessageBoxText(text ? text : "");
    if (!askPerson(owner, title ? title : "", wrapped.c_str(), buttons, icon, &answer))
    {
        // The display could not show a box after all: nobody can answer.
        answer = safeAnswer(buttons);
        writeToStandardError(title, text, answer);
    }
    return answer;
}

} // namespace platform
