// The entry on the real window, event adapter and OpenGL 2.0 device under
// Xvfb: the focus arrives queued, the frame clears the picture (read back
// from the driver), the title and desktop size are the window's, and on a
// driver without OpenGL 2.0 the factory falls back to the 1.x device.
#include <gtest/gtest.h>

#include "support/DebugCapture.h"
#include "support/XWindows.h"

#include <framework/App.h>
#include <framework/AppConfig.h>
#include <framework/win32/EntryParts.h>
#include <framework/win32/runEntry.h>
#include <gr/Context.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl1/GL1_Context.h>
#include <platform/SdlEventAdapter.h>
#include <platform/SdlWindow.h>

#include <GL/glew.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace
{

// Clears to a colour, reads the first pixel back, and quits on its second frame.
class ClearingApp : public framework::App
{
public:
    struct Seen
    {
        int frames = 0;
        unsigned char pixel[4] = {0, 0, 0, 0};
        std::string title;
        int desktopWidth = 0;
        int displayWidth = -1;
        int rendererType = -1;
    };

    ClearingApp(framework::OSInterface* os, Seen& seen, platform::Window*& window) :
        App(os), m_seen(seen), m_window(window)
    {
    }

    void update(float, gr::Context* device, int mode) override
    {
        if (mode != UPDATE_FRAME)
            return;
        ++m_seen.frames;
        device->beginScene();
        device->clear(0xFF336699u, true, true, false);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, m_seen.pixel);
        device->endScene();
        device->present();
        if (m_window)
        {
            m_seen.title = m_window->title();
            m_seen.displayWidth = m_window->displayBounds().width;
        }
        m_seen.desktopWidth = device->getDesktopWidth();
        m_seen.rendererType = device->getRendererType();
        if (m_seen.frames == 2)
            requestQuit();
    }

private:
    Seen& m_seen;
    platform::Window*& m_window;
};

class RealWindowEntry : public ::testing::Test
{
protected:
    ClearingApp::Seen seen;
    platform::Window* window = nullptr;
    // Other tests' windows on the display may take the focus; the name tells ours apart.
    std::string name = "Real-" + std::to_string(getpid());
    std::string title = name + " (320x240)";

    // The entry opens the display once, without retrying as the game would.
    std::unique_ptr<test::HeldDisplay> display;

    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display; run under xvfb-run";
        display = std::make_unique<test::HeldDisplay>();
        if (!display->isOpen())
            GTEST_SKIP() << "the X display cannot be opened; run under xvfb-run";
    }

    int run()
    {
        platform::SdlEventAdapter events;
        framework::EntryParts parts;
        parts.events = &events;
        parts.readConfig = [this](framework::OSInterface*, framework::AppConfig* config,
                                  const lang::Array<lang::String>&, const lang::String&, const lang::String&)
        {
            config->name = name.c_str();
            config->width = 320;
            config->height = 240;
        };
        parts.createWindow = [this](const platform::WindowSettings& settings)
        {
            auto made = std::make_unique<platform::SdlWindow>(settings);
            window = made.get();
            return std::unique_ptr<platform::Window>(std::move(made));
        };
        parts.createGL2Device = [](platform::Window& w) -> gr::Context* { return gr::GL_createContext(w); };
        parts.createGL1Device = [](platform::Window& w, int orientation) -> gr::Context*
        { return gr::GL1_createContext(w, orientation); };
        parts.createApp = [this](gr::Context*, framework::OSInterface* os) -> framework::App*
        { return new ClearingApp(os, seen, window); };
        lang::Array<lang::String> arguments;
        arguments.add("quillstorm");
        std::atomic<bool> running{true};
        std::thread focus(
            [&]
            {
                while (running)
                {
                    test::focusWindowsTitled(title);
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            });
        const int code = framework::runEntry(arguments, parts);
        running = false;
        focus.join();
        return code;
    }
};

TEST_F(RealWindowEntry, TheFirstFramesClearTheWindowOfTheOpenGL20Device)
{
    if (std::getenv("MESA_GL_VERSION_OVERRIDE"))
        GTEST_SKIP() << "runs on the driver's own version";
    DebugCapture debug;
    EXPECT_EQ(0, run());
    EXPECT_EQ(2, seen.frames);
    EXPECT_EQ(gr::Context::RENDERER_OPENGL_2_0, seen.rendererType);
    // 0xAARRGGBB as bytes in memory order R, G, B.
    EXPECT_EQ(0x33, seen.pixel[0]);
    EXPECT_EQ(0x66, seen.pixel[1]);
    EXPECT_EQ(0x99, seen.pixel[2]);
    EXPECT_EQ(title, seen.title);
    EXPECT_EQ(seen.displayWidth, seen.desktopWidth);
    EXPECT_NE(std::string::npos, debug.text().find("framework: Window \"" + title + "\" activated\n"));
    // Xvfb offers XInput 2.2, through which SDL delivers touches.
    EXPECT_NE(std::string::npos, debug.text().find("Multitouch is supported\n"));
}

// Mesa reads its version override once per process, so the entry runs under
// it in a fresh child (a death test's) and reports what it saw on stderr.
TEST_F(RealWindowEntry, WithoutOpenGL20TheOpenGL1DeviceDrawsInstead)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string expected = "exit 0; 2.0 refused: yes; frames 2; renderer " +
                                 std::to_string(gr::Context::RENDERER_OPENGL_1_4) + "; pixel 336699; title ours";
    EXPECT_EXIT(
        {
            setenv("MESA_GL_VERSION_OVERRIDE", "1.5", 1);
            DebugCapture debug;
            const int code = run();
            // The 2.0 device refused by its own check, and the fallback said nothing.
            const bool refused = debug.text().find("OpenGL 2.0 is not supported") != std::string::npos;
            std::fprintf(stderr, "exit %d; 2.0 refused: %s; frames %d; renderer %d; pixel %02x%02x%02x; title %s\n",
                         code, refused ? "yes" : "no", seen.frames, seen.rendererType, seen.pixel[0], seen.pixel[1],
                         seen.pixel[2], seen.title == title ? "ours" : seen.title.c_str());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), expected);
}

} // namespace
