// The key-index table of the window procedure.
#include <framework/win32/keyIndexOf.h>

#include <platform/VirtualKey.h>

namespace framework
{

using namespace platform;

// Each key index holds its virtual key, and 0 marks an index with no key. The digit indices 60 to
// 69 hold the keypad keys; keyIndexOf maps the top-row digits onto them as well.
const int VIRTUAL_KEYS[App::KEY_COUNT] = {0, // no key
                                          // A to Z
                                          0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D,
                                          0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A,
                                          // 27 to 32
                                          VK_NEXT, VK_PRIOR, VK_HOME, VK_END, VK_INSERT, VK_DELETE,
                                          // 33 to 40
                                          VK_RETURN, VK_SHIFT, VK_CONTROL, VK_TAB, VK_SPACE, VK_BACK, VK_PAUSE,
                                          VK_ESCAPE,
                                          // F1 to F12
                                          0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B,
                                          // 53 to 56
                                          VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN,
                                          // the mouse buttons
                                          0, 0, 0,
                                          // keypad 0 to 9
                                          0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
                                          // 70 to 73
                                          VK_MULTIPLY, VK_ADD, VK_SUBTRACT, VK_DIVIDE,
                                          // 74 to 87
                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          // 88 to 90
                                          VK_MENU, VK_OEM_MINUS, 0};

// VK_0 + 5 gives 60 + 5 = 65, the same index as keypad 5 in the table.
int keyIndexOf(int virtualKey)
{
    // Scripts name digits once, whichever keys typed them.
    if (virtualKey >= VK_0 && virtualKey <= VK_0 + 9)
        return 60 + (virtualKey - VK_0);
    // Zero is checked before the search because zero entries fill the table for the mouse buttons
    // and other unmapped slots. Without this check, 0 would match index 57.
    if (virtualKey == 0)
        return 0;
    // The search is linear and the first match wins. A key not in the table gives 0, which callers
    // treat as no key.
    for (int index = 1; index < App::KEY_COUNT; ++index)
    {
        if (VIRTUAL_KEYS[index] == virtualKey)
            return index;
    }
    return 0;
}

} // namespace framework
