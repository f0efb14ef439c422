// The event source on SDL2: turns SDL events into the Windows-meaning event
// records (keys as virtual-key codes, typed text as code points with
// backspace, tab, enter and escape made from their keys, mouse, wheel in
// units of 120, fingers in client pixels, size, focus, leave and close).
#ifndef PLATFORM_SDLEVENTADAPTER_H
#define PLATFORM_SDLEVENTADAPTER_H

#include <platform/EventSource.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// SDL's own types, so that users of the adapter need not see SDL's headers.
union SDL_Event;
struct SDL_Keysym;
struct SDL_KeyboardEvent;

namespace platform
{

class SdlEventAdapter : public EventSource
{
public:
    // Starts SDL's event subsystem (a window is not needed for that).
    SdlEventAdapter();
    ~SdlEventAdapter() override;

    bool poll(Event& event) override;
    bool wait(Event& event) override;
    bool waitFor(Event& event, int timeoutMs) override;
    void postQuit(int code) override;
    void post(const Event& event) override;

    // Appends the events one SDL event stands for (none, one, or a key and
    // the character it types, or one per code point of a text).
    void translate(const SDL_Event& sdl, std::vector<Event>& out);
    // The virtual-key code of a key, 0 for keys that have none.
    static int virtualKeyOf(const SDL_Keysym& key);
    // Client size that finger positions scale to when the event names no
    // window SDL knows (fingers come in fractions of the window).
    void setTouchArea(int width, int height);

    // Whether an Alt key just pressed (an SDL scancode) in a window (an SDL
    // window id) is the layout's AltGr. By default the window's X server is
    // asked; tests that make their own events say it themselves.
    using AltGrProbe = std::function<bool(std::uint32_t windowId, int scancode)>;
    void setAltGrProbe(AltGrProbe probe);

private:
    bool takeQueued(Event& event);
    void pump(const SDL_Event& sdl);
    void takePosted(std::vector<Event>& out);
    void translateKeyboard(const SDL_KeyboardEvent& sdl, std::vector<Event>& out);

    std::deque<Event> m_queued;
    std::vector<Event> m_scratch;
    bool m_quitPosted = false;
    int m_quitCode = 0;
    std::uint32_t m_wakeEvent = 0;
    int m_touchWidth = 0;
    int m_touchHeight = 0;
    AltGrProbe m_altGrProbe;
    // The scancode of the Alt key held as AltGr; 0 (SDL's unknown) when none is.
    int m_altGrKey = 0;

    // Events posted from other threads, moved into the queue when the wake
    // event they sent reaches the main thread.
    std::mutex m_postedLock;
    std::deque<Event> m_posted;
};

} // namespace platform

#endif
