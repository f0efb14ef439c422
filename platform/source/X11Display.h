// What SDL does not tell about the X display a window is on: whether an Alt
// key is the layout's AltGr, and whether the server delivers touch input.
// Private to the platform layer; Xlib's headers stay in the sources.
#ifndef PLATFORM_X11DISPLAY_H
#define PLATFORM_X11DISPLAY_H

#include <SDL.h>

namespace platform
{

// Whether the Alt key of that scancode (left or right Alt) shifts to the third
// level in the keyboard layout now in use on the window's display (AltGr, as
// most layouts outside the US have it on right Alt). False off X11.
bool isLevelThreeShift(SDL_Window* window, SDL_Scancode altKey);

// Whether the window's X server offers multi-touch input (XInput 2.2), which
// SDL's X11 driver then asks for on every window. False off X11.
bool offersTouchInput(SDL_Window* window);

} // namespace platform

#endif
