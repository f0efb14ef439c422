// The parts of a message box that do not depend on how the system shows it.
// Private to the platform layer.
#ifndef PLATFORM_MESSAGEBOXTEXT_H
#define PLATFORM_MESSAGEBOXTEXT_H

#include <platform/MessageBox.h>

namespace platform
{

// Ok for an Ok box, Ignore for an Abort/Retry/Ignore box: what a box closed
// without choosing, or one nobody can see, answers.
MessageBoxAnswer safeMessageBoxAnswer(MessageBoxButtons buttons);

// The box as it would have been shown, with the answer it got, on standard
// error.
void writeMessageBoxToStandardError(const char* title, const char* text, MessageBoxAnswer answer);

// Whether a box shown now would reach someone; each system's form says.
bool displayAvailable();

} // namespace platform

#endif
