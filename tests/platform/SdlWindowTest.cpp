// The real window on the X display (run under Xvfb): creation with its GL
// context and activation, resizing, full screen and back, the clipboard,
// picture cursors, cursor clipping and warping, and synthetic input through
// the adapter.
#include <gtest/gtest.h>

#include "support/SdlVideo.h"

#include <platform/MonotonicClock.h>
#include <platform/SdlEventAdapter.h>
#include <platform/SdlWindow.h>
#include <platform/VirtualKey.h>
#include <platform/WindowSizeError.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#ifndef _WIN32
#include <link.h>
#endif

using namespace platform;

namespace
{

using test::eventually;

#ifndef _WIN32
// Whether a GL driver (the library the GL stack picks for the display) is
// mapped into the process now.
bool aGLDriverIsMapped()
{
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            const char* name = info->dlpi_name ? info->dlpi_name : "";
            const std::size_t length = std::strlen(name);
            if (length > 7 && std::strcmp(name + length - 7, "_dri.so") == 0)
                *static_cast<bool*>(data) = true;
            return 0;
        },
        &found);
    return found;
}
#endif

class SdlWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
        {
            GTEST_SKIP() << "no X display; run under xvfb-run";
        }
        // The display connection is held for the whole test.
        videoStarted = test::startVideo();
        if (!videoStarted)
        {
            GTEST_SKIP() << "the X display cannot be opened (" << SDL_GetError() << "); run under xvfb-run";
        }
        adapter = std::make_unique<SdlEventAdapter>();
    }

    void TearDown() override
    {
        adapter.reset();
        if (videoStarted)
        {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    std::unique_ptr<SdlWindow> open(int width = 320, int height = 240, bool fullscreen = false)
    {
        WindowSettings settings;
        settings.x = 10;
        settings.y = 20;
        settings.width = width;
        settings.height = height;
        settings.fullscreen = fullscreen;
        return std::make_unique<SdlWindow>(settings);
    }

    // Takes events until one matches, for at most timeoutMs.
    bool waitForEvent(const std::function<bool(const Event&)>& matches, Event* found = nullptr, int timeoutMs = 5000)
    {
        std::int64_t deadline = MonotonicClock::instance().millis() + timeoutMs;
        for (;;)
        {
            std::int64_t left = deadline - MonotonicClock::instance().millis();
            if (left <= 0)
            {
                return false;
            }
            Event e;
            if (adapter->waitFor(e, static_cast<int>(left)) && matches(e))
            {
                if (found)
                {
                    *found = e;
                }
                return true;
            }
        }
    }

    void push(SDL_Event e) { ASSERT_EQ(1, SDL_PushEvent(&e)); }

    std::unique_ptr<SdlEventAdapter> adapter;
    bool videoStarted = false;
};

} // namespace

TEST_F(SdlWindowTest, OpensWithAnOpenGLContextAndIsActivated)
{
    std::unique_ptr<SdlWindow> window = open();
    EXPECT_EQ("Loading...", window->title());
    window->setTitle("Game (320x240)");
    EXPECT_EQ("Game (320x240)", window->title());
    Rect client = window->clientRect();
    EXPECT_EQ(320, client.width);
    EXPECT_EQ(240, client.height);

    std::unique_ptr<GLContext> gl = window->createGLContext();
    ASSERT_TRUE(gl);
    EXPECT_TRUE(gl->depthBits() == 32 || gl->depthBits() == 24) << gl->depthBits();
    EXPECT_TRUE(gl->makeCurrent()) << gl->errorText();
    gl->setSwapInterval(1); // refused under Xvfb, which must not matter
    gl->swapBuffers();

    // No window manager gives focus on Xvfb: the window takes it itself.
    EXPECT_TRUE(waitForEvent([](const Event& e) { return e.kind == EventKind::Activate && e.active; }));
    gl.reset();
}

#ifndef _WIN32
// A window made for OpenGL loads the driver (SDL asks it for its extensions)
// before any context of ours exists; closing the display unloads it again
// unless it is kept, and with it goes what it holds for the process's life
// (which the leak check at exit then reports as lost). Once kept, the driver
// stays for the rest of the process, so the check runs in a fresh copy of the
// test program, whatever ran before it here.
TEST_F(SdlWindowTest, TheDriverAWindowLoadedStaysAfterTheDisplayClosesWithoutAContext)
{
    auto driverStays = [&]() -> std::string
    {
        if (aGLDriverIsMapped())
            return "a GL driver was mapped before any window";
        std::unique_ptr<SdlWindow> window = open();
        if (!aGLDriverIsMapped())
            return "the window loaded no GL driver";
        window.reset();
        adapter.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
        if (SDL_WasInit(SDL_INIT_VIDEO))
            return "the video subsystem is still running";
        return aGLDriverIsMapped() ? "" : "the GL driver went with the display";
    };
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string failure = driverStays();
            std::fprintf(stderr, "%s\n", failure.c_str());
            std::_Exit(failure.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}
#endif

TEST_F(SdlWindowTest, AWindowTooLargeToMakeTellsTheDisplaysSize)
{
    SDL_Rect primary;
    ASSERT_EQ(0, SDL_GetDisplayBounds(0, &primary));
    for (const auto& size : {std::make_pair(1000000000, 240), std::make_pair(320, 2147483647)})
    {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        try
        {
            open(size.first, size.second);
            ADD_FAILURE() << "a window was made";
        }
        catch (const WindowSizeError& e)
        {
            EXPECT_EQ((Rect{primary.x, primary.y, primary.w, primary.h}), e.display());
            EXPECT_EQ(0, std::string(e.what()).rfind("Could not create the window: ", 0)) << e.what();
        }
    }
}

TEST_F(SdlWindowTest, ResizesAndSwitchesFullScreenAndBack)
{
    std::unique_ptr<SdlWindow> window = open();
    Rect display = window->displayBounds();
    ASSERT_GT(display.width, 400);
    ASSERT_GT(display.height, 300);

    window->setClientSize(400, 300);
    Event size;
    ASSERT_TRUE(waitForEvent([](const Event& e) { return e.kind == EventKind::Size && e.width == 400; }, &size));
    EXPECT_EQ(300, size.height);
    Rect windowed = window->clientRect();
    EXPECT_EQ(400, windowed.width);
    EXPECT_EQ(300, windowed.height);

    EXPECT_FALSE(window->setFullscreen(false)); // already windowed
    ASSERT_TRUE(window->setFullscreen(true));
    EXPECT_TRUE(window->isFullscreen());
    EXPECT_TRUE(eventually([&] { return window->clientRect() == display; }))
        << window->clientRect().x << "," << window->clientRect().y << " " << window->clientRect().width << "x"
        << window->clientRect().height;
    EXPECT_FALSE(window->setFullscreen(true));

    ASSERT_TRUE(window->setFullscreen(false));
    EXPECT_FALSE(window->isFullscreen());
    EXPECT_TRUE(eventually([&] { return window->clientRect() == windowed; }))
        << window->clientRect().x << "," << window->clientRect().y << " " << window->clientRect().width << "x"
        << window->clientRect().height;
}

TEST_F(SdlWindowTest, AWindowCreatedInFullScreenCoversThePrimaryDisplayAndLeavesToItsSettings)
{
    std::unique_ptr<SdlWindow> window = open(320, 240, true);
    EXPECT_TRUE(window->isFullscreen());
    Rect primary = SdlWindow::primaryDisplayBounds();
    EXPECT_TRUE(eventually([&] { return window->clientRect() == primary; }));
    ASSERT_TRUE(window->setFullscreen(false));
    Rect expected{10, 20, 320, 240};
    EXPECT_TRUE(eventually([&] { return window->clientRect() == expected; }));
}

TEST_F(SdlWindowTest, ClipboardReturnsTheTextItWasGiven)
{
    std::unique_ptr<SdlWindow> window = open();
    const std::string text = "caf\xC3\xA9 \xE2\x82\xAC 42";
    ASSERT_TRUE(window->setClipboardText(text));
    EXPECT_EQ(text, window->clipboardText());
    ASSERT_TRUE(window->setClipboardText("second"));
    EXPECT_EQ("second", window->clipboardText());
}

TEST_F(SdlWindowTest, SyntheticKeyTextMouseAndFingerEventsArriveTranslated)
{
    std::unique_ptr<SdlWindow> window = open(400, 200);
    Event drained;
    while (adapter->poll(drained))
    {
    }

    SDL_Event key;
    SDL_zero(key);
    key.type = SDL_KEYDOWN;
    key.key.windowID = window->id();
    key.key.state = SDL_PRESSED;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    key.key.keysym.sym = SDLK_a;
    push(key);
    Event e;
    ASSERT_TRUE(waitForEvent([](const Event& ev) { return ev.kind == EventKind::KeyDown; }, &e));
    EXPECT_EQ(0x41, e.virtualKey);

    SDL_Event text;
    SDL_zero(text);
    text.type = SDL_TEXTINPUT;
    text.text.windowID = window->id();
    SDL_strlcpy(text.text.text, "\xC3\xA9", sizeof text.text.text);
    push(text);
    ASSERT_TRUE(waitForEvent([](const Event& ev) { return ev.kind == EventKind::Char; }, &e));
    EXPECT_EQ(char32_t(0xE9), e.character);

    SDL_Event button;
    SDL_zero(button);
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.windowID = window->id();
    button.button.button = SDL_BUTTON_RIGHT;
    button.button.state = SDL_PRESSED;
    button.button.x = 33;
    button.button.y = 44;
    push(button);
    ASSERT_TRUE(waitForEvent([](const Event& ev) { return ev.kind == EventKind::MouseDown; }, &e));
    EXPECT_EQ(MouseButton::Right, e.button);
    EXPECT_EQ(33, e.x);
    EXPECT_EQ(44, e.y);

    // Fingers come in fractions of the window they touch.
    SDL_Event finger;
    SDL_zero(finger);
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.windowID = window->id();
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    push(finger);
    ASSERT_TRUE(waitForEvent([](const Event& ev) { return ev.kind == EventKind::Touch; }, &e));
    EXPECT_EQ(7, e.touches[0].id);
    EXPECT_EQ(200, e.touches[0].x);
    EXPECT_EQ(50, e.touches[0].y);
    EXPECT_EQ(unsigned(TOUCH_DOWN), e.touches[0].flags);
}

TEST_F(SdlWindowTest, CursorKindsVisibilityClippingAndWarping)
{
    std::unique_ptr<SdlWindow> window = open();
    for (int k = 0; k <= static_cast<int>(CursorKind::Hand); ++k)
    {
        window->setCursor(static_cast<CursorKind>(k));
    }
    SDL_Cursor* system = SDL_GetCursor();

    // Cursors of pictures, numbered from 1; a picture that does not hold its
    // size in pixels, or a hot spot off it, makes none.
    CursorImage image;
    image.width = 2;
    image.height = 3;
    image.hotX = 1;
    image.hotY = 2;
    image.pixels = {0xFFFF0000, 0x80000000, 0, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    EXPECT_EQ(1, window->addImageCursor(image));
    EXPECT_EQ(2, window->addImageCursor(image));
    CursorImage offPicture = image;
    offPicture.hotY = 3;
    EXPECT_EQ(0, window->addImageCursor(offPicture));
    image.pixels.pop_back();
    EXPECT_EQ(0, window->addImageCursor(image));
    window->showImageCursor(1);
    SDL_Cursor* first = SDL_GetCursor();
    EXPECT_NE(system, first);
    window->showImageCursor(2);
    SDL_Cursor* second = SDL_GetCursor();
    EXPECT_NE(first, second);
    window->showImageCursor(3); // none such: the cursor stays
    EXPECT_EQ(second, SDL_GetCursor());
    window->setCursor(CursorKind::Hand);
    EXPECT_EQ(system, SDL_GetCursor());

    window->setCursorVisible(false);
    EXPECT_EQ(SDL_DISABLE, SDL_ShowCursor(SDL_QUERY));
    window->setCursorVisible(true);
    EXPECT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY));

    Rect client = window->clientRect();
    // Clipping to the display confines the pointer to the client area.
    window->clipCursor(window->displayBounds());
    EXPECT_TRUE(window->isCursorClipped());
    const SDL_Rect* r = SDL_GetWindowMouseRect(window->sdlWindow());
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(0, r->x);
    EXPECT_EQ(0, r->y);
    EXPECT_EQ(client.width, r->w);
    EXPECT_EQ(client.height, r->h);
    // A part of the client area, in screen coordinates.
    window->clipCursor(Rect{client.x + 10, client.y + 5, 50, 40});
    r = SDL_GetWindowMouseRect(window->sdlWindow());
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(10, r->x);
    EXPECT_EQ(5, r->y);
    EXPECT_EQ(50, r->w);
    EXPECT_EQ(40, r->h);
    // Nothing of the client area left: no clipping.
    window->clipCursor(Rect{client.x + client.width + 5, client.y, 10, 10});
    EXPECT_FALSE(window->isCursorClipped());
    EXPECT_EQ(nullptr, SDL_GetWindowMouseRect(window->sdlWindow()));
    window->clipCursor(window->displayBounds());
    window->releaseCursorClip();
    EXPECT_FALSE(window->isCursorClipped());
    EXPECT_EQ(nullptr, SDL_GetWindowMouseRect(window->sdlWindow()));

    window->warpMouse(50, 60);
    int x = 0;
    int y = 0;
    EXPECT_TRUE(eventually(
        [&]
        {
            window->mousePosition(x, y);
            return x == 50 && y == 60;
        }))
        << x << "," << y;

    window->captureMouse(true);
    window->captureMouse(false);
}
