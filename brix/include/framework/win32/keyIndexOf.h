// The virtual-key code each of the application's key indices (App::KEY_COUNT
// of them, the names of the game's key tables) stands for.
#ifndef FRAMEWORK_KEYINDEXOF_H
#define FRAMEWORK_KEYINDEXOF_H

#include <framework/App.h>

namespace framework
{

// The virtual-key code of each index; 0 where no key gives the index (the
// mouse buttons among them).
extern const int VIRTUAL_KEYS[App::KEY_COUNT];

// The index of a virtual-key code: the digits of the main keyboard give the
// keypad digits' indices, other codes the first index with that code; 0 for
// "no key".
int keyIndexOf(int virtualKey);

} // namespace framework

#endif
