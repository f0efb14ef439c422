// The OS interface on the real window (run under Xvfb): the full-screen switch
// must leave the window on the display with the pointer confined to all of
// it, and give the windowed rectangle back with the pointer free.
#include <gtest/gtest.h>

#include "support/SdlVideo.h"

#include <framework/win32/FrameworkState.h>
#include <framework/win32/OSWin32.h>
#include <platform/MonotonicClock.h>
#include <platform/SdlWindow.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

using platform::Rect;

namespace
{

using test::eventually;

std::string text(const Rect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// The confinement in screen coordinates; empty when the pointer is free.
Rect confinement(platform::SdlWindow& window)
{
    const SDL_Rect* r = SDL_GetWindowMouseRect(window.sdlWindow());
    if (!r)
        return Rect{};
    const Rect client = window.clientRect();
    return Rect{client.x + r->x, client.y + r->y, r->w, r->h};
}

} // namespace

TEST(OSWin32Window, FullScreenAndBackOnTheRealWindow)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display; run under xvfb-run";
    // The display connection is held for the whole test.
    struct Video
    {
        bool started = false;
        ~Video()
        {
            if (started)
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    } video;
    video.started = test::startVideo();
    if (!video.started)
        GTEST_SKIP() << "the X display cannot be opened (" << SDL_GetError() << "); run under xvfb-run";
    platform::WindowSettings settings;
    settings.x = 30;
    settings.y = 40;
    settings.width = 320;
    settings.height = 240;
    platform::SdlWindow window(settings);
    framework::FrameworkState state;
    state.window = &window;
    framework::OSWin32 os(state);

    os.setWindowSize(400, 300);
    ASSERT_TRUE(eventually([&] { return window.clientRect().width == 400; })) << text(window.clientRect());
    const Rect windowed = window.clientRect();
    EXPECT_EQ(300, windowed.height);
    EXPECT_EQ(30, windowed.x);
    EXPECT_EQ(40, windowed.y);

    const Rect display = window.displayBounds();
    os.setFullscreen(true);
    EXPECT_TRUE(os.isFullscreen());
    EXPECT_EQ(display, state.monitorRect);
    EXPECT_TRUE(eventually([&] { return window.clientRect() == display; })) << text(window.clientRect());
    EXPECT_TRUE(window.isCursorClipped());
    EXPECT_TRUE(eventually([&] { return confinement(window) == display; })) << text(confinement(window));

    os.setFullscreen(false);
    EXPECT_FALSE(os.isFullscreen());
    EXPECT_FALSE(window.isCursorClipped());
    EXPECT_EQ(nullptr, SDL_GetWindowMouseRect(window.sdlWindow()));
    EXPECT_TRUE(eventually([&] { return window.clientRect() == windowed; })) << text(window.clientRect());
}
