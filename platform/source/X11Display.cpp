// Questions to the X server of a window that SDL does not answer: the role
// of an Alt key in the current keyboard layout, the server's touch input and
// the window manager; and X errors logged rather than fatal.
#include "X11Display.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform
{

namespace
{

Display* displayOf(SDL_Window* window, ::Window* xwindow = nullptr)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    if (xwindow)
        *xwindow = info.info.x11.window;
    return info.info.x11.display;
}

// A property of 32-bit items (atoms, windows) as a list; empty when the
// window has none of that type. Xlib hands 32-bit items over as longs.
std::vector<unsigned long> readList(Display* display, ::Window window, Atom property, Atom type, long most)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, property, 0, most, False, type, &actual, &format, &count, &left, &data) ==
            Success &&
        data)
    {
        if (format == 32)
        {
            const unsigned long* first = reinterpret_cast<const unsigned long*>(data);
            items.assign(first, first + count);
        }
        XFree(data);
    }
    return items;
}

// The window's _NET_WM_STATE with one atom added or taken out, written on
// the window itself: how a window that is not shown yet tells the manager.
void markState(Display* display, ::Window window, Atom state, Atom entry, bool on)
{
    std::vector<unsigned long> atoms = readList(display, window, state, XA_ATOM, 64);
    atoms.erase(std::remove(atoms.begin(), atoms.end(), entry), atoms.end());
    if (on)
        atoms.push_back(entry);
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

// The window that root's _NET_SUPPORTING_WM_CHECK names, or None. A window
// manager that has gone leaves the property behind, naming a window that no
// longer exists (BadWindow) or no longer names itself: both mean none runs.
::Window windowManagerCheck(Display* display, ::Window window, Atom check)
{
    const std::vector<unsigned long> named = readList(display, window, check, XA_WINDOW, 1);
    return named.size() == 1 ? named[0] : None;
}

int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

int logError(Display* display, XErrorEvent* error)
{
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error ignored: %s (request %d.%d)\n", text, error->request_code, error->minor_code);
    return 0;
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

bool hasWindowManager(SDL_Window* window)
{
    Display* display = displayOf(window);
    if (!display)
        return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    XSync(display, False);
    // Only this question's BadWindow is passed over; the handler it replaces
    // comes back before anything else is asked.
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(ignoreError);
    const ::Window manager = windowManagerCheck(display, DefaultRootWindow(display), check);
    const bool running = manager != None && windowManagerCheck(display, manager, check) == manager;
    XSync(display, False);
    XSetErrorHandler(previous);
    return running;
}

bool isViewable(SDL_Window* window)
{
    ::Window xwindow = None;
    Display* display = displayOf(window, &xwindow);
    if (!display)
        return true;
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, xwindow, &attributes) && attributes.map_state == IsViewable;
}

bool clientOrigin(SDL_Window* window, int& x, int& y)
{
    ::Window xwindow = None;
    Display* display = displayOf(window, &xwindow);
    ::Window child = None;
    return display && XTranslateCoordinates(display, xwindow, DefaultRootWindow(display), 0, 0, &x, &y, &child);
}

void showAgain(SDL_Window* window)
{
    ::Window xwindow = None;
    if (Display* display = displayOf(window, &xwindow))
    {
        XMapRaised(display, xwindow);
        XFlush(display);
    }
}

void requestFullscreen(SDL_Window* window, bool on)
{
    ::Window xwindow = None;
    Display* display = displayOf(window, &xwindow);
    if (!display)
        return;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, xwindow, &attributes) && attributes.map_state == IsUnmapped)
    {
        markState(display, xwindow, state, fullscreen, on);
    }
    else
    {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = xwindow;
        event.xclient.message_type = state;
        event.xclient.format = 32;
        event.xclient.data.l[0] = on ? 1 : 0; // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
        event.xclient.data.l[1] = static_cast<long>(fullscreen);
        event.xclient.data.l[3] = 1; // asked by the application
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    }
    XFlush(display);
}

void logXErrors()
{
    XSetErrorHandler(logError);
}

} // namespace platform
