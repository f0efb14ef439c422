// What every form of the message box shares: the answer given without a
// person and the copy of an unshown box on standard error.
#include <platform/MessageBox.h>

#include "MessageBoxText.h"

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

} // namespace

MessageBoxAnswer safeMessageBoxAnswer(MessageBoxButtons buttons)
{
    return buttons == MessageBoxButtons::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::Ignore;
}

void writeMessageBoxToStandardError(const char* title, const char* text, MessageBoxAnswer answer)
{
    fprintf(stderr, "[message box] %s\n%s\n[answered: %s]\n", title ? title : "", text ? text : "", answerName(answer));
    fflush(stderr);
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
        *answer = safeMessageBoxAnswer(buttons);
        return true;
    }
    return false;
}

} // namespace platform
