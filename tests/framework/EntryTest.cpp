// The entry on fake parts: the renderer factory, the start-up's window title
// and desktop size, the frame cap and the clamped frame step on a clock the
// test drives, pausing while inactive, the content folder, the "Error!" box
// and the shutdown order.
#include <gtest/gtest.h>

#include "framework/EntryFixture.h"
#include "support/DebugCapture.h"
#include "support/Environment.h"
#include "support/TempDir.h"

#include <framework/AppConfig.h>
#include <framework/ReportedFailure.h>
#include <framework/win32/createDevice.h>
#include <gr/GraphicsException.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <platform/VirtualKey.h>
#include <platform/WindowSizeError.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

using test::EntryTest;
using test::LoopApp;

namespace
{

const int GL2 = gr::Context::RENDERER_OPENGL_2_0;
const int GL1 = gr::Context::RENDERER_OPENGL_1_4;

struct FactoryCase
{
    const char* shows;
    std::vector<int32_t> renderers;
    bool gl2Works;
    bool gl1Works;
    const char* made;    // "gl2", "gl1" or null for none
    const char* reasons; // the failure's text when none
};

TEST(RendererFactory, TriesTheConfiguredTypesInTurnAndCollectsTheReasons)
{
    // When no device is made, the failure's text is one block per type tried, in the order tried:
    // "<name> renderer not supported! Reason:\n<message>\n\n". Type 3 reaches no factory, so its
    // block is expected to read "Software Renderer" with the reason "Not supported".
    const FactoryCase cases[] = {
        {"an empty list tries OpenGL 2.0 first", {}, true, true, "gl2", nullptr},
        {"an empty list falls back to OpenGL 1.x silently", {}, false, true, "gl1", nullptr},
        {"the configured order wins", {GL1, GL2}, true, true, "gl1", nullptr},
        {"one refusal is skipped", {GL2, GL1}, false, true, "gl1", nullptr},
        {"both refusing lists both reasons",
         {},
         false,
         false,
         nullptr,
         "OpenGL 2.0 renderer not supported! Reason:\nOpenGL 2.0 is not supported\n\n"
         "OpenGL 1.4 renderer not supported! Reason:\nno GL 1\n\n"},
        {"a type without a device is not supported",
         {3},
         true,
         true,
         nullptr,
         "Software Renderer renderer not supported! Reason:\nNot supported\n\n"},
    };
    for (const FactoryCase& c : cases)
    {
        SCOPED_TRACE(c.shows);
        std::string made;
        framework::EntryParts parts;
        // The factory sets made only after it passes its throw. When it refuses, made keeps the
        // value left by the factory that ran before it, or stays empty.
        parts.createGL2Device = [&](platform::Window&) -> gr::Context*
        {
            if (!c.gl2Works)
                throw gr::GraphicsException(lang::Format("OpenGL 2.0 is not supported"));
            made = "gl2";
            return new test::RecordingContext;
        };
        parts.createGL1Device = [&](platform::Window&, int orientation) -> gr::Context*
        {
            // The orientation given to createDevice below (2) must reach the OpenGL 1.x factory
            // unchanged.
            EXPECT_EQ(2, orientation);
            if (!c.gl1Works)
                throw gr::GraphicsException(lang::Format("no GL 1"));
            made = "gl1";
            return new test::RecordingContext;
        };
        lang::Array<int32_t> renderers;
        for (int32_t type : c.renderers)
            renderers.add(type);
        test::FakeWindow window;
        try
        {
            lang::Ptr<test::RecordingContext> device =
                static_cast<test::RecordingContext*>(framework::createDevice(renderers, parts, window, 2));
            // Reaching this line means some factory returned a device, which only the rows with a
            // non-null made expect.
            EXPECT_TRUE(c.made);
            EXPECT_EQ(c.made ? c.made : "", made);
        }
        catch (const gr::GraphicsException& e)
        {
            // A throw means every listed type refused, so the row must name no device and must
            // give the gathered reasons.
            EXPECT_FALSE(c.made);
            EXPECT_EQ(c.reasons ? c.reasons : "", std::string(e.getMessage().toString().c_str()));
        }
    }
}

TEST_F(EntryTest, StartUpTitlesTheWindowAndGivesTheDeviceTheDesktopSize)
{
    configure = [](framework::AppConfig& config)
    {
        config.name = "Vanta";
        config.width = 640;
        config.height = 400;
    };
    std::string title;
    int desktopWidth = 0;
    int desktopHeight = 0;
    // onStart runs inside createApp, so these reads show what start-up did to the window and the
    // device before the application existed.
    onStart = [&](LoopApp&)
    {
        title = window->text;
        desktopWidth = device->desktopWidth;
        desktopHeight = device->desktopHeight;
    };
    DebugCapture debug;
    // No activation is queued, so the loop's first wait finds the queue empty and ScriptedEvents
    // ends it with code 99.
    EXPECT_EQ(99, run({"/opt/game/quillstorm", "--"}));
    EXPECT_EQ("Vanta (640x400)", title);
    EXPECT_EQ(1920, desktopWidth);
    EXPECT_EQ(1080, desktopHeight);
    // The debug log lists each argument with its index, the "--" included.
    EXPECT_NE(std::string::npos, debug.text().find("Argv[0]: /opt/game/quillstorm\nArgv[1]: --\n"));
    EXPECT_NE(std::string::npos, debug.text().find("Current working directory is "));
}

TEST_F(EntryTest, StartUpSaysMultitouchIsSupportedWhenTheWindowGetsTouchInput)
{
    for (bool offered : {true, false})
    {
        SCOPED_TRACE(offered ? "touch offered" : "no touch");
        // The touch flag is set during createApp. For the message to follow it, the start-up's
        // touch check must come after the application is made.
        onStart = [&](LoopApp&) { window->touch = offered; };
        DebugCapture debug;
        EXPECT_EQ(99, run());
        const std::string text = debug.text();
        const std::string::size_type line = text.find("Multitouch is supported\n");
        EXPECT_EQ(offered, line != std::string::npos) << text;
        if (offered)
        {
            // The support line appears once: nothing after it mentions Multitouch again.
            EXPECT_EQ(std::string::npos, text.find("Multitouch", line + 1)) << text;
        }
    }
}

TEST_F(EntryTest, FramesWaitForActivationAndStopWhileInactive)
{
    activateFirst();
    onFrame = [this](LoopApp& a)
    {
        // The deactivation is queued inside the third frame, so the poll after that frame takes it
        // and the loop falls back to waiting.
        if (a.frames() == 3)
            events.push(platform::EventKind::Activate, false);
    };
    EXPECT_EQ(99, run());
    // Inactive at start: a wait; then frames with polls between them; after
    // the deactivation only a wait, no poll and no frame.
    EXPECT_EQ("wpFpFpFpw", trace);
}

TEST_F(EntryTest, TheFrameCapSleepsInMillisecondsFromTheFrameStart)
{
    struct CapCase
    {
        int framerate;
        int framesInASecond;
        int sleepsPerFrame;
    };
    // 1 ms steps from the start of a frame: a 60 Hz frame takes 17 ms, so 59
    // frames start within one second, each at least 16,666 us after the last.
    const CapCase cases[] = {{60, 59, 17}, {30, 30, 34}, {0, 0, 0}, {-5, 0, 0}};
    // The fixture's clock, sleep count and trace outlive each run, so every case resets them
    // before running.
    for (const CapCase& c : cases)
    {
        SCOPED_TRACE(c.framerate);
        clock.now = 1000000;
        clock.sleeps = 0;
        trace.clear();
        activateFirst();
        const std::int64_t start = clock.now;
        int framesInASecond = 0;
        std::int64_t previous = 0;
        std::int64_t shortestGap = INT64_MAX;
        onFrame = [&](LoopApp& a)
        {
            // This counts the frames whose start falls before one second of clock time has passed
            // since the run began.
            if (clock.now - start < 1000000)
                ++framesInASecond;
            // The gap is measured from the second frame on, as the first frame has no predecessor.
            if (a.frames() > 1)
                shortestGap = std::min(shortestGap, clock.now - previous);
            previous = clock.now;
            // requestQuit on the hundredth frame ends the run with code 0, and that frame still
            // gets its capped sleep.
            if (a.frames() == 100)
                a.requestQuit();
        };
        configure = [&](framework::AppConfig& config) { config.framerate = c.framerate; };
        EXPECT_EQ(0, run());
        if (c.framerate > 0)
        {
            EXPECT_EQ(c.framesInASecond, framesInASecond);
            // The shortest gap must reach the period in whole microseconds, for example 1000000 /
            // 60 = 16,666. A cap of 0 or below sleeps never, so only the sleep count is checked
            // for those rows.
            EXPECT_GE(shortestGap, 1000000 / c.framerate);
        }
        // The frame that asked to quit is followed by its own cap.
        EXPECT_EQ(100 * c.sleepsPerFrame, clock.sleeps);
    }
}

TEST_F(EntryTest, ALongFrameIsFollowedByNoSleep)
{
    activateFirst();
    configure = [](framework::AppConfig& config) { config.framerate = 60; };
    // Each frame takes 30 ms, longer than the 16.7 ms period of 60 Hz, so the cap has nothing left
    // to wait for.
    onFrame = [this](LoopApp& a)
    {
        clock.now += 30000;
        if (a.frames() == 5)
            a.requestQuit();
    };
    EXPECT_EQ(0, run());
    EXPECT_EQ(0, clock.sleeps);
}

TEST_F(EntryTest, AFrameAfterALongPauseAdvancesAtMostATenthOfASecond)
{
    activateFirst();
    onFrame = [this](LoopApp& a)
    {
        // The second frame works 3 s, so the third frame's raw step is 3 s; it is clamped to 0.1
        // s. The other frames step 20 ms.
        clock.now += a.frames() == 2 ? 3000000 : 20000;
        if (a.frames() == 4)
            a.requestQuit();
    };
    EXPECT_EQ(0, run());
    ASSERT_EQ(4u, dts.size());
    EXPECT_FLOAT_EQ(0.02f, dts[1]);
    EXPECT_FLOAT_EQ(0.1f, dts[2]);
    EXPECT_FLOAT_EQ(0.02f, dts[3]);
    // The device's clock advanced by the clamped steps before the last update.
    EXPECT_NEAR(dts[0] + 0.02f + 0.1f + 0.02f, lastDeviceTime, 1e-5);
}

// A switch to or from full screen, a resize or an activation change may keep
// the loop from its frames for a long while (the window manager's answer is
// waited for): the world does not make that wait up in one step afterwards,
// and every other step stays the time since the last frame, so the frame cap
// holds across the change.
TEST_F(EntryTest, TheFrameAfterAWindowChangeLeavesOutOnlyTheTimeTheChangeWaited)
{
    // Each row queues its change during the second frame. A drag queues three sizes, so with three
    // seconds per wait it stalls the loop for nine seconds or more, yet the third step must still
    // leave that out.
    const struct
    {
        const char* change;
        std::function<void()> push;
    } changes[] = {
        {"a resize", [this] { events.pushSize(640, 480); }},
        {"a drag through three sizes",
         [this]
         {
             events.pushSize(640, 480);
             events.pushSize(700, 500);
             events.pushSize(760, 520);
         }},
        {"the full-screen switch", [this] { events.pushSysKey(platform::VK_RETURN); }},
        {"a display change in full screen",
         [this]
         {
             events.pushSysKey(platform::VK_RETURN);
             events.push(platform::EventKind::DisplayChange);
         }},
        {"leaving and coming back",
         [this]
         {
             events.push(platform::EventKind::Activate, false);
             events.push(platform::EventKind::Activate, true);
         }},
    };
    // Each frame works 20 ms; with a cap of 20 a frame starts every 50 ms.
    const struct
    {
        int framerate;
        float step;
    } caps[] = {{20, 0.05f}, {0, 0.02f}};
    // With a cap of 20 a frame works 20 ms and then sleeps 30 ms, so each step is 0.05 s; without
    // a cap each step is just the 20 ms of work.
    for (const auto& cap : caps)
    {
        for (const auto& c : changes)
        {
            SCOPED_TRACE(std::string(c.change) + ", framerate " + std::to_string(cap.framerate));
            // The clock and the collected steps are reset, because the fixture lives across every
            // pair of cap and change.
            clock.now = 1000000;
            dts.clear();
            configure = [&](framework::AppConfig& config) { config.framerate = cap.framerate; };
            activateFirst();
            // The window shows 70 ms after the loop starts; its activation
            // then comes at once.
            events.onWait = [this]
            {
                clock.now += 70000;
                events.onWait = nullptr;
            };
            windowChangeWaits = nullptr;
            onFrame = [&](LoopApp& a)
            {
                clock.now += 20000;
                if (a.frames() == 2)
                {
                    c.push();
                    // Each part of the change waits three seconds.
                    windowChangeWaits = [this] { clock.now += 3000000; };
                }
                // Disarming in the third frame keeps any later window handling from adding time,
                // so dts[3] is a plain step.
                if (a.frames() == 3)
                    windowChangeWaits = nullptr;
                if (a.frames() == 4)
                    a.requestQuit();
            };
            EXPECT_EQ(0, run());
            ASSERT_EQ(4u, dts.size());
            EXPECT_FLOAT_EQ(0.07f, dts[0]);
            EXPECT_FLOAT_EQ(cap.step, dts[1]);
            EXPECT_FLOAT_EQ(cap.step, dts[2]);
            EXPECT_FLOAT_EQ(cap.step, dts[3]);
        }
    }
}

// Without a compositing manager a window dragged over the inactive game
// leaves its picture inside it unless the game draws itself again; the
// scene stays paused, so the repaint draws the last state at the same time.
TEST_F(EntryTest, AnUncoveredInactiveWindowIsDrawnAgainWithoutTimeAdvancing)
{
    activateFirst();
    float deviceTimeAtPause = -1;
    onFrame = [&](LoopApp& a)
    {
        clock.now += 20000;
        if (a.frames() == 2)
        {
            // After the second frame the loop sees a deactivation and two repaints. Each repaint
            // must be a draw-only update with dt 0 at the device time of that frame, and the run
            // then ends on the empty wait with 99.
            events.push(platform::EventKind::Activate, false);
            events.push(platform::EventKind::Paint);
            events.push(platform::EventKind::Paint);
            // The device's time is read inside the second frame's update, after the loop has
            // already advanced it for that frame.
            deviceTimeAtPause = device->time;
        }
    };
    EXPECT_EQ(99, run());
    EXPECT_EQ(2u, dts.size());
    ASSERT_EQ(2u, drawOnlyDts.size());
    for (std::size_t i = 0; i < drawOnlyDts.size(); ++i)
    {
        EXPECT_EQ(0.0f, drawOnlyDts[i]);
        EXPECT_EQ(deviceTimeAtPause, drawOnlyDeviceTimes[i]);
    }
}

TEST_F(EntryTest, AnUncoveredActiveWindowIsLeftToTheNextFrame)
{
    activateFirst();
    onFrame = [this](LoopApp& a)
    {
        // A repaint while active queues no draw of its own: the next full frame draws anyway, so
        // no draw-only update is expected.
        if (a.frames() == 1)
            events.push(platform::EventKind::Paint);
        if (a.frames() == 2)
            a.requestQuit();
    };
    EXPECT_EQ(0, run());
    EXPECT_TRUE(drawOnlyDts.empty());
}

TEST_F(EntryTest, ADeviceThatIsNotReadyGetsNoUpdateAndTheMouseGoesFree)
{
    activateFirst();
    configure = [](framework::AppConfig& config) { config.mouseCaptureAtStart = true; };
    onStart = [this](LoopApp&)
    {
        // The device is not ready from start-up on, so no frame may run. The loop keeps polling
        // rather than waiting, and each poll records whether the window still holds the mouse.
        device->ready = false;
        window->captured = true;
    };
    onFrame = [](LoopApp&) { ADD_FAILURE() << "a frame ran on a device that is not ready"; };
    int polls = 0;
    bool capturedAtTheEnd = true;
    events.onPoll = [&]
    {
        capturedAtTheEnd = window->captured;
        // The quit is posted on the tenth poll; take hands it out once the queue is empty, so run
        // returns 5.
        if (++polls == 10)
            events.postQuit(5);
    };
    EXPECT_EQ(5, run());
    EXPECT_FALSE(capturedAtTheEnd);
}

TEST_F(EntryTest, InCaptureModeEachFrameCentresThePointer)
{
    activateFirst();
    configure = [](framework::AppConfig& config) { config.mouseCaptureAtStart = true; };
    int warps = 0;
    int x = 0;
    int y = 0;
    // Two frames run with the mouse captured, each warping the pointer once. The pointer lands at
    // half of the client area, whose size comes from the config's width and height, left untouched
    // here.
    onFrame = [&](LoopApp& a)
    {
        warps = window->warps;
        x = window->mouseX;
        y = window->mouseY;
        if (a.frames() == 2)
            a.requestQuit();
    };
    EXPECT_EQ(0, run());
    EXPECT_EQ(2, warps);
    EXPECT_EQ(400, x);
    EXPECT_EQ(300, y);
}

// The folder as the XDG rules place it; the Windows form has its own test.
#ifndef _WIN32
TEST_F(EntryTest, ThePlayersFilesGoToTheDataFolderOnlyWithPublisherAndProduct)
{
    TempDir home;
    // XDG_DATA_HOME is pointed at a temporary folder for this test and put back, or removed, at
    // its end.
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::string previous = before ? before : "";
    test::setEnv("XDG_DATA_HOME", home.path().c_str());
    struct RootCase
    {
        const char* publisher;
        const char* product;
        std::string root;
    };
    // A folder is given only when both publisher and product are set, and a ".." publisher gives
    // none. With both set the root is <data home>/maker/game for writing and for reading alike.
    const RootCase cases[] = {
        {"", "", ""},       {"maker", "", ""}, {"", "game", ""}, {"maker", "game", home.path() + "/maker/game"},
        {"..", "game", ""},
    };
    for (const RootCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.publisher) + "/" + c.product);
        configure = [&](framework::AppConfig& config)
        {
            config.publisher = c.publisher;
            config.product = c.product;
        };
        std::string written = "unset";
        std::string read = "unset";
        onStart = [&](LoopApp&)
        {
            written = io::AppDataOutputStream::root().c_str();
            read = io::AppDataInputStream::root().c_str();
        };
        // No activation is queued, so the run ends on its first wait; its code does not matter
        // here.
        run();
        EXPECT_EQ(c.root, written);
        EXPECT_EQ(c.root, read);
        // The shutdown empties both.
        EXPECT_TRUE(io::AppDataOutputStream::root().isEmpty());
    }
    if (before)
        test::setEnv("XDG_DATA_HOME", previous.c_str());
    else
        test::unsetEnv("XDG_DATA_HOME");
}
#endif

// One thrown value that a frame raises, and the text the error box must show for it.
struct FailureCase
{
    const char* shows;
    std::function<void()> fail;
    const char* text;
};

TEST_F(EntryTest, AFailureShowsItsTextUnderErrorAndShutsDownOnceInOrder)
{
    // An engine exception shows its formatted message, and a standard one shows what(). Any other
    // thrown value shows a fixed text.
    const FailureCase cases[] = {
        {"an engine exception", [] { throw lang::Exception(lang::Format("level {0} is broken", 3)); },
         "level 3 is broken"},
        {"a standard exception", [] { throw std::runtime_error("out of range"); }, "out of range"},
        {"anything else", [] { throw 42; }, "Unknown exception happened"},
    };
    for (const FailureCase& c : cases)
    {
        SCOPED_TRACE(c.shows);
        log.clear();
        activateFirst();
        onFrame = [&](LoopApp&) { c.fail(); };
        DebugCapture debug;
        // The box is written to standard error with a "[message box]" prefix, which is where this
        // test looks for it.
        testing::internal::CaptureStderr();
        const int code = run();
        const std::string box = testing::internal::GetCapturedStderr();
        EXPECT_EQ(1, code);
        EXPECT_NE(std::string::npos, box.find(std::string("[message box] Error!\n") + c.text + "\n")) << box;
        // The log shows each part destroyed exactly once, the application first, then the device,
        // then the window.
        EXPECT_EQ("app device window ", log);
    }
}

TEST_F(EntryTest, AFailureAlreadyShownIsLoggedAndEndsAsAFailureWithoutABox)
{
    struct Case
    {
        const char* when;
        bool atStart;
    };
    // A ReportedFailure is thrown either from createApp, through onStart, or from the first frame.
    // In both cases the run ends with code 1, no box reaches standard error, and the message goes
    // to the debug log.
    for (const Case& c : {Case{"at start", true}, Case{"in a frame", false}})
    {
        SCOPED_TRACE(c.when);
        log.clear();
        const auto fail = [](LoopApp&)
        { throw framework::ReportedFailure(lang::Format("update is missing, as said")); };
        // In the start-up case onFrame is set as well but never reached, as createApp throws
        // first.
        onStart = c.atStart ? std::function<void(LoopApp&)>(fail) : nullptr;
        activateFirst();
        onFrame = fail;
        DebugCapture debug;
        testing::internal::CaptureStderr();
        EXPECT_EQ(1, run());
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        EXPECT_NE(std::string::npos, debug.text().find("update is missing, as said\n")) << debug.text();
    }
}

TEST_F(EntryTest, AFailureInFullScreenShrinksTheWindowBeforeTheBox)
{
    configure = [](framework::AppConfig& config) { config.fullscreen = true; };
    // Clipping the cursor to the display makes releaseCursorClip log "unclip", so the order of
    // leaving full screen becomes visible.
    onStart = [this](LoopApp&) { window->clipCursor(window->display); };
    activateFirst();
    onFrame = [](LoopApp&) { throw std::runtime_error("boom"); };
    DebugCapture debug;
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, run());
    testing::internal::GetCapturedStderr();
    // Before the box the window is set to a 4x4 client rectangle, and the cursor clip is released.
    // Only then are the application, the device and the window destroyed.
    EXPECT_EQ("rect(0,0,4,4) unclip app device window ", log);
}

TEST_F(EntryTest, AFailureDuringStartUpStillReleasesTheDeviceAndTheWindow)
{
    // createApp throws, so there is no application to log. The device and the window that were
    // already made must still be destroyed, in that order.
    parts.createApp = [](gr::Context*, framework::OSInterface*) -> framework::App*
    { throw lang::Exception(lang::Format("no scripts")); };
    DebugCapture debug;
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, run());
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Error!\nno scripts\n"));
    EXPECT_EQ("device window ", log);
}

TEST_F(EntryTest, NoWindowEndsWithTheBoxAndCodeOne)
{
    // A failed window shows a box titled "Error", without the "!" that later failures carry, and
    // the run returns 1.
    parts.createWindow = [](const platform::WindowSettings&) -> std::unique_ptr<platform::Window>
    { throw std::runtime_error("no display"); };
    DebugCapture debug;
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, run());
    EXPECT_NE(std::string::npos,
              testing::internal::GetCapturedStderr().find("[message box] Error\nFailed to create main window\n"));
}

TEST_F(EntryTest, AWindowLargerThanTheDisplayNamesTheKeysAndTheDisplaysSize)
{
    // The height keeps its default, which the box shows as 600. The size the display allows comes
    // from the rectangle that WindowSizeError carries, here 1280x1024.
    configure = [](framework::AppConfig& config) { config.width = 1000000000; };
    parts.createWindow = [](const platform::WindowSettings&) -> std::unique_ptr<platform::Window> {
        throw platform::WindowSizeError("Could not create the window: too large", platform::Rect{0, 0, 1280, 1024});
    };
    DebugCapture debug;
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, run());
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos,
              shown.find("[message box] Error\nFailed to create main window\nThe window of 1000000000x600 "
                         "pixels that width and height in config.lua ask for is larger than the display, "
                         "1280x1024.\n"))
        << shown;
    // The error's own message goes to the debug log, not into the box.
    EXPECT_NE(std::string::npos, debug.text().find("Could not create the window: too large\n"));
}

TEST_F(EntryTest, TheArgumentNamesTheContentFolderOrItsConfigurationFile)
{
    // The entry names folders with forward slashes on every system.
    const std::string start = std::filesystem::current_path().generic_string();
    struct ContentCase
    {
        std::vector<std::string> arguments;
        std::string folder;
        std::string file;
        std::string shown;
    };
    // With no argument the folder is empty and nothing is shown. A file argument splits into
    // folder and name, and a folder argument takes config.lua. Backslashes become slashes, and a
    // relative argument is made absolute against the working folder, with "." kept as "/.".
    const ContentCase cases[] = {
        {{"/opt/game/quillstorm"}, "", "config.lua", ""},
        {{"/opt/game/quillstorm", "/"}, "/", "config.lua", "/config.lua"},
        {{"/opt/game/quillstorm", "/etc/game.lua"}, "/etc", "game.lua", "/etc/game.lua"},
        {{"/opt/game/quillstorm", "data\\my.lua"}, start + "/data", "my.lua", "data/my.lua"},
        {{"/opt/game/quillstorm", "."}, start + "/.", "config.lua", "config.lua"},
    };
    for (const ContentCase& c : cases)
    {
        SCOPED_TRACE(c.arguments.back());
        std::string folder;
        std::string file;
        std::string shown = "not called";
        parts.readConfig = [&](framework::OSInterface*, framework::AppConfig*, const lang::Array<lang::String>& names,
                               const lang::String& where, const lang::String& shownName)
        {
            folder = where.c_str();
            // Anything other than exactly one name gives an empty file, which no case expects.
            file = names.size() == 1 ? names[0].c_str() : "";
            shown = shownName.c_str();
            // Throwing here stops the run right after the arguments are seen, so every case ends
            // with code 1 before anything is loaded.
            throw lang::Exception(lang::Format("stop"));
        };
        DebugCapture debug;
        testing::internal::CaptureStderr();
        EXPECT_EQ(1, run(c.arguments));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.folder, folder);
        EXPECT_EQ(c.file, file);
        EXPECT_EQ(c.shown, shown);
    }
}

TEST_F(EntryTest, AMissingConfigurationFileIsNamedAsTheArgumentNamesIt)
{
    // The entry names folders with forward slashes on every system.
    const std::string start = std::filesystem::current_path().generic_string();
    TempDir dir;
    std::filesystem::create_directories(dir.file("data"));
    std::filesystem::create_directories(dir.file("empty"));
    struct MissingCase
    {
        std::string argument;
        std::string shown;
    };
    // The shown name is normalised ("./data/../nothere.lua" becomes "nothere.lua"), and a folder
    // argument has config.lua appended. Options such as --help are treated as names like any
    // other.
    const MissingCase cases[] = {
        {dir.file("nothere.lua"), dir.file("nothere.lua")},
        {"nothere.lua", "nothere.lua"},
        {"data\\nothere.lua", "data/nothere.lua"},
        {"./data/../nothere.lua", "nothere.lua"},
        {dir.file("absent/nothere.lua"), dir.file("absent/nothere.lua")},
        {dir.file("empty"), dir.file("empty/config.lua")},
        // Options are no arguments the program takes: they are names too.
        {"--help", "--help"},
        {"--version", "--version"},
    };
    // Here the real reader runs, so opening the file fails on its own with ENOENT.
    parts.readConfig = [](framework::OSInterface* os, framework::AppConfig* config,
                          const lang::Array<lang::String>& names, const lang::String& folder,
                          const lang::String& shownName)
    { framework::readAppConfig(os, config, names, folder, shownName); };
    for (const MissingCase& c : cases)
    {
        SCOPED_TRACE(c.argument);
        // Each case runs from inside the temporary folder, so the relative arguments resolve
        // against it.
        std::filesystem::current_path(dir.path());
        DebugCapture debug;
        testing::internal::CaptureStderr();
        EXPECT_EQ(1, run({"/opt/game/quillstorm", c.argument}));
        const std::string box = testing::internal::GetCapturedStderr();
        // The file's failure, then what the argument is.
        EXPECT_NE(std::string::npos,
                  box.find("[message box] Error!\nFailed to open " + c.shown + " with errno " + std::to_string(ENOENT) +
                           "\nThe program's one argument is the game's configuration file, or the folder that holds "
                           "its config.lua; \"" +
                           c.argument + "\" is neither\n"))
            << box;
    }
    // The working folder is restored before the temporary folder is removed and before the next
    // test runs.
    std::filesystem::current_path(start);

    // Without an argument the file is the program's own config.lua.
    DebugCapture debug;
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, run({"/opt/game/quillstorm"}));
    const std::string box = testing::internal::GetCapturedStderr();
    // With no argument the box ends with a different hint: it asks for the file or folder as the
    // program's one argument.
    EXPECT_NE(std::string::npos, box.find("config.lua with errno " + std::to_string(ENOENT) +
                                          "\nThere is no config.lua in the program's folder: give the game's "
                                          "configuration file, or the folder that holds its config.lua, as the "
                                          "program's one argument\n"))
        << box;
}

} // namespace
