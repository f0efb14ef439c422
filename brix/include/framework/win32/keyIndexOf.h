// The key indices the application sees (0 to 90, the names of the game's key
// tables) and the virtual-key code each one stands for.
#ifndef FRAMEWORK_KEYINDEXOF_H
#define FRAMEWORK_KEYINDEXOF_H

namespace framework
{

// The virtual-key code of each index; 0 where no key gives the index (the
// mouse buttons among them).
extern const int VIRTUAL_KEYS[91];

const int KEY_ENTER = 33;
const int KEY_CONTROL = 35;
const int KEY_ALT = 88;

// The index of a virtual-key code: the digits of the main keyboard give the
// keypad digits' indices, other codes the first index with that code; 0 for
// "no key".
int keyIndexOf(int virtualKey);

} // namespace framework

#endif
