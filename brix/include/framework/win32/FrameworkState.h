// The program-wide state of the framework on this platform: the main window,
// the device and the flags and cursors that the entry, the window procedure
// and the OS interface share. The entry owns the one instance.
#ifndef FRAMEWORK_FRAMEWORKSTATE_H
#define FRAMEWORK_FRAMEWORKSTATE_H

#include <framework/win32/Cursor.h>
#include <lang/Hashtable.h>
#include <lang/String.h>
#include <platform/Rect.h>

namespace gr
{
class Context;
}

namespace platform
{
class Window;
}

namespace framework
{

struct FrameworkState
{
    // The main window; null before it is created and after it is destroyed.
    platform::Window* window = nullptr;
    // The rendering device; null while none exists. The entry holds its reference.
    gr::Context* device = nullptr;

    // Whether the window is the active one.
    bool active = false;
    // Whether the window is in full-screen mode.
    bool fullscreen = false;
    // A display change arrived that re-fitting must wait for until the next activation.
    bool displayChangePending = false;
    // The entry has caught a failure: window messages only update the flags.
    bool failed = false;
    // The frame step keeps the pointer captured at the client centre.
    bool mouseCaptureMode = false;
    // The mouse left the window; the next move asks for leave tracking again.
    bool retrackMouse = false;
    // The shutdown sequence has run.
    bool shutDown = false;

    // Named cursors: "EMPTY", "DEFAULT" and cursor files loaded by name.
    lang::Hashtable<lang::String, Cursor> cursors;
    // The cursor shown over the client area.
    Cursor currentCursor;
    // The display rectangle used for full screen and for cursor clipping.
    platform::Rect monitorRect;

    // Registers "EMPTY" as no cursor and "DEFAULT" as the system arrow.
    void registerStandardCursors();
    // Shows the cursor the client area should have now: none in mouse-capture
    // mode, else currentCursor. Nothing without a window.
    void showCursor() const;
};

} // namespace framework

#endif
