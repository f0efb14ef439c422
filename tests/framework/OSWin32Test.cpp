// The OS interface against a window and a device without a display: window
// size, orientation, activation, full screen, mouse capture and cursors.
#include <gtest/gtest.h>

#include "CursorFiles.h"
#include "FakeWindow.h"
#include "RecordingApp.h"
#include "support/RecordingContext.h"
#include "support/TempDir.h"

#include <framework/win32/FrameworkState.h>
#include <framework/win32/OSWin32.h>
#include <framework/win32/switchFullscreen.h>
#include <img/PNGWriter.h>
#include <lang/Exception.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using framework::FrameworkState;
using framework::OSWin32;
using platform::CursorKind;
using platform::Rect;

namespace
{

// Each test gets a fresh window, state and OSWin32. The members are declared in this order, so
// state already exists when os is built with a reference to it.
class OSWin32Test : public ::testing::Test
{
protected:
    test::FakeWindow window;
    FrameworkState state;
    OSWin32 os{state};

    // SetUp attaches the window and fills state.cursors with the standard named cursors, such as
    // "DEFAULT" and "EMPTY". Tests that need no window set state.window back to null.
    void SetUp() override
    {
        state.window = &window;
        state.registerStandardCursors();
    }
};

} // namespace

TEST_F(OSWin32Test, FixedAnswers)
{
    // The base path is empty both before and after arguments are given.
    EXPECT_STREQ("", os.getBasePath().c_str());
    EXPECT_FALSE(os.isOtherAudioPlaying());
    os.setIdleAllowed(false);
    os.reserved1(1, 2);

    lang::Array<lang::String> args;
    args.add("/usr/games/brix");
    args.add("-x");
    // The arguments are copied: the add after this call leaves os with 2 arguments while args
    // holds 3.
    os.setArguments(args);
    args.add("later");
    ASSERT_EQ(2, os.getArguments().size());
    EXPECT_STREQ("-x", os.getArguments()[1].c_str());
    EXPECT_STREQ("", os.getBasePath().c_str());
}

TEST_F(OSWin32Test, WindowSizeKeepsTheTopLeftCorner)
{
    // Only the width and height change. The left and top stay at the window's starting 10 and 20.
    os.setWindowSize(1024, 768);
    EXPECT_EQ((Rect{10, 20, 1024, 768}), window.client);
    // With no window, setWindowSize must do nothing, and it must not fail.
    state.window = nullptr;
    os.setWindowSize(640, 480); // no window yet: nothing to resize
    EXPECT_EQ((Rect{10, 20, 1024, 768}), window.client);
}

TEST_F(OSWin32Test, OrientationTurnsTheDeviceThenTellsTheApplication)
{
    // A device of 800 by 600 turned to orientation 1 reports 600 by 800, and its viewport is reset
    // to match.
    test::RecordingContext device(800, 600);
    state.device = &device;
    test::RecordingApp app(&os);

    os.setOrientation(1);
    EXPECT_EQ(1, device.getOrientation());
    EXPECT_EQ(600, device.getWidth());
    EXPECT_EQ(800, device.getHeight());
    EXPECT_EQ((gr::Rect(0, 0, 600, 800)), device.getViewport());
    // The application hears of the orientation before the new resolution.
    EXPECT_EQ("orientationChanged resolutionChanged ", app.log);

    // The same orientation again: the device leaves its viewport, the
    // application is still told.
    device.clearCalls();
    // Only the device's call log is cleared, so the next check sees just the repeated call.
    app.log.clear();
    os.setOrientation(1);
    // No "setViewport " follows, because the device returns early on an unchanged orientation.
    EXPECT_EQ("setOrientation(1) ", device.frameCalls());
    EXPECT_EQ("orientationChanged resolutionChanged ", app.log);

    // Turning back to 0 gives the unturned 800 by 600 again.
    os.setOrientation(0);
    EXPECT_EQ(800, device.getWidth());
    EXPECT_EQ(600, device.getHeight());
}

TEST_F(OSWin32Test, OrientationWithoutDeviceOrApplication)
{
    {
        // The application lives only in this block, so the second half runs with none.
        test::RecordingApp app(&os);
        os.setOrientation(2); // no device: the application hears nothing
        EXPECT_EQ("", app.log);
    }
    test::RecordingContext device;
    state.device = &device;
    os.setOrientation(3); // no application: only the device turns
    EXPECT_EQ(3, device.getOrientation());
}

TEST_F(OSWin32Test, ActivationSetsTheFlagThenCallsTheApplication)
{
    // Each case runs on the same application after the one before it, and each activation or
    // deactivation must call it again.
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
        // A key is held and a touch is down before every call, so the checks below show that
        // activating and deactivating both clear them.
        app.setKeyHeld(1, true);
        framework::App::TouchPoint touch;
        app.touchDown(touch);
        if (c.activate)
            os.activate();
        else
            os.deactivate();
        // state.active follows the call, and the application is told after the flag is set.
        EXPECT_EQ(c.expectedActive, state.active);
        EXPECT_EQ(c.expectedLog, app.log);
        EXPECT_FALSE(app.isKeyHeld(1));
        EXPECT_TRUE(app.getTouches().isEmpty());
    }
}

// With no application, only the flag changes.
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
    // The steps share one window and one OSWin32, so each step starts from the state the step
    // before it left.
    for (const Step& s : steps)
    {
        os.setFullscreen(s.on);
        EXPECT_EQ(s.expectedFullscreen, os.isFullscreen()) << s.on;
        EXPECT_EQ(s.expectedFullscreen, window.fullscreen) << s.on;
        EXPECT_EQ(s.expectedClient, window.client) << s.on;
        EXPECT_EQ(s.expectedClipped, window.clipped) << s.on;
    }
    // After the last step enters full screen, the monitor rectangle and the cursor clip are both
    // the display bounds.
    EXPECT_EQ(display, state.monitorRect);
    EXPECT_EQ(display, window.clip);
}

TEST_F(OSWin32Test, FullScreenNeedsTheDisplay)
{
    // A zero-sized display makes the switch fail before anything changes, so the monitor rectangle
    // set just below is kept as it is.
    window.display = Rect{0, 0, 0, 0}; // the display cannot be read
    state.monitorRect = Rect{1, 2, 3, 4};
    os.setFullscreen(true);
    EXPECT_FALSE(os.isFullscreen());
    EXPECT_FALSE(window.fullscreen);
    EXPECT_FALSE(window.clipped);
    EXPECT_EQ((Rect{1, 2, 3, 4}), state.monitorRect);

    // With no window, switchFullscreen leaves the state windowed even though the display can now
    // be read.
    state.window = nullptr; // before the window exists
    window.display = Rect{0, 0, 1024, 768};
    framework::switchFullscreen(state, true);
    EXPECT_FALSE(state.fullscreen);
    EXPECT_FALSE(window.fullscreen);
}

TEST_F(OSWin32Test, FullScreenOnASecondDisplay)
{
    // The window sits on a display that starts at x 1920. Full screen takes that display's bounds,
    // and leaving it restores the window's own offset.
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
    // setMouseCapture returns true for each value, repeated ones included, and only records the
    // mode.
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
    // Moving the mouse is refused: the call returns false, and the window is never warped.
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
        // The window starts with another cursor and the opposite visibility, so each pass shows
        // that setCursor set both.
        window.cursor = CursorKind::Wait;
        window.cursorVisible = !c.expectedVisible;
        os.setCursor(c.name);
        EXPECT_EQ(c.expectedVisible, window.cursorVisible) << c.name << " " << c.captureMode;
        // The current cursor follows the name even when capture mode keeps it hidden.
        EXPECT_EQ(*state.cursors.find(c.name), state.currentCursor) << c.name;
        if (c.expectedVisible)
        {
            EXPECT_EQ(CursorKind::Arrow, window.cursor) << c.name;
        }
    }
    // The last case set "EMPTY", which is no cursor.
    EXPECT_TRUE(state.currentCursor.isNone());
    // showCursor on its own puts the current system cursor on the window when capture mode is off.
    state.currentCursor = framework::Cursor::system(CursorKind::Hand);
    state.mouseCaptureMode = false;
    state.showCursor();
    EXPECT_EQ(CursorKind::Hand, window.cursor);
    EXPECT_TRUE(window.cursorVisible);
}

// A picture of three columns and two rows; which pixel is which shows that
// rows and columns are not turned.
TEST_F(OSWin32Test, CursorFilesBecomeCursorsOfTheWindow)
{
    TempDir folder;
    ASSERT_FALSE(folder.path().empty());
    // In the masks, 1 marks a pixel that lets the screen through. Both masks clear the bottom
    // right pixel, and twoClear also clears the top right one.
    const std::vector<std::vector<int>> lastClear = {{0, 0, 0}, {0, 0, 1}};
    const std::vector<std::vector<int>> twoClear = {{0, 0, 1}, {0, 0, 1}};
    const std::vector<std::vector<std::uint32_t>> colours = {{0xFF0000, 0x00FF00, 0x0000FF},
                                                             {0xFFFFFF, 0x000000, 0x000000}};
    // 0xAARRGGBB, top row first.
    const std::vector<std::uint32_t> pictured = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                                 0xFFFFFFFF, 0xFF000000, 0x00000000};
    const std::vector<std::uint32_t> translucent = {0xFFFF0000, 0x8000FF00, 0xFF0000FF,
                                                    0xFFFFFFFF, 0xFF000000, 0x00000000};

    const std::uint8_t rgba[] = {255, 0,   0,   255, 0, 255, 0, 128, 0, 0, 255, 255,
                                 255, 255, 255, 255, 0, 0,   0, 255, 0, 0, 0,   0};
    // Written as 3 columns and 2 rows of RGBA, 12 bytes to a row. The PNG case embeds the written
    // file's bytes.
    img::PNGWriter::write(folder.file("picture.png").c_str(), rgba, 3, 2, 12, img::PNGWriter::RGBA);
    const std::string png = folder.readBack("picture.png");

    // The hot spots are the 3 by 2 picture's in each file.
    struct Case
    {
        const char* what;
        std::vector<test::CursorEntry> entries;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"32 bits with alpha, the mask ignored",
         {{3, 2, 1, 0,
           test::bitmapPicture(32, {}, {{0xFFFF0000, 0x8000FF00, 0xFF0000FF}, {0xFFFFFFFF, 0xFF000000, 0x00000000}},
                               twoClear)}},
         translucent},
        // Where the mask lets the screen through, black is clear and another
        // colour (which Windows inverts the screen with) is black.
        {"32 bits without alpha take the mask",
         {{3, 2, 2, 1, test::bitmapPicture(32, {}, colours, twoClear)}},
         {0xFFFF0000, 0xFF00FF00, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0x00000000}},
        {"24 bits", {{3, 2, 0, 1, test::bitmapPicture(24, {}, colours, lastClear)}}, pictured},
        {"8 bits with a palette",
         {{3, 2, 2, 0,
           test::bitmapPicture(8, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {{1, 2, 3}, {4, 0, 0}},
                               lastClear)}},
         pictured},
        {"1 bit",
         {{3, 2, 1, 1, test::bitmapPicture(1, {0x000000, 0xFFFFFF}, {{1, 0, 1}, {0, 1, 0}}, lastClear)}},
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0x00000000}},
        {"PNG", {{3, 2, 1, 1, png}}, translucent},
        // Of several pictures the one nearest 32 by 32 is taken.
        {"the picture nearest the default size",
         {{2, 2, 0, 0, test::bitmapPicture(24, {}, {{0x111111, 0x111111}, {0x111111, 0x111111}}, {{0, 0}, {0, 0}})},
          {3, 2, 2, 1, test::bitmapPicture(24, {}, colours, lastClear)},
          {1, 1, 0, 0, test::bitmapPicture(24, {}, {{0x222222}}, {{0}})}},
         pictured},
    };
    // Each case adds one picture. The window numbers pictures by its count, so the case number,
    // the picture number and made all stay equal.
    int made = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string name = folder.write(std::string(c.what) + ".cur", test::cursorFile(c.entries));
        // Visibility is cleared first, so a passing check shows that showing a picture cursor made
        // it visible.
        window.cursorVisible = false;
        os.setCursor(name.c_str());
        ASSERT_EQ(static_cast<std::size_t>(++made), window.imageCursors.size());
        const platform::CursorImage& image = window.imageCursors.back();
        EXPECT_EQ(3, image.width);
        EXPECT_EQ(2, image.height);
        for (const test::CursorEntry& entry : c.entries)
        {
            // Only the 3-wide entry's hot spot is checked, because in the nearest-size case that
            // is the picture taken.
            if (entry.width == 3)
            {
                EXPECT_EQ(entry.hotX, image.hotX);
                EXPECT_EQ(entry.hotY, image.hotY);
            }
        }
        // Take the 32-bit case without alpha: top right is colour 0x0000FF under a clear mask bit,
        // so it becomes opaque black, 0xFF000000. Bottom right is black under a clear bit, so it
        // becomes 0x00000000.
        EXPECT_EQ(c.expected, image.pixels);
        EXPECT_EQ(made, window.shownImageCursor);
        EXPECT_TRUE(window.cursorVisible);
        ASSERT_TRUE(state.cursors.containsKey(name.c_str()));
        // The table entry for the file name now refers to the picture the window just numbered.
        EXPECT_EQ(framework::Cursor::picture(made), state.currentCursor);
    }

    // A hot spot outside the picture is moved onto its last pixel.
    os.setCursor(
        folder.write("far.cur", test::cursorFile({{3, 2, 7, 9, test::bitmapPicture(24, {}, colours, lastClear)}}))
            .c_str());
    // Hot spot 7, 9 on a 3 by 2 picture is moved to 2, 1, the last column and row.
    ASSERT_EQ(static_cast<std::size_t>(++made), window.imageCursors.size());
    EXPECT_EQ(2, window.imageCursors.back().hotX);
    EXPECT_EQ(1, window.imageCursors.back().hotY);

    // A loaded file is the table's from then on: it is not read again.
    const std::string first = folder.file(std::string(cases[0].what) + ".cur");
    // The first file is deleted, so selecting it again can only succeed from the table.
    ASSERT_EQ(0, std::remove(first.c_str()));
    // "DEFAULT" is chosen first so that the picture number drops to 0, which shows the next call
    // set it back to 1.
    os.setCursor("DEFAULT");
    EXPECT_EQ(0, window.shownImageCursor);
    os.setCursor(first.c_str());
    // No new picture was made: the window still holds the same count.
    EXPECT_EQ(static_cast<std::size_t>(made), window.imageCursors.size());
    EXPECT_EQ(1, window.shownImageCursor);
    // In mouse-capture mode the client area shows none, picture cursors too.
    state.mouseCaptureMode = true;
    // Visibility is set first, so the check shows that capture mode hid the picture cursor.
    window.cursorVisible = true;
    os.setCursor(first.c_str());
    EXPECT_FALSE(window.cursorVisible);
}

TEST_F(OSWin32Test, CursorThatCannotBeLoaded)
{
    TempDir folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string missing = folder.file("missing.cur");
    const std::string picture =
        test::bitmapPicture(24, {}, {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}}, {{0, 0}, {0, 0}});
    // One 2 by 2 entry with its hot spot at 0, 0. Each broken variant below changes a single byte
    // of it, or cuts it short.
    const std::string good = test::cursorFile({{2, 2, 0, 0, picture}});
    std::string iconType = good;
    // In the cursor file format, bytes 2 and 3 give the file type, and 1 marks an icon rather than
    // a cursor.
    iconType[2] = 1;
    std::string pastTheEnd = good;
    pastTheEnd[6 + 12] = 0x70; // the picture's offset
    std::string oddHeight = good;
    oddHeight[6 + 16 + 8] = 3; // the bitmap's height counts colour and mask rows
    std::string compressed = good;
    compressed[6 + 16 + 16] = 1;
    // The data starts with the PNG signature, so it is read as a PNG, and decoding then fails.
    std::string brokenPng = test::cursorFile({{2, 2, 0, 0, std::string("\x89PNG\r\n\x1a\n") + "not really"}});

    struct Case
    {
        std::string name;
        int code;
    } cases[] = {
        {missing, ENOENT},
        {"", ENOENT},
        {"default", ENOENT}, // names are case-sensitive
        {folder.path(), EISDIR},
        {folder.write("text.cur", "not a cursor"), EINVAL},
        {folder.write("empty.cur", ""), EINVAL},
        {folder.write("icon.cur", iconType), EINVAL},
        {folder.write("no-entries.cur", good.substr(0, 4) + std::string(2, '\0')), EINVAL},
        {folder.write("cut-directory.cur", good.substr(0, 12)), EINVAL},
        {folder.write("cut-picture.cur", good.substr(0, good.size() - 10)), EINVAL},
        {folder.write("past-the-end.cur", pastTheEnd), EINVAL},
        {folder.write("odd-height.cur", oddHeight), EINVAL},
        {folder.write("compressed.cur", compressed), EINVAL},
        {folder.write("broken-png.cur", brokenPng), EINVAL},
    };
    // A system arrow is made current first. Each failure below must leave it current.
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
            // Every failure is reported as a lang::Exception whose message carries the name and an
            // errno code: ENOENT for names that are neither in the table nor on disk, EISDIR for a
            // folder, and EINVAL for a file that cannot be read as a cursor.
            const std::string expected = "Setting cursor \"" + c.name + "\" failed! Code: " + std::to_string(c.code);
            EXPECT_STREQ(expected.c_str(), e.getMessage().toString().c_str());
        }
        // A failed name is not stored, so a later call tries the file again.
        EXPECT_FALSE(state.cursors.containsKey(c.name.c_str())) << c.name;
        // The current cursor stays what it was.
        EXPECT_EQ(framework::Cursor::system(CursorKind::Arrow), state.currentCursor);
    }
    // None of the broken files got as far as the window.
    EXPECT_TRUE(window.imageCursors.empty());

    // A file that reads well but that the window system refuses to make a cursor of.
    const std::string readable = folder.write("good.cur", good);
    // The window now refuses the picture: addImageCursor returns 0, and the failure code becomes
    // ENOTSUP.
    window.refuseCursors = true;
    try
    {
        os.setCursor(readable.c_str());
        ADD_FAILURE() << "no failure for a refused cursor";
    }
    catch (const lang::Exception& e)
    {
        EXPECT_EQ("Setting cursor \"" + readable + "\" failed! Code: " + std::to_string(ENOTSUP),
                  e.getMessage().toString().c_str());
    }
    // The refused file is not stored either, so the retry with the window accepting it adds
    // exactly one picture.
    EXPECT_FALSE(state.cursors.containsKey(readable.c_str()));
    window.refuseCursors = false;
    os.setCursor(readable.c_str());
    EXPECT_EQ(1u, window.imageCursors.size());
}
