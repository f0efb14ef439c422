// The main loop and the frame step.
#include <framework/win32/MainLoop.h>

#include <framework/App.h>
#include <framework/win32/FrameworkState.h>
#include <framework/win32/WindowProcedure.h>
#include <gr/Context.h>
#include <lang/currentTime.h>
#include <platform/Clock.h>
#include <platform/Event.h>
#include <platform/EventSource.h>
#include <platform/Window.h>

namespace framework
{

namespace
{

const float MAX_FRAME_STEP = 0.1f;

// Events whose handling may wait a long while for the window manager (a
// resize, an activation change, a display change, a full-screen switch by
// Alt+Enter): the world must not make up that wait in one long step right
// after the picture has changed. Only the handling's own time is left out;
// the frames keep their steps otherwise, so the frame cap still holds.
bool waitsForTheWindow(const platform::Event& event, bool fullscreenBefore, bool fullscreenAfter)
{
    switch (event.kind)
    {
    case platform::EventKind::Size:
    case platform::EventKind::Activate:
    case platform::EventKind::DisplayChange:
        return true;
    default:
        return fullscreenBefore != fullscreenAfter;
    }
}

} // namespace

MainLoop::MainLoop(FrameworkState& state, platform::EventSource& events, WindowProcedure& procedure, int framerate) :
    m_state(state), m_events(events), m_procedure(procedure), m_framerate(framerate)
{
}

int MainLoop::run()
{
    long long last = lang::currentTimeMicros();
    platform::Event event;
    for (;;)
    {
        if (m_state.active)
        {
            if (m_events.poll(event))
            {
                if (event.kind == platform::EventKind::Quit)
                    return event.quitCode;
                dispatch(event, last);
                continue;
            }
            const long long now = lang::currentTimeMicros();
            const float dt = static_cast<float>(now - last) * 0.000001f;
            last = now;
            frameStep(dt);
            capFrame(now);
        }
        else if (m_events.wait(event))
        {
            if (event.kind == platform::EventKind::Quit)
                return event.quitCode;
            dispatch(event, last);
        }
        else
        {
            // Waiting failed: try again a little later rather than spin.
            platform::Clock::current().sleepMillis(1);
        }
    }
}

void MainLoop::dispatch(const platform::Event& event, long long& frameClock)
{
    const bool fullscreen = m_state.fullscreen;
    const long long before = lang::currentTimeMicros();
    m_procedure.dispatch(event);
    if (waitsForTheWindow(event, fullscreen, m_state.fullscreen))
        frameClock += lang::currentTimeMicros() - before;
}

void MainLoop::capFrame(long long frameStart)
{
    if (m_framerate <= 0)
        return;
    // From the start of the frame, so a long frame is followed by no sleep.
    const long long budget = 1000000 / m_framerate;
    while (lang::currentTimeMicros() - frameStart < budget)
        platform::Clock::current().sleepMillis(1);
}

void MainLoop::frameStep(float dt)
{
    App* app = App::getInstance();
    if (!app)
        return;
    gr::Context* device = m_state.device;
    platform::Window* window = m_state.window;
    const bool ready = device && device->isReady();
    if (m_state.mouseCaptureMode && window)
    {
        if (!ready || app->isQuitRequested())
        {
            window->captureMouse(false);
        }
        else
        {
            window->captureMouse(true);
            const platform::Rect client = window->clientRect();
            window->warpMouse(client.width / 2, client.height / 2);
        }
    }
    if (!ready)
        return;
    if (dt < 0.0f)
        dt = 0.0f;
    else if (dt > MAX_FRAME_STEP)
        dt = MAX_FRAME_STEP;
    device->setTime(device->getTime() + dt);
    app->update(dt, device, App::UPDATE_FRAME);
    if (app->isQuitRequested())
    {
        if (window)
            window->captureMouse(false);
        m_events.postQuit(0);
    }
}

} // namespace framework
