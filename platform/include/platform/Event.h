// One input or window event, with the meaning the Windows messages have:
// keys as virtual-key codes, typed characters as code points, wheel turns in
// units of 120 per notch, touches in client pixels. The SDL adapter fills it;
// tests fill it directly.
#ifndef PLATFORM_EVENT_H
#define PLATFORM_EVENT_H

#include <array>
#include <cstdint>

namespace platform
{

enum class EventKind
{
    None,
    KeyDown,    // virtualKey, repeat
    KeyUp,      // virtualKey
    SysKeyDown, // a key pressed with Alt held, Alt itself, or F10
    SysKeyUp,
    Char,          // character
    MouseMove,     // x, y in client pixels
    MouseDown,     // button, x, y
    MouseUp,       // button, x, y
    MouseWheel,    // wheelDelta, x, y
    MouseLeave,    // the pointer left the client area
    Touch,         // touchCount entries of touches
    Size,          // width, height of the client area; 0 by 0 when minimised
    Move,          // x, y of the client area on the screen
    Activate,      // active
    Close,         // the user asked to close the window
    Paint,         // the window was uncovered: its picture must be drawn again
    DisplayChange, // a display was added, removed or changed
    RaiseRequest,  // another copy of the program asked this one to come forward
    Quit,          // quitCode; the last event a loop takes
};

enum class MouseButton
{
    None,
    Left,
    Middle,
    Right,
    X1,
    X2
};

// Touch input flags, as the Windows touch records have them.
enum TouchFlags : unsigned
{
    TOUCH_MOVE = 0x1,
    TOUCH_DOWN = 0x2,
    TOUCH_UP = 0x4,
};

struct TouchInput
{
    std::int32_t id = 0;
    int x = 0;
    int y = 0;
    unsigned flags = 0;
};

struct Event
{
    static constexpr int MAX_TOUCHES = 10;

    EventKind kind = EventKind::None;
    int virtualKey = 0;
    bool repeat = false;
    char32_t character = 0;
    MouseButton button = MouseButton::None;
    int x = 0;
    int y = 0;
    int wheelDelta = 0;
    int touchCount = 0;
    std::array<TouchInput, MAX_TOUCHES> touches{};
    int width = 0;
    int height = 0;
    bool active = false;
    int quitCode = 0;
};

} // namespace platform

#endif
