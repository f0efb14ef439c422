// Questions to the X server of a window that SDL does not answer: the role
// of an Alt key in the current keyboard layout and the server's touch input.
#include "X11Display.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <cstring>

namespace platform
{

namespace
{

Display* displayOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
}

} // namespace

// The key is found by its XKB name, since keycodes differ between keycode
// sets; its first-level symbol in the active group tells a level-three shift
// from a plain Alt.
bool isLevelThreeShift(SDL_Window* window, SDL_Scancode altKey)
{
    const char* keyName = altKey == SDL_SCANCODE_RALT ? "RALT" : altKey == SDL_SCANCODE_LALT ? "LALT" : nullptr;
    Display* display = displayOf(window);
    if (!keyName || !display)
        return false;
    // Asked afresh at each press: the layout may have changed since the last.
    XkbDescPtr keyboard = XkbGetMap(display, XkbKeySymsMask, XkbUseCoreKbd);
    if (!keyboard)
        return false;
    bool shift = false;
    XkbStateRec state;
    if (XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success && keyboard->names && keyboard->names->keys &&
        XkbGetState(display, XkbUseCoreKbd, &state) == Success)
    {
        for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code)
        {
            if (std::strncmp(keyboard->names->keys[code].name, keyName, XkbKeyNameLength) != 0)
                continue;
            const int groups = XkbKeyNumGroups(keyboard, code);
            if (groups == 0)
                break;
            const int group = state.group < groups ? state.group : 0;
            const KeySym symbol = XkbKeySymEntry(keyboard, code, 0, group);
            shift = symbol == XK_ISO_Level3_Shift || symbol == XK_Mode_switch;
            break;
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
    return shift;
}

// Asked on a connection of its own: a client announces its XInput version
// once per connection, and SDL has announced its own on the window's.
bool offersTouchInput(SDL_Window* window)
{
    Display* windowDisplay = displayOf(window);
    if (!windowDisplay)
        return false;
    Display* display = XOpenDisplay(DisplayString(windowDisplay));
    if (!display)
        return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    const bool touch = XQueryExtension(display, "XInputExtension", &opcode, &event, &error) &&
                       XIQueryVersion(display, &major, &minor) == Success && (major > 2 || minor >= 2);
    XCloseDisplay(display);
    return touch;
}

} // namespace platform
