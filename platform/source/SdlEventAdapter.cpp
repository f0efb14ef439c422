// The event source on SDL2 and the translation of SDL events into event
// records with the Windows meanings.
#include <platform/SdlEventAdapter.h>

#include <platform/VirtualKey.h>

#include "X11Display.h"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform
{

namespace
{

// Returns an event of the given kind with every other field as Event's default construction leaves
// it, so callers set only what the kind uses.
Event makeEvent(EventKind kind)
{
    Event e;
    e.kind = kind;
    return e;
}

// Buttons beyond X2 give None, which translateMouse then drops.
MouseButton buttonOf(Uint8 button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return MouseButton::Left;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::Middle;
    case SDL_BUTTON_RIGHT:
        return MouseButton::Right;
    case SDL_BUTTON_X1:
        return MouseButton::X1;
    case SDL_BUTTON_X2:
        return MouseButton::X2;
    default:
        return MouseButton::None;
    }
}

// Decodes one UTF-8 sequence at text[i]; malformed bytes are skipped.
bool nextCodePoint(const char* text, std::size_t& i, char32_t& cp)
{
    // Bytes are read as unsigned so the lead-byte tests compare values of 0x80 and up correctly.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // Stops at the terminating zero; a zero met inside a sequence fails the continuation test, so
    // decoding never steps past the terminator.
    while (byte(i) != 0)
    {
        unsigned char b = byte(i);
        // The lead byte gives the length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a stray
        // continuation byte or 0xF8 and above gives 0 and is skipped. E.g. 0xC3 >> 5 is 6, so
        // length 2.
        int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (length == 0)
        {
            ++i;
            continue;
        }
        // Starts from the lead byte's payload bits; e.g. 0xC3 0xA9 gives (0x03 << 6) | 0x29 =
        // 0xE9.
        char32_t value = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k < length; ++k)
        {
            unsigned char c = byte(i + k);
            if ((c & 0xC0) != 0x80)
            {
                ok = false;
                break;
            }
            value = (value << 6) | (c & 0x3F);
        }
        // Overlong forms are refused: a two-byte sequence must reach 0x80, so 0xC0 0x80 (value 0)
        // is skipped.
        static const char32_t MINIMUM[] = {0, 0, 0x80, 0x800, 0x10000};
        // Values past U+10FFFF and surrogate halves are refused too. A bad sequence advances only
        // one byte, so the bytes after its lead are tried again as leads.
        if (!ok || value < MINIMUM[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        {
            ++i;
            continue;
        }
        i += length;
        cp = value;
        return true;
    }
    // Reaching the terminator returns false with cp unchanged.
    return false;
}

// Windows reports keys pressed with Alt (but not with Ctrl, which makes
// AltGr combinations ordinary keys), Alt itself and F10 as system keys.
bool isSystemKey(const SDL_Keysym& key, std::uint16_t mod)
{
    if (key.scancode == SDL_SCANCODE_F10)
    {
        return true;
    }
    // isAlt counts the Alt key itself whether or not the modifier state already includes it.
    bool isAlt = key.scancode == SDL_SCANCODE_LALT || key.scancode == SDL_SCANCODE_RALT;
    bool altHeld = (mod & KMOD_ALT) != 0;
    bool ctrlHeld = (mod & KMOD_CTRL) != 0;
    // Ctrl held clears the system flag, so Ctrl+Alt+key and keys pressed under AltGr (whose mod
    // gains KMOD_LCTRL in translateKeyboard) come out as ordinary keys.
    return (isAlt || altHeld) && !ctrlHeld;
}

// The characters Windows types for keys that SDL's text input leaves out.
char32_t controlCharacterOf(const SDL_Keysym& key, std::uint16_t mod)
{
    bool ctrl = (mod & KMOD_CTRL) != 0;
    switch (key.scancode)
    {
    case SDL_SCANCODE_BACKSPACE:
        // Ctrl+Backspace types DEL (0x7F), plain Backspace BS (0x08).
        return ctrl ? 0x7F : 0x08;
    case SDL_SCANCODE_TAB:
        // Ctrl+Tab types nothing, since zero means no character.
        return ctrl ? 0 : 0x09;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        // Ctrl+Enter types a line feed, plain Enter a carriage return.
        return ctrl ? 0x0A : 0x0D;
    case SDL_SCANCODE_ESCAPE:
        // Escape types ESC whatever modifiers are held.
        return 0x1B;
    default:
        return 0;
    }
}

// A key press or release, followed by the character Windows types for the
// keys that SDL's text input leaves out; mod is the modifiers Windows would
// see held.
void translateKey(const SDL_KeyboardEvent& sdl, std::uint16_t mod, std::vector<Event>& out)
{
    const SDL_Keysym& key = sdl.keysym;
    bool down = sdl.type == SDL_KEYDOWN;
    bool system = isSystemKey(key, mod);
    Event e = makeEvent(system ? (down ? EventKind::SysKeyDown : EventKind::SysKeyUp)
                               : (down ? EventKind::KeyDown : EventKind::KeyUp));
    e.virtualKey = SdlEventAdapter::virtualKeyOf(key);
    // Only presses can repeat; a release never counts as one.
    e.repeat = down && sdl.repeat != 0;
    out.push_back(e);
    // System keys type nothing, so Alt+Backspace yields only the key event.
    if (down && !system)
    {
        char32_t c = controlCharacterOf(key, mod);
        if (c != 0)
        {
            Event ch = makeEvent(EventKind::Char);
            ch.character = c;
            out.push_back(ch);
        }
    }
}

// AltGr as Windows reports it: a Control and an Alt key, both ordinary keys.
void translateAltGr(bool down, bool repeat, std::vector<Event>& out)
{
    // Control goes out before Alt on both press and release; e.g. a release gives KeyUp
    // VK_CONTROL, then KeyUp VK_MENU.
    for (int virtualKey : {VK_CONTROL, VK_MENU})
    {
        Event e = makeEvent(down ? EventKind::KeyDown : EventKind::KeyUp);
        e.virtualKey = virtualKey;
        e.repeat = repeat;
        out.push_back(e);
    }
}

// Typed text, one character per code point. What the layout typed is text
// whatever keys were held for it: X11 sends no text for Ctrl combinations,
// and AltGr is how most layouts type '@', '{' or '\\'.
void translateText(const SDL_TextInputEvent& text, std::vector<Event>& out)
{
    std::size_t i = 0;
    char32_t cp = 0;
    // i stays inside the fixed array, and each code point becomes its own Char event, e.g. two for
    // the text "é@".
    while (i < sizeof(text.text) && nextCodePoint(text.text, i, cp))
    {
        Event ch = makeEvent(EventKind::Char);
        ch.character = cp;
        out.push_back(ch);
    }
}

// Motion, buttons and the wheel.
void translateMouse(const SDL_Event& sdl, std::vector<Event>& out)
{
    if (sdl.type == SDL_MOUSEMOTION)
    {
        Event e = makeEvent(EventKind::MouseMove);
        e.x = sdl.motion.x;
        e.y = sdl.motion.y;
        out.push_back(e);
    }
    else if (sdl.type == SDL_MOUSEWHEEL)
    {
        // Smooth wheels report fractions of a notch; a notch is 120.
        float notches = sdl.wheel.preciseY != 0.0f ? sdl.wheel.preciseY : static_cast<float>(sdl.wheel.y);
        // Rounds to the nearest unit: 0.5 notch gives 60 and -1 gives -120; lround rounds halves
        // away from zero.
        long delta = std::lround(static_cast<double>(notches) * 120.0);
        // A flipped wheel is negated so the delta keeps the unflipped sense.
        if (sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        {
            delta = -delta;
        }
        // Movements that round to zero, under 1/240 of a notch, send nothing.
        if (delta != 0)
        {
            Event e = makeEvent(EventKind::MouseWheel);
            e.wheelDelta = static_cast<int>(delta);
            e.x = sdl.wheel.mouseX;
            e.y = sdl.wheel.mouseY;
            out.push_back(e);
        }
    }
    else
    {
        // Only button events reach this branch, since translate routes just the four mouse types
        // here.
        Event e = makeEvent(sdl.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp);
        e.button = buttonOf(sdl.button.button);
        e.x = sdl.button.x;
        e.y = sdl.button.y;
        // Unknown buttons are dropped rather than sent as None.
        if (e.button != MouseButton::None)
        {
            out.push_back(e);
        }
    }
}

// A finger, in client pixels of its window, or of the given size when the
// event names no window SDL knows.
void translateTouch(const SDL_TouchFingerEvent& finger, int width, int height, std::vector<Event>& out)
{
    // The window's current size replaces the stored touch area whenever the window exists.
    if (SDL_Window* window = SDL_GetWindowFromID(finger.windowID))
    {
        SDL_GetWindowSize(window, &width, &height);
    }
    Event e = makeEvent(EventKind::Touch);
    // Each finger event carries a single touch.
    e.touchCount = 1;
    TouchInput& t = e.touches[0];
    // fingerId is cut down to 32 bits.
    t.id = static_cast<std::int32_t>(finger.fingerId);
    // SDL gives finger positions scaled to 0..1; multiplying by the size gives pixels, truncated,
    // e.g. x 0.25 on an 800-wide window gives 200.
    t.x = static_cast<int>(finger.x * static_cast<float>(width));
    t.y = static_cast<int>(finger.y * static_cast<float>(height));
    // Anything but down and up counts as motion.
    t.flags = finger.type == SDL_FINGERDOWN ? TOUCH_DOWN : finger.type == SDL_FINGERUP ? TOUCH_UP : TOUCH_MOVE;
    out.push_back(e);
}

// Size, position, focus, uncovering, the mouse leaving and the close button.
void translateWindow(const SDL_WindowEvent& w, std::vector<Event>& out)
{
    switch (w.event)
    {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    {
        Event e = makeEvent(EventKind::Size);
        e.width = w.data1;
        e.height = w.data2;
        out.push_back(e);
        break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
        out.push_back(makeEvent(EventKind::Size)); // 0 by 0, as a minimised window reports
        break;
    case SDL_WINDOWEVENT_RESTORED:
        // A restored window reports its current size, which the event itself doesn't carry; if the
        // window is gone nothing is sent.
        if (SDL_Window* window = SDL_GetWindowFromID(w.windowID))
        {
            Event e = makeEvent(EventKind::Size);
            SDL_GetWindowSize(window, &e.width, &e.height);
            out.push_back(e);
        }
        break;
    case SDL_WINDOWEVENT_MOVED:
    {
        Event e = makeEvent(EventKind::Move);
        e.x = w.data1;
        e.y = w.data2;
        out.push_back(e);
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
    {
        Event e = makeEvent(EventKind::Activate);
        e.active = w.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        out.push_back(e);
        break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
        out.push_back(makeEvent(EventKind::Paint));
        break;
    case SDL_WINDOWEVENT_LEAVE:
        out.push_back(makeEvent(EventKind::MouseLeave));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        out.push_back(makeEvent(EventKind::Close));
        break;
    default:
        break;
    }
}

} // namespace

// The default probe asks isLevelThreeShift about the event's window and key; setAltGrProbe can
// replace it.
SdlEventAdapter::SdlEventAdapter() :
    m_altGrProbe([](std::uint32_t windowId, int scancode)
                 { return isLevelThreeShift(SDL_GetWindowFromID(windowId), static_cast<SDL_Scancode>(scancode)); })
{
    // Only the event subsystem is started here, balanced by SDL_QuitSubSystem in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
    {
        throw std::runtime_error(std::string("Could not start the event queue: ") + SDL_GetError());
    }
    // One user event type is reserved for waking the loop when post is called; -1 means SDL has
    // none left.
    m_wakeEvent = SDL_RegisterEvents(1);
    if (m_wakeEvent == static_cast<Uint32>(-1))
    {
        // The subsystem is shut again before throwing, since the destructor won't run for a
        // constructor that fails.
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        throw std::runtime_error("Could not register the wake-up event");
    }
}

SdlEventAdapter::~SdlEventAdapter()
{
    // Pending wake events are removed before the subsystem is released, so none outlives this
    // adapter in SDL's queue.
    SDL_FlushEvent(m_wakeEvent);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool SdlEventAdapter::takeQueued(Event& event)
{
    if (m_queued.empty())
    {
        return false;
    }
    event = m_queued.front();
    m_queued.pop_front();
    return true;
}

void SdlEventAdapter::pump(const SDL_Event& sdl)
{
    // m_scratch is reused between pumps to keep its capacity; clearing it first keeps earlier
    // events from being queued twice.
    m_scratch.clear();
    translate(sdl, m_scratch);
    // One SDL event can become several (a key and its character, or both AltGr keys); all are
    // queued in order.
    m_queued.insert(m_queued.end(), m_scratch.begin(), m_scratch.end());
}

bool SdlEventAdapter::poll(Event& event)
{
    for (;;)
    {
        // Translated events come first, so everything an SDL event produced is drained before SDL
        // is asked again.
        if (takeQueued(event))
        {
            return true;
        }
        SDL_Event sdl;
        // An SDL event that translates to nothing just lets the loop fetch the next one.
        if (!SDL_PollEvent(&sdl))
        {
            break;
        }
        pump(sdl);
    }
    // As with a posted quit message: it comes when nothing else is waiting.
    if (m_quitPosted)
    {
        // The flag clears as the quit is delivered, so each postQuit gives one Quit event.
        m_quitPosted = false;
        event = makeEvent(EventKind::Quit);
        event.quitCode = m_quitCode;
        return true;
    }
    return false;
}

bool SdlEventAdapter::wait(Event& event)
{
    for (;;)
    {
        // poll runs first so queued events and a posted quit are never held up by the blocking
        // wait.
        if (poll(event))
        {
            return true;
        }
        SDL_Event sdl;
        // A failure of SDL's wait ends the wait with false.
        if (!SDL_WaitEvent(&sdl))
        {
            return false;
        }
        pump(sdl);
    }
}

bool SdlEventAdapter::waitFor(Event& event, int timeoutMs)
{
    // Negative timeouts count as zero, which gives a single poll.
    Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;)
    {
        if (poll(event))
        {
            return true;
        }
        Uint64 now = SDL_GetTicks64();
        // The deadline is checked after each poll, so a 100 ms wait that pumps an event
        // translating to nothing at 40 ms goes on waiting up to 60 ms more.
        if (now >= deadline)
        {
            return false;
        }
        SDL_Event sdl;
        // A timeout from SDL just loops back to the deadline check.
        if (SDL_WaitEventTimeout(&sdl, static_cast<int>(deadline - now)))
        {
            pump(sdl);
        }
    }
}

void SdlEventAdapter::postQuit(int code)
{
    // Only one quit is kept; a second call before delivery replaces the code.
    m_quitPosted = true;
    m_quitCode = code;
}

void SdlEventAdapter::post(const Event& event)
{
    {
        // The lock lets post run on a thread other than the one draining m_posted in takePosted.
        std::lock_guard<std::mutex> lock(m_postedLock);
        m_posted.push_back(event);
    }
    SDL_Event wake;
    SDL_zero(wake);
    // The wake event carries nothing itself; it makes a waiting SDL call return and, when
    // translated, brings out the posted events.
    wake.type = m_wakeEvent;
    // When the queue is full the event still goes out with the next wake.
    SDL_PushEvent(&wake);
}

void SdlEventAdapter::setTouchArea(int width, int height)
{
    // This size is used for fingers whose window SDL cannot find.
    m_touchWidth = width;
    m_touchHeight = height;
}

void SdlEventAdapter::takePosted(std::vector<Event>& out)
{
    std::lock_guard<std::mutex> lock(m_postedLock);
    // All posted events leave at once in the order posted, so one wake can carry several and any
    // later wakes find nothing.
    out.insert(out.end(), m_posted.begin(), m_posted.end());
    m_posted.clear();
}

void SdlEventAdapter::translate(const SDL_Event& sdl, std::vector<Event>& out)
{
    // m_wakeEvent is only known at run time, so it is tested before the switch rather than as a
    // case.
    if (sdl.type == m_wakeEvent)
    {
        takePosted(out);
        return;
    }
    switch (sdl.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKeyboard(sdl.key, out);
        break;
    case SDL_TEXTINPUT:
        translateText(sdl.text, out);
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        translateMouse(sdl, out);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        translateTouch(sdl.tfinger, m_touchWidth, m_touchHeight, out);
        break;
    case SDL_WINDOWEVENT:
        translateWindow(sdl.window, out);
        break;
    // Every display event, whatever its kind, becomes one DisplayChange.
    case SDL_DISPLAYEVENT:
        out.push_back(makeEvent(EventKind::DisplayChange));
        break;
    case SDL_QUIT:
        // Only a signal sends this (closing the window is a Close event):
        // end the loop in order, as a quit request would.
        out.push_back(makeEvent(EventKind::Quit));
        break;
    default:
        break;
    }
}

void SdlEventAdapter::setAltGrProbe(AltGrProbe probe)
{
    m_altGrProbe = std::move(probe);
}

// X11 reports AltGr as right Alt without Control, where Windows reports a
// Control and an Alt and treats the keys pressed meanwhile as Ctrl+Alt
// combinations: ordinary keys, so that they reach the application.
void SdlEventAdapter::translateKeyboard(const SDL_KeyboardEvent& sdl, std::vector<Event>& out)
{
    const SDL_Scancode scancode = sdl.keysym.scancode;
    const bool down = sdl.type == SDL_KEYDOWN;
    const bool isAlt = scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT;
    // AltGr is recognised only on an Alt press while no AltGr key is held, and only if a probe is
    // set and answers yes; that key is then remembered until its release.
    if (isAlt && down && m_altGrKey == SDL_SCANCODE_UNKNOWN && m_altGrProbe && m_altGrProbe(sdl.windowID, scancode))
    {
        m_altGrKey = scancode;
    }
    if (isAlt && scancode == m_altGrKey)
    {
        // Repeats of the held AltGr key repeat both the Control and the Alt.
        translateAltGr(down, down && sdl.repeat != 0, out);
        if (!down)
        {
            // The release forgets the key, so the next Alt press is probed again.
            m_altGrKey = SDL_SCANCODE_UNKNOWN;
        }
        return;
    }
    std::uint16_t mod = sdl.keysym.mod;
    if (m_altGrKey != SDL_SCANCODE_UNKNOWN)
    {
        // While AltGr is held other keys see Control as held, e.g. AltGr+Backspace becomes an
        // ordinary KeyDown followed by the character 0x7F, as Ctrl+Backspace would.
        mod |= KMOD_LCTRL;
    }
    translateKey(sdl, mod, out);
}

int SdlEventAdapter::virtualKeyOf(const SDL_Keysym& key)
{
    // Letters follow the layout, as Windows' letter keys do; on layouts
    // without Latin letters the key's position decides.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z)
    {
        // The key that types 'a' gives VK_A wherever it sits on the keyboard.
        return VK_A + (key.sym - SDLK_a);
    }
    SDL_Scancode sc = key.scancode;
    // Scancodes A..Z are physical positions, used when sym is not a Latin letter.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    {
        return VK_A + (sc - SDL_SCANCODE_A);
    }
    // The digit row gives digits on every layout.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    {
        // SDL orders the digit-row scancodes 1..9 then 0, while VK_0..VK_9 run 0..9, hence the +1
        // and the separate case for 0; e.g. scancode 3 gives VK_0 + 3.
        return VK_0 + 1 + (sc - SDL_SCANCODE_1);
    }
    if (sc == SDL_SCANCODE_0)
    {
        return VK_0;
    }
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    {
        return VK_F1 + (sc - SDL_SCANCODE_F1);
    }
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24)
    {
        // F13..F24 carry on after F12: F13 gives VK_F1 + 12.
        return VK_F1 + 12 + (sc - SDL_SCANCODE_F13);
    }
    // Keypad digits without Num Lock are the navigation keys they are labelled with.
    if ((sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) || sc == SDL_SCANCODE_KP_PERIOD)
    {
        bool numLock = (key.mod & KMOD_NUM) != 0;
        // SDL's keypad scancodes run 1..9 then 0, so both tables are indexed from KP_1; e.g. KP_7
        // is index 6, giving VK_NUMPAD7 with Num Lock and VK_HOME without.
        static const int DIGITS[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
        static const int NAVIGATION[] = {VK_END,   VK_DOWN, VK_NEXT, VK_LEFT,  VK_CLEAR,
                                         VK_RIGHT, VK_HOME, VK_UP,   VK_PRIOR, VK_INSERT};
        if (sc == SDL_SCANCODE_KP_PERIOD)
        {
            return numLock ? VK_DECIMAL : VK_DELETE;
        }
        int i = sc - SDL_SCANCODE_KP_1;
        return numLock ? VK_NUMPAD0 + DIGITS[i] : NAVIGATION[i];
    }
    switch (sc)
    {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return VK_MENU;
    case SDL_SCANCODE_LGUI:
        return VK_LWIN;
    case SDL_SCANCODE_RGUI:
        return VK_RWIN;
    case SDL_SCANCODE_APPLICATION:
        return VK_APPS;
    case SDL_SCANCODE_CAPSLOCK:
        return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK:
        return VK_SCROLL;
    case SDL_SCANCODE_PAUSE:
        return VK_PAUSE;
    case SDL_SCANCODE_INSERT:
        return VK_INSERT;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_PAGEUP:
        return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN:
        return VK_NEXT;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_HELP:
        return VK_HELP;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE:
        return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS:
        return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS:
        return VK_ADD;
    case SDL_SCANCODE_MINUS:
        return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS:
        return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET:
        return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET:
        return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH:
    // The non-US hash key shares the backslash key's code.
    case SDL_SCANCODE_NONUSHASH:
        return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON:
        return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE:
        return VK_OEM_7;
    case SDL_SCANCODE_GRAVE:
        return VK_OEM_3;
    case SDL_SCANCODE_COMMA:
        return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD:
        return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
        return VK_OEM_2;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return VK_OEM_102;
    default:
        // Keys not listed give VK_NONE.
        return VK_NONE;
    }
}

} // namespace platform
