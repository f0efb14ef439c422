// What reaches the application when SDL events go through the event adapter
// and the window procedure: key edges, system keys, pointer, wheel, touches,
// size, activation, full screen, quitting and typed text.
#include <gtest/gtest.h>

#include "framework/FakeWindow.h"
#include "framework/RecordingApp.h"
#include "support/RecordingContext.h"
#include "support/SdlEvents.h"

#include <framework/AppConfig.h>
#include <framework/win32/FrameworkState.h>
#include <framework/win32/WindowProcedure.h>
#include <pf/TextInput.h>
#include <platform/SdlEventAdapter.h>

#include <SDL.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Repeat defaults to 0, a first press; the first case passes 1 for the auto-repeats of a held key,
// which must not reach the application as further key downs.
SDL_Event down(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0)
{
    return keyEvent(SDL_KEYDOWN, scancode, sym, mod, repeat);
}

SDL_Event up(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE)
{
    return keyEvent(SDL_KEYUP, scancode, sym, mod);
}

// Every other field is zeroed, so the press lands at (0, 0); the state follows the type, pressed
// only for SDL_MOUSEBUTTONDOWN.
SDL_Event button(Uint32 type, Uint8 which)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.button = which;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event motion(int x, int y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Both the precise and the whole-notch values are filled; for 40/120 the integer field truncates
// to 0, which the wheel case expects as mouseWheel(0).
SDL_Event wheel(float notches)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = notches;
    e.wheel.y = static_cast<Sint32>(notches);
    return e;
}

// The position is a fraction of the touch area; with the 800 x 600 area set in SetUp, (0.5, 0.25)
// becomes (400, 150).
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The copy stops one byte short of the buffer, and SDL_zero left that last byte zero, so an
// overlong string is cut but stays terminated.
SDL_Event text(const char* utf8)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return e;
}

// The left Alt modifier mask, passed as the mod of each key event sent while Alt is held.
const Uint16 ALT = KMOD_LALT;

// Records everything the procedure hands the application.
class InputApp : public test::RecordingApp
{
public:
    void mouseMove(int x, int y) override { log += "mouseMove(" + std::to_string(x) + "," + std::to_string(y) + ") "; }
    void mouseWheel(int clicks) override { log += "mouseWheel(" + std::to_string(clicks) + ") "; }
    // Each touch is logged and then passed on to the base behaviour, unlike the pointer and wheel
    // calls, which are only logged.
    void touchDown(const TouchPoint& p) override
    {
        log += "touchDown(" + point(p) + ") ";
        RecordingApp::touchDown(p);
    }
    void touchMove(const TouchPoint& p) override
    {
        log += "touchMove(" + point(p) + ") ";
        RecordingApp::touchMove(p);
    }
    void touchUp(const TouchPoint& p) override
    {
        log += "touchUp(" + point(p) + ") ";
        RecordingApp::touchUp(p);
    }

private:
    // Formats a touch as "id:x,y", for example "3:400,150" for finger 3 at the middle top quarter
    // of an 800 x 600 area.
    static std::string point(const TouchPoint& p)
    {
        return std::to_string(p.id) + ":" + std::to_string(p.x) + "," + std::to_string(p.y);
    }
};

// Logs minimize and restore calls in order, so a test can check that losing focus in full screen
// minimises and regaining it restores.
class ShowingWindow : public test::FakeWindow
{
public:
    std::string shown;
    void minimize() override { shown += "minimize "; }
    void restore() override { shown += "restore "; }
};

class WindowProcedureTest : public ::testing::Test
{
public:
    // Members are built in declaration order, so events and state exist before procedure takes
    // references to them.
    platform::SdlEventAdapter events;
    ShowingWindow win;
    lang::Ptr<test::RecordingContext> device = new test::RecordingContext(800, 600);
    framework::FrameworkState state;
    framework::WindowProcedure procedure{state, events};
    InputApp app;
    // -1 means no Quit event has come out of the adapter; run sets it from the event's quit code.
    int quitCode = -1;

    // The name "Game" is what the window title is built from, as in "Game (1024x768)"; flushing
    // drops events left queued by an earlier test so they cannot reach this one.
    void SetUp() override
    {
        framework::appConfig().name = "Game";
        state.window = &win;
        state.device = device.get();
        state.active = true;
        events.setTouchArea(800, 600);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // appConfig is global, so the name set in SetUp is undone for the tests that follow.
    void TearDown() override { framework::appConfig() = framework::AppConfig(); }

    // Pushes the events through SDL's queue and dispatches what comes out;
    // returns the application's log.
    std::string run(const std::vector<SDL_Event>& sdl)
    {
        // Each event is copied because SDL_PushEvent takes a non-const pointer; it returns 1 when
        // the event is queued.
        for (SDL_Event e : sdl)
            EXPECT_EQ(1, SDL_PushEvent(&e));
        platform::Event event;
        while (events.poll(event))
        {
            // Quit events are not dispatched; only their code is kept, for the quit tests to
            // check.
            if (event.kind == platform::EventKind::Quit)
                quitCode = event.quitCode;
            else
                procedure.dispatch(event);
        }
        // The log is not cleared between calls, so a second run returns the calls of both, as the
        // full-screen test checks.
        return app.log;
    }
};

// One table row: a label for the trace, an optional change made after the fixture is reset, the
// events to send and the expected log.
struct Case
{
    const char* shows;
    std::function<void(WindowProcedureTest&)> setUp;
    std::vector<SDL_Event> events;
    const char* expected;
};

TEST_F(WindowProcedureTest, EventsReachTheApplicationAsTheKeyEdgesAndCallsItExpects)
{
    const Case cases[] = {
        {"a held key repeats but goes down once",
         nullptr,
         {down(SDL_SCANCODE_A, SDLK_a), down(SDL_SCANCODE_A, SDLK_a, 0, 1), down(SDL_SCANCODE_A, SDLK_a, 0, 1),
          up(SDL_SCANCODE_A, SDLK_a)},
         "keyDown(1) keyUp(1) "},
        {"the main digit 5 and keypad 5 are one key",
         nullptr,
         {down(SDL_SCANCODE_5, SDLK_5), up(SDL_SCANCODE_5, SDLK_5), down(SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM),
          up(SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM)},
         "keyDown(65) keyUp(65) keyDown(65) keyUp(65) "},
        {"Alt goes down and up as KEY_ALT",
         nullptr,
         {down(SDL_SCANCODE_LALT, SDLK_LALT, ALT), up(SDL_SCANCODE_LALT, SDLK_LALT)},
         "keyDown(88) keyUp(88) "},
        {"Control released while Alt is held still goes up",
         nullptr,
         {down(SDL_SCANCODE_LALT, SDLK_LALT, ALT), down(SDL_SCANCODE_LCTRL, SDLK_LCTRL, ALT | KMOD_LCTRL),
          up(SDL_SCANCODE_LCTRL, SDLK_LCTRL, ALT), up(SDL_SCANCODE_LALT, SDLK_LALT)},
         "keyDown(88) keyDown(35) keyUp(35) keyUp(88) "},
        {"a key released while Alt is held does not stay held",
         nullptr,
         {down(SDL_SCANCODE_D, SDLK_d), down(SDL_SCANCODE_LALT, SDLK_LALT, ALT), up(SDL_SCANCODE_D, SDLK_d, ALT),
          up(SDL_SCANCODE_LALT, SDLK_LALT)},
         "keyDown(4) keyDown(88) keyUp(4) keyUp(88) "},
        {"a key pressed with Alt is the system's, not the application's",
         nullptr,
         {down(SDL_SCANCODE_LALT, SDLK_LALT, ALT), down(SDL_SCANCODE_D, SDLK_d, ALT), up(SDL_SCANCODE_D, SDLK_d, ALT),
          up(SDL_SCANCODE_LALT, SDLK_LALT)},
         "keyDown(88) keyUp(88) "},
        {"mouse buttons are keys 57 to 59; leaving releases the held ones",
         nullptr,
         {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT),
          button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE),
          button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), windowEvent(SDL_WINDOWEVENT_LEAVE),
          button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT)},
         "keyDown(57) keyUp(57) keyDown(58) keyUp(58) keyDown(59) keyUp(59) "},
        {"in capture mode the pointer is relative to the client centre",
         [](WindowProcedureTest& t) { t.state.mouseCaptureMode = true; },
         {motion(500, 400), motion(400, 300)},
         "mouseMove(100,100) mouseMove(0,0) "},
        {"the pointer turns with the device",
         [](WindowProcedureTest& t)
         {
             // On a 480 x 640 drawable turned by orientation 1, (100, 50) becomes (50, 480 - 100)
             // = (50, 380).
             t.device = new test::RecordingContext(480, 640);
             t.device->rendererType = gr::Context::RENDERER_OPENGL_2_0;
             t.device->setOrientation(1);
             t.state.device = t.device.get();
         },
         {motion(100, 50)},
         "mouseMove(50,380) "},
        {"wheel notches of 120 become clicks, truncated toward zero",
         nullptr,
         {wheel(1.0f), wheel(-2.0f), wheel(40.0f / 120.0f)},
         "mouseWheel(1) mouseWheel(-2) mouseWheel(0) "},
        {"touch flags choose down, move and up",
         nullptr,
         {finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f), finger(SDL_FINGERMOTION, 3, 0.25f, 0.5f),
          finger(SDL_FINGERUP, 3, 0.25f, 0.5f)},
         "touchDown(3:400,150) touchMove(3:200,300) touchUp(3:200,300) "},
        {"a size reaches the device and the application; 0 by 0 does not",
         nullptr,
         {windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768), windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 0)},
         "resolutionChanged update(1) "},
        {"activation changes pause and resume, once each",
         nullptr,
         {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
          windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         "activate(0) setAudioActive(0) activate(1) setAudioActive(1) "},
        {"after a caught failure only the flags change",
         [](WindowProcedureTest& t) { t.state.failed = true; },
         {windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
          windowEvent(SDL_WINDOWEVENT_MOVED, 5, 5), down(SDL_SCANCODE_B, SDLK_b)},
         "keyDown(2) "},
    };
    // Each case starts from a fresh fixture: config and queue reset, the application made active
    // with an empty log, a new 800 x 600 device, and default state rewired to the window and
    // device.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shows);
        WindowProcedureTest::TearDown();
        SetUp();
        app.log.clear();
        // Activating logs calls of its own, so the log is cleared again afterwards to hold only
        // what the case's events cause.
        app.activate(true);
        app.log.clear();
        device = new test::RecordingContext(800, 600);
        state = framework::FrameworkState();
        state.window = &win;
        state.device = device.get();
        state.active = true;
        if (c.setUp)
            c.setUp(*this);
        EXPECT_EQ(c.expected, run(c.events));
    }
}

// The size event resizes the device and sets the title from the configured name; the minimise
// after it must not undo either.
TEST_F(WindowProcedureTest, ASizeResizesTheDeviceAndRetitlesTheWindow)
{
    run({windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768), windowEvent(SDL_WINDOWEVENT_MINIMIZED)});
    EXPECT_EQ(1024, device->getWidth());
    EXPECT_EQ(768, device->getHeight());
    EXPECT_EQ("Game (1024x768)", win.text);
}

// The window is put into full screen by hand, with the monitor rectangle and the clip set as the
// full-screen switch would leave them.
TEST_F(WindowProcedureTest, AFullScreenWindowMinimisesWhenInactiveAndComesBackClipped)
{
    ASSERT_TRUE(win.setFullscreen(true));
    state.fullscreen = true;
    state.monitorRect = win.display;
    win.clipCursor(state.monitorRect);

    // Losing focus in full screen minimises the window and frees the pointer.
    run({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_EQ("minimize ", win.shown);
    EXPECT_FALSE(win.clipped);

    // Regaining focus restores the window and clips the pointer to the whole display again; the
    // log spans both runs.
    run({windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_EQ("minimize restore ", win.shown);
    EXPECT_TRUE(win.clipped);
    EXPECT_EQ(win.display, win.clip);
    EXPECT_EQ("activate(0) setAudioActive(0) activate(1) setAudioActive(1) ", app.log);
}

// A display event while inactive only marks the change as pending; the client keeps its old 1920
// width until the window is active.
TEST_F(WindowProcedureTest, ADisplayChangeWhileInactiveRefitsOnTheNextActivation)
{
    ASSERT_TRUE(win.setFullscreen(true));
    state.fullscreen = true;
    state.monitorRect = win.display;
    run({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    win.display = platform::Rect{0, 0, 1280, 1024};
    SDL_Event display;
    SDL_zero(display);
    display.type = SDL_DISPLAYEVENT;
    run({display});
    EXPECT_TRUE(state.displayChangePending);
    EXPECT_EQ(1920, win.client.width);

    // Activation applies the pending change: client, monitor rectangle and clip all take the new
    // 1280 x 1024 display.
    run({windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_FALSE(state.displayChangePending);
    EXPECT_EQ(win.display, win.client);
    EXPECT_EQ(win.display, state.monitorRect);
    EXPECT_EQ(win.display, win.clip);
}

TEST_F(WindowProcedureTest, AltEnterSwitchesFullScreenOnAndOff)
{
    const platform::Rect windowed = win.client;
    run({down(SDL_SCANCODE_LALT, SDLK_LALT, ALT), down(SDL_SCANCODE_RETURN, SDLK_RETURN, ALT),
         up(SDL_SCANCODE_RETURN, SDLK_RETURN, ALT)});
    EXPECT_TRUE(state.fullscreen);
    EXPECT_TRUE(win.fullscreen);
    EXPECT_EQ(win.display, win.client);
    EXPECT_TRUE(win.clipped);

    // Alt is still held from the first run, so this Enter carries the Alt modifier again and
    // switches back to the windowed rectangle.
    run({down(SDL_SCANCODE_RETURN, SDLK_RETURN, ALT), up(SDL_SCANCODE_RETURN, SDLK_RETURN, ALT),
         up(SDL_SCANCODE_LALT, SDLK_LALT)});
    EXPECT_FALSE(state.fullscreen);
    EXPECT_EQ(windowed, win.client);
    EXPECT_FALSE(win.clipped);
    // Enter never reached the application; Alt did.
    EXPECT_EQ("keyDown(88) keyUp(88) ", app.log);
    // Still -1: switching full screen produced no Quit event.
    EXPECT_EQ(-1, quitCode);
}

TEST_F(WindowProcedureTest, ThePointerShowsTheCurrentCursorOrNoneInCaptureMode)
{
    // The cursor is chosen from the standard set by name: DEFAULT shows the pointer, capture mode
    // hides it whatever the cursor, and EMPTY hides it too.
    state.registerStandardCursors();
    state.currentCursor = *state.cursors.find("DEFAULT");
    run({motion(1, 1)});
    EXPECT_TRUE(win.cursorVisible);
    state.mouseCaptureMode = true;
    run({motion(2, 2)});
    EXPECT_FALSE(win.cursorVisible);
    state.mouseCaptureMode = false;
    state.currentCursor = *state.cursors.find("EMPTY");
    run({motion(3, 3)});
    EXPECT_FALSE(win.cursorVisible);
}

// Alt+F4 and the close event each yield quit code 0; the code is reset in between so the second is
// checked on its own.
TEST_F(WindowProcedureTest, AltF4AndCloseQuitWithZero)
{
    run({down(SDL_SCANCODE_LALT, SDLK_LALT, ALT), down(SDL_SCANCODE_F4, SDLK_F4, ALT)});
    EXPECT_EQ(0, quitCode);
    quitCode = -1;
    run({windowEvent(SDL_WINDOWEVENT_CLOSE)});
    EXPECT_EQ(0, quitCode);
}

TEST_F(WindowProcedureTest, TypedCharactersGoToTheCurrentTextInput)
{
    lang::Ptr<pf::TextInput> input = new pf::TextInput;
    pf::TextInput::setCurrent(input.get());
    // The backspace removes the last typed character whole, though it took two bytes, so "h"
    // remains and "y" follows.
    run({text("h\xC3\xA9"), down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), text("y")});
    const std::string typed = input->getText().c_str();
    // The current input is cleared before input goes out of scope, so no later test finds a
    // pointer to a released object.
    pf::TextInput::setCurrent(nullptr);
    EXPECT_EQ("hy", typed);
}

} // namespace
