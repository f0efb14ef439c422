// What SDL does not tell about the X display a window is on: whether an Alt
// key is the layout's AltGr, whether the server delivers touch input, and
// whether a window manager runs; and the process's answer to X errors.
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

// Whether a window manager that follows the desktop conventions (EWMH) runs on
// the window's display: it then places the window, frames it, gives it the
// focus and keeps its full-screen state. False off X11 and on a bare server.
bool hasWindowManager(SDL_Window* window);

// Whether the window and all its ancestors are mapped: on the screen. A
// manager shows a window some time after the program mapped it, in a frame
// of its own. True off X11 (nothing to wait for there).
bool isViewable(SDL_Window* window);

// Where the window's client area starts on the screen, as the server has it
// now; false off X11. Under a window manager SDL learns of the manager's
// placement only from events it has not always read yet.
bool clientOrigin(SDL_Window* window, int& x, int& y);

// Brings a minimised window back as it was (for a full-screen window, in full
// screen): mapping it again is how a client asks the manager for that.
void showAgain(SDL_Window* window);

// Asks the window manager to put the window into its full-screen state (the
// window's monitor covered, without a frame, above other windows) or to take
// it out of it, back to the placement the manager kept. A window not shown
// yet is marked, so that the manager shows it in that state. SDL's own
// full-screen mode is not used for this: it leaves full screen whenever the
// window is minimised, and the window procedure minimises a full-screen
// window that loses the focus.
void requestFullscreen(SDL_Window* window, bool on);

// Makes X errors on SDL's connections a logged line instead of the end of the
// process, which is what Xlib does with them by default. Call after SDL's
// video is started (it installs a handler of its own that ends the process).
// An X error is a refused request (focus on a window the window manager has
// not shown yet, say); the program carries on without what was refused.
void logXErrors();

} // namespace platform

#endif
