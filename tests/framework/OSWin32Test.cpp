// The OS interface against a window and a device without a display: window
// size, orientation, activation, full screen, mouse capture and cursors.
#include <gtest/gtest.h>

#include "FakeContext.h"
#include "FakeWindow.h"
#include "RecordingApp.h"
#include "support/TempDir.h"

#include <framework/win32/FrameworkState.h>
#include <framework/win32/OSWin32.h>
#include <framework/win32/switchFullscreen.h>
#include <lang/Exception.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>

using framework::FrameworkState;
using framework::OSWin32;
using platform::CursorKind;
using platform::Rect;

namespace
{

class OSWin32Test : public ::testing::Test
{
protected:
    test::FakeWindow window;
    FrameworkState state;
    OSWin32 os{state};

    void SetUp() override
    {
        state.window = &window;
        state.registerStandardCursors();
    }
};

} // namespace

TEST_F(OSWin32Test, FixedAnswers)
{
    EXPECT_STREQ("", os.getBasePath().c_str());
    EXPECT_FALSE(os.isOtherAudioPlaying());
    os.setIdleAllowed(false);
    os.reserved1(1, 2);

    lang::Array<lang::String> args;
    args.add("/usr/games/brix");
    args.add("-x");
    os.setArguments(args);
    args.add("later");
    ASSERT_EQ(2, os.getArguments().size());
    EXPECT_STREQ("-x", os.getArguments()[1].c_str());
    EXPECT_STREQ("", os.getBasePath().c_str());
}

TEST_F(OSWin32Test, WindowSizeKeepsTheTopLeftCorner)
{
    os.setWindowSize(1024, 768);
    EXPECT_EQ((Rect{10, 20, 1024, 768}), window.client);
    state.window = nullptr;
    os.setWindowSize(640, 480); // no window yet: nothing to resize
    EXPECT_EQ((Rect{10, 20, 1024, 768}), window.client);
}

TEST_F(OSWin32Test, OrientationTurnsTheDeviceThenTellsTheApplication)
{
    test::FakeContext device(800, 600);
    state.device = &device;
    test::RecordingApp app(&os);

    os.setOrientation(1);
    EXPECT_EQ(1, device.getOrientation());
    EXPECT_EQ(600, device.getWidth());
    EXPECT_EQ(800, device.getHeight());
    EXPECT_EQ((gr::Rect(0, 0, 600, 800)), device.getViewport());
    EXPECT_EQ("orientationChanged resolutionChanged ", app.log);

    // The same orientation again: the device leaves its viewport, the
    // application is still told.
    device.calls.clear();
    app.log.clear();
    os.setOrientation(1);
    EXPECT_EQ("setOrientation(1) ", device.calls);
    EXPECT_EQ("orientationChanged resolutionChanged ", app.log);

    os.setOrientation(0);
    EXPECT_EQ(800, device.getWidth());
    EXPECT_EQ(600, device.getHeight());
}

TEST_F(OSWin32Test, OrientationWithoutDeviceOrApplication)
{
    {
        test::RecordingApp app(&os);
        os.setOrientation(2); // no device: the application hears nothing
        EXPECT_EQ("", app.log);
    }
    test::FakeContext device;
    state.device = &device;
    os.setOrientation(3); // no application: only the device turns
    EXPECT_EQ(3, device.getOrientation());
}

TEST_F(OSWin32Test, ActivationSetsTheFlagThenCallsTheApplication)
{
    struct Case
    {
        bool activate;
        bool expectedActive;
        const char* expectedLog;
    } cases[] = {
        {true, true, "activate(1) setAudioActive(1) "},
        {false, false, "activate(0) setAudioActive(0) "},
        {true, true, "activate(1) setAudioActive(1) "},
        {true, true, "activate(1) setAudioActive(1) "}, // repeated: called again
    };
    test::RecordingApp app(&os);
    for (const Case& c : cases)
    {
        app.log.clear();
        app.setKeyHeld(1, true);
        framework::App::TouchPoint touch;
        app.touchDown(touch);
        if (c.activate)
            os.activate();
        else
            os.deactivate();
        EXPECT_EQ(c.expectedActive, state.active);
        EXPECT_EQ(c.expectedLog, app.log);
        EXPECT_FALSE(app.isKeyHeld(1));
        EXPECT_TRUE(app.getTouches().isEmpty());
    }
}

TEST_F(OSWin32Test, ActivationWithoutApplication)
{
    os.activate();
    EXPECT_TRUE(state.active);
    os.deactivate();
    EXPECT_FALSE(state.active);
}

TEST_F(OSWin32Test, FullScreenSwitch)
{
    const Rect windowed{10, 20, 800, 600};
    const Rect display{0, 0, 1920, 1080};
    struct Step
    {
        bool on;
        bool expectedFullscreen;
        Rect expectedClient;
        bool expectedClipped;
    } steps[] = {
        {false, false, windowed, false}, // windowed and asked for windowed: nothing
        {true, true, display, true},     // enters: display bounds, cursor clipped to them
        {true, true, display, true},     // already full screen: nothing
        {false, false, windowed, false}, // leaves: saved rectangle back, clip released
        {true, true, display, true},     // and in again
    };
    for (const Step& s : steps)
    {
        os.setFullscreen(s.on);
        EXPECT_EQ(s.expectedFullscreen, os.isFullscreen()) << s.on;
        EXPECT_EQ(s.expectedFullscreen, window.fullscreen) << s.on;
        EXPECT_EQ(s.expectedClient, window.client) << s.on;
        EXPECT_EQ(s.expectedClipped, window.clipped) << s.on;
    }
    EXPECT_EQ(display, state.monitorRect);
    EXPECT_EQ(display, window.clip);
}

TEST_F(OSWin32Test, FullScreenNeedsTheDisplay)
{
    window.display = Rect{0, 0, 0, 0}; // the display cannot be read
    state.monitorRect = Rect{1, 2, 3, 4};
    os.setFullscreen(true);
    EXPECT_FALSE(os.isFullscreen());
    EXPECT_FALSE(window.fullscreen);
    EXPECT_FALSE(window.clipped);
    EXPECT_EQ((Rect{1, 2, 3, 4}), state.monitorRect);

    state.window = nullptr; // before the window exists
    window.display = Rect{0, 0, 1024, 768};
    framework::switchFullscreen(state, true);
    EXPECT_FALSE(state.fullscreen);
    EXPECT_FALSE(window.fullscreen);
}

TEST_F(OSWin32Test, FullScreenOnASecondDisplay)
{
    window.client = Rect{2000, 100, 640, 480};
    window.display = Rect{1920, 0, 1280, 1024};
    os.setFullscreen(true);
    EXPECT_EQ((Rect{1920, 0, 1280, 1024}), state.monitorRect);
    EXPECT_EQ(state.monitorRect, window.clip);
    os.setFullscreen(false);
    EXPECT_EQ((Rect{2000, 100, 640, 480}), window.client);
}

TEST_F(OSWin32Test, MouseCaptureOnlySetsTheMode)
{
    state.mouseCaptureMode = false;
    for (bool on : {true, true, false, true, false})
    {
        EXPECT_TRUE(os.setMouseCapture(on));
        EXPECT_EQ(on, os.isMouseCaptured());
        EXPECT_EQ(on, state.mouseCaptureMode);
    }
    EXPECT_FALSE(window.captured); // the frame step captures, not this call
}

TEST_F(OSWin32Test, MousePositionIsNotMoved)
{
    window.mouseX = 5;
    window.mouseY = 6;
    EXPECT_FALSE(os.setMousePosition(100, 200));
    EXPECT_EQ(0, window.warps);
    EXPECT_EQ(5, window.mouseX);
}

TEST_F(OSWin32Test, NamedCursors)
{
    struct Case
    {
        const char* name;
        bool captureMode;
        bool expectedVisible;
    } cases[] = {
        {"EMPTY", false, false},
        {"DEFAULT", false, true},
        {"DEFAULT", true, false}, // in mouse-capture mode the client area shows none
        {"EMPTY", true, false},
    };
    for (const Case& c : cases)
    {
        state.mouseCaptureMode = c.captureMode;
        window.cursor = CursorKind::Wait;
        window.cursorVisible = !c.expectedVisible;
        os.setCursor(c.name);
        EXPECT_EQ(c.expectedVisible, window.cursorVisible) << c.name << " " << c.captureMode;
        EXPECT_EQ(*state.cursors.find(c.name), state.currentCursor) << c.name;
        if (c.expectedVisible)
        {
            EXPECT_EQ(CursorKind::Arrow, window.cursor) << c.name;
        }
    }
    EXPECT_TRUE(state.currentCursor.isNone());
    state.currentCursor = framework::Cursor::system(CursorKind::Hand);
    state.mouseCaptureMode = false;
    state.showCursor();
    EXPECT_EQ(CursorKind::Hand, window.cursor);
    EXPECT_TRUE(window.cursorVisible);
}

TEST_F(OSWin32Test, CursorThatCannotBeLoaded)
{
    TempDir folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string missing = folder.file("missing.cur");
    const std::string present = folder.write("arrow.cur", "not a cursor");

    struct Case
    {
        std::string name;
        int code;
    } cases[] = {
        {missing, ENOENT},
        {"", ENOENT},
        {present, ENOTSUP},  // the layer makes cursors only from the system shapes
        {"default", ENOENT}, // names are case-sensitive
    };
    os.setCursor("DEFAULT");
    for (const Case& c : cases)
    {
        try
        {
            os.setCursor(c.name.c_str());
            ADD_FAILURE() << "no failure for '" << c.name << "'";
        }
        catch (const lang::Exception& e)
        {
            const std::string expected = "Setting cursor \"" + c.name + "\" failed! Code: " + std::to_string(c.code);
            EXPECT_STREQ(expected.c_str(), e.getMessage().toString().c_str());
        }
        EXPECT_FALSE(state.cursors.containsKey(c.name.c_str())) << c.name;
        // The current cursor stays what it was.
        EXPECT_EQ(framework::Cursor::system(CursorKind::Arrow), state.currentCursor);
    }
}
