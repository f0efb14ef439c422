// The host's window entries on the real window (run under Xvfb): the client
// size (from bad numbers too), full screen on and off, the mouse-capture
// mode, a pointer that does not move, and the clipboard's text.
#include "HostFixture.h"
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

namespace test
{
namespace
{

// The host runs on a real SDL window of 320 by 240 at 30, 40, through an OSWin32 built over the
// framework state that points at that window.
class GameLuaWindowTest : public HostTest
{
protected:
    bool videoStarted = false;
    std::unique_ptr<platform::SdlWindow> window;
    framework::FrameworkState state;
    std::unique_ptr<framework::OSWin32> windowOS;

    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display; run under xvfb-run";
        // This is recorded so that TearDown quits the video subsystem only if it was started.
        videoStarted = startVideo();
        if (!videoStarted)
            GTEST_SKIP() << "the X display cannot be opened (" << SDL_GetError() << ")";
        platform::WindowSettings settings;
        settings.x = 30;
        settings.y = 40;
        settings.width = 320;
        settings.height = 240;
        window.reset(new platform::SdlWindow(settings));
        state.window = window.get();
        windowOS.reset(new framework::OSWin32(state));
        HostTest::SetUp();
        start(windowOS.get());
    }

    // Teardown runs in reverse order of construction. The host goes first, then the OS wrapper,
    // and the state's window pointer is cleared before the window itself is destroyed.
    void TearDown() override
    {
        HostTest::TearDown();
        windowOS.reset();
        state.window = nullptr;
        window.reset();
        if (videoStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

TEST_F(GameLuaWindowTest, ResolutionAndFullScreen)
{
    // Fractional sizes are truncated to 400 by 300. The size is polled with `eventually` because
    // the window may not show it at once.
    eval("setResolution(400.7, 300.2)");
    EXPECT_TRUE(eventually([&] { return window->clientRect().width == 400 && window->clientRect().height == 300; }));
    const platform::Rect windowed = window->clientRect();

    EXPECT_EQ("false", eval("return tostring(isInFullScreenMode())"));
    eval("setFullScreenMode(true)");
    EXPECT_EQ("true", eval("return tostring(isInFullScreenMode())"));
    // In full screen the client area matches the display's bounds. Leaving full screen restores
    // the windowed rectangle measured before.
    const platform::Rect display = window->displayBounds();
    EXPECT_TRUE(eventually([&] { return window->clientRect() == display; }));

    eval("setFullScreenMode(false)");
    EXPECT_EQ("false", eval("return tostring(isInFullScreenMode())"));
    EXPECT_TRUE(eventually([&] { return window->clientRect() == windowed; }));
}

// Sizes a script gave as NaN, infinities or huge numbers: the window stays
// open and no larger than the display (the device's 800 x 600 here), so
// that its frames stay cheap; a side below 1 leaves the size as it is.
TEST_F(GameLuaWindowTest, ResolutionsFromBadNumbersLeaveAUsableWindow)
{
    const int displayWidth = device.getDesktopWidth();
    const int displayHeight = device.getDesktopHeight();
    // The list covers NaN, both infinities, huge values, 65536, a negative side, and 900.5, which
    // is wider than the display. After each one the client size must stay between 1 and the
    // display size.
    for (const char* size : {"0/0", "1/0", "-1/0", "1e30", "1e300", "65536", "-5", "900.5"})
    {
        eval(std::string("setResolution(") + size + ", " + size + ")");
        SDL_PumpEvents();
        const platform::Rect client = window->clientRect();
        EXPECT_GT(client.width, 0) << size;
        EXPECT_LE(client.width, displayWidth) << size;
        EXPECT_GT(client.height, 0) << size;
        EXPECT_LE(client.height, displayHeight) << size;
    }
    // A huge request ends at exactly the display's size. A normal size is still accepted
    // afterwards.
    eval("setResolution(1e300, 1e300)");
    EXPECT_TRUE(eventually(
        [&] { return window->clientRect().width == displayWidth && window->clientRect().height == displayHeight; }));
    eval("setResolution(400, 300)");
    EXPECT_TRUE(eventually([&] { return window->clientRect().width == 400 && window->clientRect().height == 300; }));
}

TEST_F(GameLuaWindowTest, MouseCaptureModeAndAPointerThatStays)
{
    EXPECT_EQ("false", eval("return tostring(isMouseCaptured())"));
    eval("captureMouse(true)");
    EXPECT_EQ("true", eval("return tostring(isMouseCaptured())"));
    eval("captureMouse(false)");
    EXPECT_EQ("false", eval("return tostring(isMouseCaptured())"));

    // The pointer is warped and polled until it is reported at 50, 60. `setMousePosition` then
    // returns false and leaves it where it was.
    window->warpMouse(50, 60);
    int x = 0, y = 0;
    EXPECT_TRUE(eventually(
        [&]
        {
            window->mousePosition(x, y);
            return x == 50 && y == 60;
        }));
    EXPECT_EQ("false", eval("return tostring(setMousePosition(7, 9))"));
    SDL_PumpEvents();
    int afterX = 0, afterY = 0;
    window->mousePosition(afterX, afterY);
    EXPECT_EQ(x, afterX);
    EXPECT_EQ(y, afterY);
}

TEST_F(GameLuaWindowTest, TheClipboardText)
{
    // The cases are plain ASCII, a string with multibyte UTF-8 bytes, and the empty string. Each
    // must come back from `getClipboardText` byte for byte.
    const char* const texts[] = {"plain", "h\xC3\xA9llo w\xC3\xB6rld \xE2\x82\xAC", ""};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        ASSERT_TRUE(window->setClipboardText(text));
        EXPECT_EQ(text, eval("return getClipboardText()"));
    }
}

} // namespace
} // namespace test
