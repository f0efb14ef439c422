// The host's OS calls without a script host: the stand-in of an application
// without an OS answers nothing, the data-file paths are the application's
// own, and the desktop and device calls answer as this platform does.
#include "services/OSServices.h"

#include "support/RecordingLauncher.h"

#include <framework/App.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// An OS of which only the base folder and the window state matter.
class WindowOS : public NoOS
{
public:
    // The base folder defaults to empty. It records the window size as "WxH" and the fullscreen
    // flag, so tests can read back what reached it.
    explicit WindowOS(const char* base = "") : m_base(base) {}
    lang::String getBasePath() const override { return m_base; }
    void setWindowSize(int width, int height) override { size = std::to_string(width) + "x" + std::to_string(height); }
    void setFullscreen(bool on) override { fullscreen = on; }
    bool isFullscreen() const override { return fullscreen; }
    std::string size;
    bool fullscreen = false;

private:
    lang::String m_base;
};

// A minimal App with a no-op update. It exists so its getDataFilePath can serve as the expected
// answer.
class PathApp : public framework::App
{
public:
    explicit PathApp(framework::OSInterface* os) : App(os) {}
    void update(float, gr::Context*, int) override {}
};

// With a null OS, os() still returns an interface: setters are ignored and queries answer false or
// empty. dataFilePath still joins "data" and "a.lua" into "data/a.lua".
TEST(OSServices, WithoutAnOSEveryCallAnswersNothing)
{
    OSServices services(nullptr, "data");
    framework::OSInterface& os = services.os();
    os.setWindowSize(400, 300);
    os.setFullscreen(true);
    os.setIdleAllowed(false);
    os.activate();
    EXPECT_FALSE(os.isFullscreen());
    EXPECT_FALSE(os.setMouseCapture(true));
    EXPECT_FALSE(os.isMouseCaptured());
    EXPECT_FALSE(os.setMousePosition(1, 2));
    EXPECT_FALSE(os.isOtherAudioPlaying());
    EXPECT_STREQ("", os.getClipboardText().c_str());
    EXPECT_STREQ("data/a.lua", services.dataFilePath("a.lua").c_str());
}

// Calls reach the given OS: the size arrives as "400x300", and isFullscreen reads WindowOS's own
// flag.
TEST(OSServices, TheCallsReachTheApplicationsOS)
{
    WindowOS window;
    OSServices services(&window, "");
    services.os().setWindowSize(400, 300);
    services.os().setFullscreen(true);
    EXPECT_EQ("400x300", window.size);
    EXPECT_TRUE(services.os().isFullscreen());
}

// Each case compares with App::getDataFilePath for the same base and data path. That covers an
// empty data path, a trailing or leading slash, backslashes, an empty name and a base folder
// without writing out the expected strings.
TEST(OSServices, DataFilePathsAreTheApplications)
{
    struct Case
    {
        const char* base;
        const char* dataPath;
        const char* name;
    };
    const Case cases[] = {
        {"", "data", "scripts/a.lua"},
        {"", "", "scripts/a.lua"},
        {"", "data/", "a.lua"},
        {"", "data", "/a.lua"},
        {"", "data\\levels", "pack\\1.lua"},
        {"", "data", ""},
        {"/opt/game", "data", "scripts/a.lua"},
        {"/opt/game", "", "a.lua"},
    };
    for (const Case& c : cases)
    {
        // Joins the three inputs with " | " so a failing case can be told apart even when the base
        // or the name is empty.
        SCOPED_TRACE(std::string(c.base) + " | " + c.dataPath + " | " + c.name);
        WindowOS os(c.base);
        PathApp app(&os);
        app.setDataPath(c.dataPath);
        OSServices services(&os, c.dataPath);
        EXPECT_STREQ(app.getDataFilePath(c.name).c_str(), services.dataFilePath(c.name).c_str());
    }
}

// openProgram returns true and records the text unchanged, space included, as opened rather than
// started. canOpenProgram answers false for the same text, and the device model is "Unknown".
TEST(OSServices, DesktopAndDevice)
{
    test::RecordingLauncher launcher;
    OSServices services(nullptr, "");
    EXPECT_TRUE(services.openProgram("http://example.invalid/a b"));
    EXPECT_FALSE(services.canOpenProgram("http://example.invalid/a b"));
    ASSERT_EQ(1u, launcher.opened().size());
    EXPECT_EQ("http://example.invalid/a b", launcher.opened()[0]);
    EXPECT_TRUE(launcher.started().empty());
    EXPECT_STREQ("Windows", services.osName().c_str());
    EXPECT_STREQ("Unknown", services.model().c_str());
    EXPECT_FALSE(services.osVersion().isEmpty());
}

} // namespace
