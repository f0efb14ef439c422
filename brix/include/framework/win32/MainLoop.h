// The main loop: while the window is active, events are taken as they come
// and a frame runs whenever none is waiting, held to the frame cap; while it
// is inactive the loop blocks until an event arrives and runs no frames. The
// first frame after a resize, an activation change, a display change or a
// full-screen switch is timed from the end of that event, not from the frame
// before it.
#ifndef FRAMEWORK_MAINLOOP_H
#define FRAMEWORK_MAINLOOP_H

namespace platform
{
class EventSource;
struct Event;
} // namespace platform

namespace framework
{

struct FrameworkState;
class WindowProcedure;

class MainLoop
{
public:
    // framerate is the cap in frames per second; 0 or less runs uncapped.
    MainLoop(FrameworkState& state, platform::EventSource& events, WindowProcedure& procedure, int framerate);

    // Runs until a quit event is taken; returns its code.
    int run();

    // One frame of dt seconds: the mouse capture, then, when the device is
    // ready, the frame clock and the application's update (dt clamped to
    // 0 .. 0.1 s), and the quit request turned into a quit event.
    void frameStep(float dt);

private:
    FrameworkState& m_state;
    platform::EventSource& m_events;
    WindowProcedure& m_procedure;
    int m_framerate;

    // Hands the event to the window procedure; moves frameClock (the start of
    // the next frame's time) on by the time the handling took when the event
    // changes the window.
    void dispatch(const platform::Event& event, long long& frameClock);
    void capFrame(long long frameStart);
};

} // namespace framework

#endif
