// The window procedure over the platform's event records.
#include <framework/win32/WindowProcedure.h>

#include <framework/App.h>
#include <framework/AppConfig.h>
#include <framework/win32/FrameworkState.h>
#include <framework/win32/keyIndexOf.h>
#include <framework/win32/orientPoint.h>
#include <framework/win32/switchFullscreen.h>
#include <gr/Context.h>
#include <lang/debugPrint.h>
#include <pf/TextInput.h>
#include <platform/Event.h>
#include <platform/EventSource.h>
#include <platform/VirtualKey.h>
#include <platform/Window.h>

#include <cstdio>
#include <string>

namespace framework
{

using platform::Event;
using platform::EventKind;

namespace
{

// The F4 key, three keys past F1. It arrives through sysKeyDown and ends the program the same way
// Close does.
const int VK_F4 = platform::VK_F1 + 3;

} // namespace

WindowProcedure::WindowProcedure(FrameworkState& state, platform::EventSource& events) :
    m_state(state), m_events(events)
{
}

// Each event kind goes to its handler. Kinds not listed are ignored.
void WindowProcedure::dispatch(const Event& event)
{
    switch (event.kind)
    {
    case EventKind::Move:
        move();
        break;
    case EventKind::Size:
        size(event.width, event.height);
        break;
    case EventKind::Activate:
        activation(event.active);
        break;
    // Closing posts a quit with code 0 instead of tearing anything down here; the loop that reads
    // the events ends the program.
    case EventKind::Close:
        m_events.postQuit(0);
        break;
    case EventKind::Paint:
        paint();
        break;
    case EventKind::DisplayChange:
        displayChange();
        break;
    case EventKind::KeyDown:
    case EventKind::KeyUp:
        // Keys the table does not know give index 0 and are dropped.
        if (int index = keyIndexOf(event.virtualKey))
            keyEdge(index, event.kind == EventKind::KeyDown);
        break;
    case EventKind::Char:
        pf::TextInput::onCharacter(static_cast<unsigned>(event.character));
        break;
    case EventKind::SysKeyDown:
        sysKeyDown(event.virtualKey);
        break;
    case EventKind::SysKeyUp:
        sysKeyUp(event.virtualKey);
        break;
    case EventKind::MouseMove:
        pointer(event.x, event.y);
        break;
    case EventKind::MouseDown:
    case EventKind::MouseUp:
    {
        const bool down = event.kind == EventKind::MouseDown;
        // Buttons other than these three are ignored.
        if (event.button == platform::MouseButton::Left)
            keyEdge(App::KEY_LBUTTON, down);
        else if (event.button == platform::MouseButton::Middle)
            keyEdge(App::KEY_MBUTTON, down);
        else if (event.button == platform::MouseButton::Right)
            keyEdge(App::KEY_RBUTTON, down);
        break;
    }
    case EventKind::MouseWheel:
        // The integer division truncates: a delta of 240 gives 2, -120 gives -1, and 60 gives 0,
        // which is still passed on.
        if (App* app = App::getInstance())
            app->mouseWheel(event.wheelDelta / 120);
        break;
    case EventKind::Touch:
        touch(event);
        break;
    case EventKind::MouseLeave:
        mouseLeave();
        break;
    case EventKind::RaiseRequest:
        raise();
        break;
    default:
        break;
    }
}

void WindowProcedure::retitle(int width, int height)
{
    if (!m_state.window)
        return;
    // snprintf cuts a long name so that the title fits the 512 bytes.
    char title[512];
    std::snprintf(title, sizeof(title), "%s (%dx%d)", appConfig().name.c_str(), width, height);
    m_state.window->setTitle(title);
}

// Only changes of the held flag reach the application. Repeated KeyDown events while a key is
// held, or an up without a down, call nothing. For example down, down, up gives one keyDown and
// one keyUp. The held flag is stored either way.
void WindowProcedure::keyEdge(int index, bool down)
{
    App* app = App::getInstance();
    if (!app)
        return;
    const bool held = app->isKeyHeld(index);
    if (down && !held)
        app->keyDown(index);
    else if (!down && held)
        app->keyUp(index);
    app->setKeyHeld(index, down);
}

void WindowProcedure::move()
{
    // The window may now lie on another display, so the device takes that display's size.
    if (m_state.failed || !m_state.device || !m_state.window)
        return;
    const platform::Rect display = m_state.window->displayBounds();
    m_state.device->setDesktopSize(display.width, display.height);
}

void WindowProcedure::size(int width, int height)
{
    // A minimised window reports 0 by 0: the device keeps its size.
    if (!m_state.device || m_state.failed || width <= 0 || height <= 0)
        return;
    // After resizing, a zero-time update tagged UPDATE_RESIZE lets the application redraw at the
    // new size. The title then shows the size, for example "Game (1024x768)".
    m_state.device->setSize(width, height);
    if (App* app = App::getInstance())
    {
        app->resolutionChanged();
        app->update(0.0f, m_state.device, App::UPDATE_RESIZE);
    }
    retitle(width, height);
}

// While active the next frame draws anyway. While inactive no frames run, and
// a desktop without a compositing manager keeps whatever covered the window
// inside it: the last state is drawn again, the application's time standing
// still (the scene stays paused).
void WindowProcedure::paint()
{
    // A device that is not ready yet has nothing to redraw.
    if (m_state.active || m_state.failed || !m_state.device || !m_state.device->isReady())
        return;
    if (App* app = App::getInstance())
        app->update(0.0f, m_state.device, App::UPDATE_RESIZE);
}

void WindowProcedure::activation(bool active)
{
    // Repeated reports of the same state are dropped, so the application sees each change once.
    if (active == m_state.active)
        return;
    m_state.active = active;
    // The title is cut to 255 characters for the log line.
    const std::string title = m_state.window ? m_state.window->title().substr(0, 255) : std::string();
    lang::debugPrint("framework: Window \"%s\" %s\n", title.c_str(), active ? "activated" : "deactivated");
    if (!m_state.failed)
    {
        platform::Window* window = m_state.window;
        if (m_state.fullscreen && window)
        {
            if (active)
            {
                // On return to fullscreen the window is restored. It is refitted only if the
                // display changed while inactive, and the cursor is confined to the monitor
                // rectangle again.
                window->restore();
                if (m_state.displayChangePending)
                {
                    window->refitFullscreen();
                    m_state.monitorRect = window->displayBounds();
                }
                window->clipCursor(m_state.monitorRect);
            }
            else
            {
                // Leaving fullscreen activity minimises the window and frees the cursor for other
                // programs.
                window->minimize();
                window->releaseCursorClip();
            }
        }
        if (App* app = App::getInstance())
        {
            app->activate(active);
            app->setAudioActive(active);
        }
    }
    // The pending flag is cleared on every real change of activation, whether or not it was
    // applied.
    m_state.displayChangePending = false;
}

void WindowProcedure::displayChange()
{
    if (!m_state.fullscreen)
        return;
    // A change that cannot be applied now (inactive, failed, or no device or window) is deferred.
    // activation() then refits the window when the window becomes active again.
    if (m_state.active && m_state.device && !m_state.failed && m_state.window)
    {
        m_state.window->refitFullscreen();
        m_state.monitorRect = m_state.window->displayBounds();
        m_state.window->clipCursor(m_state.monitorRect);
    }
    else
    {
        m_state.displayChangePending = true;
    }
}

void WindowProcedure::sysKeyDown(int virtualKey)
{
    switch (virtualKey)
    {
    case platform::VK_RETURN:
        // Return as a system key toggles fullscreen.
        switchFullscreen(m_state, !m_state.fullscreen);
        break;
    case platform::VK_MENU:
        // Alt goes down through keyEdge; its release comes through sysKeyUp, which looks it up in
        // the key table.
        keyEdge(App::KEY_ALT, true);
        break;
    case VK_F4:
        m_events.postQuit(0);
        break;
    default:
        break;
    }
}

void WindowProcedure::sysKeyUp(int virtualKey)
{
    // Any held key released while Alt is down (Control and Alt among them)
    // gets its keyUp, so that none stays held.
    if (int index = keyIndexOf(virtualKey))
        keyEdge(index, false);
}

void WindowProcedure::pointer(int x, int y)
{
    // Motion shows the pointer is inside again; mouseLeave sets the flag.
    m_state.retrackMouse = false;
    // The pointer over the client area shows the current cursor, or none in capture mode.
    if (m_state.active)
        m_state.showCursor();
    // In capture mode positions are measured from the client centre. For example, in an 800x600
    // client the point (410, 290) becomes (10, -10).
    if (m_state.mouseCaptureMode && m_state.window)
    {
        const platform::Rect client = m_state.window->clientRect();
        x -= client.width / 2;
        y -= client.height / 2;
    }
    // Orientation is applied after centring, and only for renderers that turnsPointer accepts.
    if (m_state.device && turnsPointer(*m_state.device))
        orientPoint(*m_state.device, x, y);
    if (App* app = App::getInstance())
        app->mouseMove(x, y);
}

void WindowProcedure::touch(const Event& event)
{
    App* app = App::getInstance();
    if (!app)
        return;
    // At most MAX_TOUCHES points are read, however many the event claims. Unlike pointer(), each
    // point is oriented whenever a device exists.
    for (int i = 0; i < event.touchCount && i < Event::MAX_TOUCHES; ++i)
    {
        const platform::TouchInput& input = event.touches[static_cast<size_t>(i)];
        App::TouchPoint point;
        point.id = input.id;
        int x = input.x;
        int y = input.y;
        if (m_state.device)
            orientPoint(*m_state.device, x, y);
        point.x = x;
        point.y = y;
        // The flags are tested in the order down, move, up; a point with none of them is ignored.
        if (input.flags & platform::TOUCH_DOWN)
            app->touchDown(point);
        else if (input.flags & platform::TOUCH_MOVE)
            app->touchMove(point);
        else if (input.flags & platform::TOUCH_UP)
            app->touchUp(point);
    }
}

void WindowProcedure::mouseLeave()
{
    // A button released outside the window never reports its release.
    if (App* app = App::getInstance())
    {
        for (int index : {App::KEY_LBUTTON, App::KEY_MBUTTON, App::KEY_RBUTTON})
        {
            // Clearing the held flag makes a later MouseUp for the same button a no-op in keyEdge,
            // so keyUp is not sent twice.
            if (app->isKeyHeld(index))
            {
                app->keyUp(index);
                app->setKeyHeld(index, false);
            }
        }
    }
    m_state.retrackMouse = true;
}

void WindowProcedure::raise()
{
    // This is reached from a RaiseRequest, which a later copy of the program posts through the
    // single-instance lock.
    if (!m_state.window)
        return;
    lang::debugPrint("framework: Window \"%s\" brought to the front\n", m_state.window->title().c_str());
    // The window is restored before it is activated, so a minimised window comes back into view.
    m_state.window->restore();
    m_state.window->activate();
}

} // namespace framework
