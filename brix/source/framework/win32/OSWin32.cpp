// The OS interface on the main window and the framework state.
#include <framework/win32/OSWin32.h>

#include <framework/App.h>
#include <framework/win32/FrameworkState.h>
#include <framework/win32/readCursorFile.h>
#include <framework/win32/switchFullscreen.h>
#include <gr/Context.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <platform/Window.h>

#include <cerrno>

namespace framework
{

namespace
{

// A cursor file's picture made into a cursor of the window; 0 or the error code.
int loadCursorFile(const lang::String& name, platform::Window* window, Cursor& cursor)
{
    // The read fills image only on success; on any nonzero code it is returned unchanged and
    // cursor is left untouched.
    platform::CursorImage image;
    if (int code = readCursorFile(name, image))
        return code;
    // The window system makes the cursor; without a window there is none to make it.
    const int number = window ? window->addImageCursor(image) : 0;
    // The window reports a failed cursor as number 0, and a missing window gives 0 too, so both
    // cases end as ENOTSUP.
    if (number == 0)
        return ENOTSUP;
    cursor = Cursor::picture(number);
    return 0;
}

} // namespace

OSWin32::OSWin32(FrameworkState& state) : m_state(state)
{
}

OSWin32::~OSWin32()
{
}

void OSWin32::setArguments(const lang::Array<lang::String>& arguments)
{
    m_arguments = arguments;
}

void OSWin32::reserved1(int, int)
{
}

lang::String OSWin32::getBasePath() const
{
    return m_basePath;
}

void OSWin32::setWindowSize(int width, int height)
{
    if (m_state.window)
        m_state.window->setClientSize(width, height);
}

// Without a device nothing changes and the application is not told. Otherwise the application
// hears of the orientation first and then of the resolution.
void OSWin32::setOrientation(int orientation)
{
    if (!m_state.device)
        return;
    m_state.device->setOrientation(orientation);
    if (App* app = App::getInstance())
    {
        app->orientationChanged();
        app->resolutionChanged();
    }
}

void OSWin32::setIdleAllowed(bool)
{
}

bool OSWin32::isOtherAudioPlaying()
{
    return false;
}

void OSWin32::activate()
{
    setActive(true);
}

void OSWin32::deactivate()
{
    setActive(false);
}

// m_state.active is stored before the application is told, so setAudioActive reads the value just
// set.
void OSWin32::setActive(bool active)
{
    m_state.active = active;
    if (App* app = App::getInstance())
    {
        app->activate(active);
        app->setAudioActive(m_state.active);
    }
}

void OSWin32::setFullscreen(bool on)
{
    switchFullscreen(m_state, on);
}

bool OSWin32::isFullscreen() const
{
    return m_state.fullscreen;
}

// Only the flag changes, and the call always reports success. WindowProcedure::pointer reads the
// flag and then measures positions from the client area's centre.
bool OSWin32::setMouseCapture(bool on)
{
    m_state.mouseCaptureMode = on;
    return true;
}

bool OSWin32::isMouseCaptured() const
{
    return m_state.mouseCaptureMode;
}

// The pointer is never moved; false tells the caller so.
bool OSWin32::setMousePosition(int, int)
{
    return false;
}

lang::String OSWin32::getClipboardText() const
{
    // Without a window the text is empty.
    return m_state.window ? lang::String(m_state.window->clipboardText().c_str()) : lang::String("");
}

// Cursors are cached by name in m_state.cursors. A name is looked up first; only an unknown name
// reads a file. That name is cached only after a successful load, so a failing name throws again
// on each request. On success the cursor becomes current and is shown.
void OSWin32::setCursor(const lang::String& name)
{
    Cursor cursor;
    if (const Cursor* known = m_state.cursors.find(name))
    {
        cursor = *known;
    }
    else
    {
        if (int code = loadCursorFile(name, m_state.window, cursor))
            throw lang::Exception(lang::Format("Setting cursor \"{0}\" failed! Code: {1}", name, code));
        m_state.cursors[name] = cursor;
    }
    m_state.currentCursor = cursor;
    m_state.showCursor();
}

} // namespace framework
