// Acting on X windows by title through a connection of the test's own.
#include "support/XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <functional>
#include <thread>

namespace test
{

namespace
{

// Calls act on every top-level window of that title; returns how many.
int forWindowsTitled(const std::string& title, const std::function<void(Display*, Window)>& act)
{
    // Windows of other tests come and go meanwhile: a window that is gone
    // is no error here (Xlib's default handler would end the process).
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // Each call opens a connection of its own from DISPLAY and closes it before returning, so
    // nothing the callback does depends on a connection held elsewhere; with no display the count
    // is 0.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    int found = 0;
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Only the root window's direct children are looked at; windows further down the tree are not
    // searched.
    if (XQueryTree(display, root, &root, &parent, &children, &count))
    {
        for (unsigned i = 0; i < count; ++i)
        {
            char* name = nullptr;
            // Windows without a title give no name and are skipped; a name is compared exactly,
            // then freed.
            if (XFetchName(display, children[i], &name) && name)
            {
                if (title == name)
                {
                    act(display, children[i]);
                    ++found;
                }
                XFree(name);
            }
        }
        if (children)
            XFree(children);
    }
    // Waits until the server has handled every request the callback queued, so sends, raises and
    // focus changes take effect, and errors from windows gone meanwhile reach the silent handler,
    // before the connection closes.
    XSync(display, False);
    XCloseDisplay(display);
    return found;
}

// The process id a window's client put on it (_NET_WM_PID), or 0.
long windowProcess(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    // Asks for one 32-bit item from offset 0 without deleting the property, typed as a cardinal.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                           &format, &items, &after, &data) == Success &&
        data)
    {
        // Xlib hands back format-32 properties as an array of long, so the single item is read as
        // a long; any other type, format or count leaves pid at 0.
        if (type == XA_CARDINAL && format == 32 && items == 1)
            pid = *reinterpret_cast<long*>(data);
        XFree(data);
    }
    return pid;
}

} // namespace

int closeWindowsTitled(const std::string& title)
{
    return forWindowsTitled(title,
                            [](Display* display, Window window)
                            {
                                // The WM_PROTOCOLS message carrying WM_DELETE_WINDOW only asks the
                                // owning client to close; the window is not destroyed here, and a
                                // client may ignore it.
                                XEvent event{};
                                event.xclient.type = ClientMessage;
                                event.xclient.window = window;
                                event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
                                event.xclient.format = 32;
                                event.xclient.data.l[0] =
                                    static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
                                event.xclient.data.l[1] = CurrentTime;
                                // Sent straight to the window with an empty event mask, which
                                // delivers it to the client that created the window.
                                XSendEvent(display, window, False, NoEventMask, &event);
                            });
}

int focusWindowsTitled(const std::string& title, long pid)
{
    return forWindowsTitled(title,
                            [pid](Display* display, Window window)
                            {
                                // A pid of 0 matches every window; otherwise a window without
                                // _NET_WM_PID reads as 0 and is skipped like one of another
                                // process.
                                if (pid && windowProcess(display, window) != pid)
                                    return;
                                XRaiseWindow(display, window);
                                // RevertToParent: should the window become unviewable, the focus
                                // falls to its parent.
                                XSetInputFocus(display, window, RevertToParent, CurrentTime);
                            });
}

HeldDisplay::HeldDisplay()
{
    // Up to 20 tries 100 ms apart, about two seconds, stopping at the first connection that opens.
    for (int attempt = 0; attempt < 20 && !m_display; ++attempt)
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

HeldDisplay::~HeldDisplay()
{
    // The void pointer is cast back here because the header keeps Xlib's types out.
    if (m_display)
        XCloseDisplay(static_cast<Display*>(m_display));
}

} // namespace test
