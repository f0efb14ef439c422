// The main window's procedure: turns window events into calls on the
// application and the device. Keys and mouse buttons become edge-triggered
// key indices, pointers are made relative to the client centre in capture
// mode and turned with the device, sizes resize the device and retitle the
// window, activation pauses and resumes the application (minimising and
// restoring a full-screen window), an uncovered inactive window is drawn
// again without time passing, Alt+Enter switches full screen, Alt+F4 and a
// close quit.
#ifndef FRAMEWORK_WINDOWPROCEDURE_H
#define FRAMEWORK_WINDOWPROCEDURE_H

namespace platform
{
class EventSource;
struct Event;
} // namespace platform

namespace framework
{

struct FrameworkState;

class WindowProcedure
{
public:
    // Both must outlive the procedure; quits are posted to events.
    WindowProcedure(FrameworkState& state, platform::EventSource& events);

    // One event. The application is the singleton of the moment; nothing is
    // called on a device or application that does not exist, and after a
    // caught failure moves, sizes, activations and display changes only keep
    // the flags.
    void dispatch(const platform::Event& event);

    // The title every size sets: "%s (%dx%d)" with the configured name.
    void retitle(int width, int height);

private:
    FrameworkState& m_state;
    platform::EventSource& m_events;

    void keyEdge(int index, bool down);
    void move();
    void size(int width, int height);
    void paint();
    void activation(bool active);
    void displayChange();
    void sysKeyDown(int virtualKey);
    void sysKeyUp(int virtualKey);
    void pointer(int x, int y);
    void touch(const platform::Event& event);
    void mouseLeave();
    void raise();
};

} // namespace framework

#endif
