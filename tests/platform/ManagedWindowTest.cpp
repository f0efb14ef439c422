// The real window under real window managers (fluxbox, openbox) and under
// none, each on an X server of the test's own: the window starts every time
// and gets the focus, full screen covers the display exactly and leaving it
// gives back the windowed placement however often it is switched, and what a
// person does through the manager (another window to the front and back,
// resizing by the frame, maximising, the close button) reaches the program;
// and none of the window's requests is refused with an X error.
// Where the window is comes from the server, not from what SDL believes.
#include <gtest/gtest.h>

#include "support/ManagedDisplay.h"

#include <platform/MonotonicClock.h>
#include <platform/SdlEventAdapter.h>
#include <platform/SdlWindow.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

using namespace platform;
using test::ManagedDisplay;
using test::WindowManager;

namespace platform
{
// Printed in the failure messages.
inline std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}
} // namespace platform

namespace
{

const Rect FULL_DISPLAY{0, 0, ManagedDisplay::WIDTH, ManagedDisplay::HEIGHT};

class ManagedWindowTest : public ::testing::TestWithParam<WindowManager>
{
protected:
    void SetUp() override
    {
        display = std::make_unique<ManagedDisplay>(GetParam());
        ASSERT_EQ("", display->failure());
    }

    // The program logs an X error and carries on, so a refused request
    // shows nowhere else: none of the window's requests may be refused.
    void TearDown() override
    {
        closeWindow();
        EXPECT_EQ("", errorsWhileOpen) << "X errors on the program's connections";
        display.reset();
    }

    bool managed() const { return GetParam() != WindowManager::NoManager; }

    // Starts SDL's video on the test's display and opens the window there.
    void openWindow(int width = 320, int height = 240, bool fullscreen = false)
    {
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        WindowSettings settings;
        settings.title = "Managed window";
        settings.x = 40;
        settings.y = 60;
        settings.width = width;
        settings.height = height;
        settings.fullscreen = fullscreen;
        window = std::make_unique<SdlWindow>(settings);
        adapter = std::make_unique<SdlEventAdapter>();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window->sdlWindow(), &info));
        xwindow = info.info.x11.window;
    }

    // The errors logged while a window was open are kept. Closing is left
    // out: SDL's connection, closed after SDL has put back the handler it
    // found, may still hear of an answer it gave the window manager for the
    // window it has just destroyed (openbox, on a busy machine).
    void closeWindow()
    {
        adapter.reset();
        if (window)
        {
            SDL_PumpEvents();
            errorsWhileOpen += display->xErrors().substr(errorsSeen);
            window.reset();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            errorsSeen = display->xErrors().size();
        }
    }

    // Takes the window's events until one matches, for at most timeoutMs.
    bool waitForEvent(const std::function<bool(const Event&)>& matches, int timeoutMs = 5000)
    {
        const std::int64_t deadline = MonotonicClock::instance().millis() + timeoutMs;
        for (;;)
        {
            const std::int64_t left = deadline - MonotonicClock::instance().millis();
            if (left <= 0)
                return false;
            Event e;
            if (adapter->waitFor(e, static_cast<int>(std::min<std::int64_t>(left, 50))) && matches(e))
                return true;
        }
    }

    // Pumps the window's events until the condition holds (the manager
    // applies what it is asked a little later).
    bool eventually(const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        const std::int64_t deadline = MonotonicClock::instance().millis() + timeoutMs;
        while (!condition())
        {
            if (MonotonicClock::instance().millis() >= deadline)
                return false;
            SDL_PumpEvents();
            MonotonicClock::instance().sleepMillis(10);
        }
        return true;
    }

    Rect onServer() const { return display->clientRect(xwindow); }
    // Whether the server and the window come to agree on that rectangle. The
    // window waits for the manager itself, a short while; on a loaded machine
    // the manager may take longer.
    ::testing::AssertionResult reaches(const Rect& expected)
    {
        if (eventually([&] { return onServer() == expected && window->clientRect() == expected; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the server has " << onServer() << ", the window " << window->clientRect() << ", not " << expected;
    }
    bool isFocused() const { return display->focusWindow() == xwindow; }
    bool hasFullscreenState() const
    {
        const std::vector<std::string> state = display->wmState(xwindow);
        return std::find(state.begin(), state.end(), "_NET_WM_STATE_FULLSCREEN") != state.end();
    }

    std::unique_ptr<ManagedDisplay> display;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SdlEventAdapter> adapter;
    unsigned long xwindow = 0;
    std::string errorsWhileOpen;
    std::size_t errorsSeen = 0;
};

} // namespace

TEST_P(ManagedWindowTest, StartsEveryTimeShownAndFocused)
{
    // Asking for the focus before the manager has shown the window is an X
    // error (which used to end the process at random starts, and is now
    // logged): the teardown finds it in the log.
    for (int start = 0; start < 20; ++start)
    {
        SCOPED_TRACE(start);
        openWindow();
        EXPECT_TRUE(eventually([&] { return display->isViewable(xwindow); }));
        EXPECT_TRUE(eventually([&] { return isFocused(); }));
        EXPECT_TRUE(eventually([&] { return window->hasFocus(); }));
        closeWindow();
    }
}

TEST_P(ManagedWindowTest, FullScreenCoversTheDisplayAndLeavingRestoresThePlacementEveryRound)
{
    openWindow(800, 600);
    ASSERT_TRUE(eventually([&] { return onServer().width == 800 && onServer().height == 600; }));
    const Rect windowed = onServer();
    EXPECT_TRUE(reaches(windowed));

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(window->setFullscreen(true));
        EXPECT_TRUE(window->isFullscreen());
        // Covered at once: the caller clips the cursor and sizes the device next.
        EXPECT_TRUE(reaches(FULL_DISPLAY));
        EXPECT_TRUE(eventually([&] { return hasFullscreenState() == managed(); }));

        ASSERT_TRUE(window->setFullscreen(false));
        EXPECT_FALSE(window->isFullscreen());
        EXPECT_TRUE(reaches(windowed));
        EXPECT_TRUE(eventually([&] { return !hasFullscreenState(); }));
    }
}

TEST_P(ManagedWindowTest, AWindowStartedInFullScreenLeavesToWhereAWindowedStartPutsIt)
{
    openWindow(640, 480);
    ASSERT_TRUE(eventually([&] { return onServer().width == 640; }));
    const Rect windowed = onServer();
    closeWindow();

    openWindow(640, 480, true);
    EXPECT_TRUE(window->isFullscreen());
    EXPECT_TRUE(reaches(FULL_DISPLAY));
    EXPECT_TRUE(eventually([&] { return hasFullscreenState() == managed(); }));
    EXPECT_TRUE(eventually([&] { return isFocused(); }));

    // The place is the manager's: where it puts a new window, give or take
    // a pixel (fluxbox remembers a start in full screen one pixel apart).
    ASSERT_TRUE(window->setFullscreen(false));
    ASSERT_TRUE(eventually([&] { return onServer().width == windowed.width && onServer().height == windowed.height; }))
        << onServer();
    const Rect left = onServer();
    EXPECT_EQ(windowed.width, left.width);
    EXPECT_EQ(windowed.height, left.height);
    EXPECT_LE(std::abs(windowed.x - left.x) + std::abs(windowed.y - left.y), 2) << left << " against " << windowed;
    EXPECT_TRUE(reaches(left));
    // From there on, round trips come back exactly.
    ASSERT_TRUE(window->setFullscreen(true));
    EXPECT_TRUE(reaches(FULL_DISPLAY));
    ASSERT_TRUE(window->setFullscreen(false));
    EXPECT_TRUE(reaches(left));
}

TEST_P(ManagedWindowTest, AnotherWindowInFrontDeactivatesAndActivatingBringsItBack)
{
    openWindow();
    ASSERT_TRUE(eventually([&] { return isFocused(); }));
    ASSERT_TRUE(waitForEvent([](const Event& e) { return e.kind == EventKind::Activate && e.active; }));

    ASSERT_NE(0u, display->openOtherWindow("Other program"));
    EXPECT_TRUE(waitForEvent([](const Event& e) { return e.kind == EventKind::Activate && !e.active; }));

    // What the single-instance poke does for a second copy of the program.
    window->activate();
    EXPECT_TRUE(waitForEvent([](const Event& e) { return e.kind == EventKind::Activate && e.active; }));
    EXPECT_TRUE(isFocused());
}

// Nothing composites these desktops: what covered the window stays in it
// until the program draws again, so uncovering it must reach the program,
// also while another window has the focus.
TEST_P(ManagedWindowTest, UncoveringTheInactiveWindowAsksForARepaint)
{
    openWindow();
    ASSERT_TRUE(eventually([&] { return isFocused(); }));
    ASSERT_NE(0u, display->openOtherWindow("Other program"));
    ASSERT_TRUE(waitForEvent([](const Event& e) { return e.kind == EventKind::Activate && !e.active; }));
    // Events of the covering (and those queued before) are passed over.
    waitForEvent([](const Event&) { return false; }, 300);

    display->closeOtherWindow();
    EXPECT_TRUE(waitForEvent([](const Event& e) { return e.kind == EventKind::Paint; }));
}

TEST_P(ManagedWindowTest, MinimisedInFullScreenAndRestoredItCoversTheDisplayAgain)
{
    openWindow(400, 300, true);
    ASSERT_TRUE(reaches(FULL_DISPLAY));
    window->minimize();
    // Only a manager can take a window off the screen as an icon.
    if (managed())
    {
        EXPECT_TRUE(eventually([&] { return !display->isViewable(xwindow); }));
    }
    window->restore();
    window->activate();
    EXPECT_TRUE(eventually([&] { return display->isViewable(xwindow) && onServer() == FULL_DISPLAY; })) << onServer();
    EXPECT_TRUE(eventually([&] { return isFocused(); }));
}

TEST_P(ManagedWindowTest, ResizingByTheFrameAndMaximisingReachTheProgramAsSizes)
{
    if (!managed())
        GTEST_SKIP() << "without a window manager there is no frame to resize";
    openWindow();

    display->requestResize(xwindow, 500, 400);
    EXPECT_TRUE(waitForEvent([](const Event& e) { return e.kind == EventKind::Size && e.width == 500; }));
    EXPECT_EQ(400, onServer().height);

    display->requestMaximized(xwindow, true);
    EXPECT_TRUE(waitForEvent([](const Event& e) { return e.kind == EventKind::Size && e.width > 1000; }));
    display->requestMaximized(xwindow, false);
    EXPECT_TRUE(waitForEvent([](const Event& e) { return e.kind == EventKind::Size && e.width == 500; }));
}

TEST_P(ManagedWindowTest, TheCloseButtonIsACloseRequest)
{
    openWindow();
    display->requestClose(xwindow);
    EXPECT_TRUE(waitForEvent([](const Event& e) { return e.kind == EventKind::Close; }));
    // Closing is the application's answer; the window is still there.
    EXPECT_TRUE(display->isViewable(xwindow));
}

INSTANTIATE_TEST_SUITE_P(UnderEachManager, ManagedWindowTest,
                         ::testing::Values(WindowManager::NoManager, WindowManager::Fluxbox, WindowManager::Openbox),
                         [](const ::testing::TestParamInfo<WindowManager>& info)
                         { return std::string(test::nameOf(info.param)); });
