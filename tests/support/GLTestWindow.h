// Test support of the OpenGL device tests: the one window of a test program,
// made on first use and kept until the program ends (each device test opens
// its device on it), and a fixture that skips its tests without a display.
#ifndef TESTS_SUPPORT_GLTESTWINDOW_H
#define TESTS_SUPPORT_GLTESTWINDOW_H

#include <platform/SdlWindow.h>
#include <platform/WindowSettings.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

class GLTestWindow
{
public:
    static const int WIDTH = 800;
    static const int HEIGHT = 600;

    // The window, or null with the reason in whyNot when no display opens.
    static platform::SdlWindow* get(std::string& whyNot)
    {
        static std::unique_ptr<platform::SdlWindow> window;
        static std::string failure;
        static bool tried = false;
        if (!tried)
        {
            tried = true;
            window = open(failure);
        }
        whyNot = failure;
        return window.get();
    }

private:
    static std::unique_ptr<platform::SdlWindow> open(std::string& failure)
    {
        if (!std::getenv("DISPLAY"))
        {
            failure = "no X display; run under xvfb-run";
            return nullptr;
        }
        platform::WindowSettings settings;
        settings.title = "brix GL test";
        settings.width = WIDTH;
        settings.height = HEIGHT;
        settings.resizable = false;
        // A server that another test program just made reset can refuse a
        // connection for a moment.
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            try
            {
                return std::make_unique<platform::SdlWindow>(settings);
            }
            catch (const std::runtime_error& e)
            {
                failure = e.what();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        return nullptr;
    }
};

// Base of tests that need the window: skips them without a display.
class GLWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        m_window = GLTestWindow::get(whyNot);
        if (!m_window)
            GTEST_SKIP() << whyNot;
    }

    platform::SdlWindow& window() { return *m_window; }

private:
    platform::SdlWindow* m_window = nullptr;
};

#endif
