// Test helper shared by the test folders that open real windows (under Xvfb):
// starting SDL's video on the X display, and waiting for what the server
// applies a little later.
#ifndef TESTS_SUPPORT_SDLVIDEO_H
#define TESTS_SUPPORT_SDLVIDEO_H

#include <platform/MonotonicClock.h>

#include <SDL.h>

#include <cstdint>
#include <functional>

namespace test
{

// Starts SDL's video subsystem on the x11 driver (the windows driver in the
// Windows build, which has no other); false when the display cannot be
// opened. An X server started without -noreset resets whenever its
// last client leaves, and a connection made during the reset fails: a few
// tries ride out a reset that another test program caused, while a DISPLAY
// naming a server that is gone stays no display.
inline bool startVideo()
{
#ifdef _WIN32
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "windows");
#else
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
        platform::MonotonicClock::instance().sleepMillis(100);
    }
    return false;
}

// Pumps SDL's events until condition holds; false when it still does not
// after timeoutMs (window managers and servers apply geometry later).
inline bool eventually(const std::function<bool()>& condition, int timeoutMs = 3000)
{
    const std::int64_t deadline = platform::MonotonicClock::instance().millis() + timeoutMs;
    while (!condition())
    {
        if (platform::MonotonicClock::instance().millis() >= deadline)
            return false;
        SDL_PumpEvents();
        platform::MonotonicClock::instance().sleepMillis(10);
    }
    return true;
}

} // namespace test

#endif
