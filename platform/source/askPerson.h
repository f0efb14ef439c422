// The showing half of a message box: a real box a person answers. Each
// system has its own; the answer without a person and the text's wrapping are
// shared (MessageBox.cpp).
#ifndef PLATFORM_ASKPERSON_H
#define PLATFORM_ASKPERSON_H

#include <platform/MessageBox.h>

namespace platform
{

// The answer a box gets when nobody chooses: Ok, or Ignore for an
// Abort/Retry/Ignore box.
MessageBoxAnswer safeAnswer(MessageBoxButtons buttons);

// Whether a box shown now would reach someone.
bool displayAvailable();

// Shows the box and waits for the answer. A box closed without choosing, or
// ended by SIGTERM or SIGINT (which then go where they would have gone),
// gives the safe answer. false when no box could be shown.
bool askPerson(SDL_Window* owner, const char* title, const char* text, MessageBoxButtons buttons, MessageBoxIcon icon,
               MessageBoxAnswer* answer);

} // namespace platform

#endif
