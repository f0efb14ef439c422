// Test support of the entry tests: a clock the test drives, a scripted event
// queue that never blocks, and a window, device and application that write
// what happens to them (their destruction included) into one shared log.
#ifndef TESTS_FRAMEWORK_ENTRYFIXTURE_H
#define TESTS_FRAMEWORK_ENTRYFIXTURE_H

#include "framework/FakeWindow.h"
#include "support/RecordingContext.h"

#include <framework/App.h>
#include <framework/AppConfig.h>
#include <framework/win32/EntryParts.h>
#include <framework/win32/runEntry.h>
#include <platform/Clock.h>
#include <platform/EventSource.h>
#include <platform/WindowSettings.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace test
{

// Time moves only when the program sleeps or the test advances it.
class FakeClock : public platform::Clock
{
public:
    std::int64_t now = 1000000;
    int sleeps = 0;

    std::int64_t micros() override { return now; }
    std::int64_t millis() override { return now / 1000; }
    void sleepMillis(int ms) override
    {
        ++sleeps;
        now += static_cast<std::int64_t>(ms) * 1000;
    }
};

// Events handed out in order; the trace notes each poll ("p") and wait ("w").
// A wait on an empty queue ends the loop with code 99 rather than block.
class ScriptedEvents : public platform::EventSource
{
public:
    std::string* trace = nullptr;
    // Runs before each poll, and before each wait.
    std::function<void()> onPoll;
    std::function<void()> onWait;

    void push(platform::EventKind kind, bool active = false)
    {
        platform::Event e;
        e.kind = kind;
        e.active = active;
        post(e);
    }
    void pushSize(int width, int height)
    {
        platform::Event e;
        e.kind = platform::EventKind::Size;
        e.width = width;
        e.height = height;
        post(e);
    }
    void pushSysKey(int virtualKey)
    {
        platform::Event e;
        e.kind = platform::EventKind::SysKeyDown;
        e.virtualKey = virtualKey;
        post(e);
    }

    bool poll(platform::Event& event) override
    {
        note("p");
        if (onPoll)
            onPoll();
        return take(event);
    }
    bool wait(platform::Event& event) override
    {
        note("w");
        if (onWait)
            onWait();
        if (take(event))
            return true;
        event = platform::Event();
        event.kind = platform::EventKind::Quit;
        event.quitCode = 99;
        return true;
    }
    bool waitFor(platform::Event& event, int) override { return take(event); }
    void postQuit(int code) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_quit = true;
        m_quitCode = code;
    }
    void post(const platform::Event& event) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_queue.push_back(event);
    }

private:
    std::mutex m_lock;
    std::deque<platform::Event> m_queue;
    bool m_quit = false;
    int m_quitCode = 0;

    void note(const char* what)
    {
        if (trace)
            *trace += what;
    }
    bool take(platform::Event& event)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_queue.empty())
        {
            event = m_queue.front();
            m_queue.pop_front();
            return true;
        }
        if (m_quit)
        {
            m_quit = false;
            event = platform::Event();
            event.kind = platform::EventKind::Quit;
            event.quitCode = m_quitCode;
            return true;
        }
        return false;
    }
};

class LoggingWindow : public FakeWindow
{
public:
    std::string& log;
    explicit LoggingWindow(std::string& shared) : log(shared) {}
    ~LoggingWindow() override { log += "window "; }
    void setClientRect(const platform::Rect& rect) override
    {
        log += "rect(" + std::to_string(rect.x) + "," + std::to_string(rect.y) + "," + std::to_string(rect.width) +
               "," + std::to_string(rect.height) + ") ";
        FakeWindow::setClientRect(rect);
    }
    void releaseCursorClip() override
    {
        if (clipped)
            log += "unclip ";
        FakeWindow::releaseCursorClip();
    }
    // Runs inside a full-screen switch and a refit, as the window manager's
    // answer is waited for there.
    std::function<void()> onModeChange;
    bool setFullscreen(bool on) override
    {
        if (onModeChange)
            onModeChange();
        return FakeWindow::setFullscreen(on);
    }
    void refitFullscreen() override
    {
        if (onModeChange)
            onModeChange();
        FakeWindow::refitFullscreen();
    }
};

class LoggingDevice : public RecordingContext
{
public:
    std::string& log;
    float time = 0;
    bool ready = true;
    int desktopWidth = 0;
    int desktopHeight = 0;
    int type = RENDERER_OPENGL_2_0;

    explicit LoggingDevice(std::string& shared) : log(shared) {}
    ~LoggingDevice() override { log += "device "; }
    float getTime() const override { return time; }
    void setTime(float seconds) override { time = seconds; }
    bool isReady() const override { return ready; }
    int getRendererType() const override { return type; }
    void setDesktopSize(int width, int height) override
    {
        desktopWidth = width;
        desktopHeight = height;
    }
};

// The application: each frame update notes "F" in the trace and runs onFrame;
// the updates that only draw (after a resize, a repaint) note their dt and
// the device's time.
class LoopApp : public framework::App
{
public:
    std::string& log;
    std::string* trace = nullptr;
    std::vector<float> dts;
    std::vector<float>* drawOnlyDts = nullptr;
    std::vector<float>* drawOnlyDeviceTimes = nullptr;
    std::function<void(LoopApp&)> onFrame;
    // Runs inside a resize and an activation change, the application's share
    // of what the window manager waits for.
    std::function<void()> onWindowChange;

    LoopApp(framework::OSInterface* os, std::string& shared) : App(os), log(shared) {}
    void resolutionChanged() override
    {
        if (onWindowChange)
            onWindowChange();
        App::resolutionChanged();
    }
    void activate(bool active) override
    {
        if (onWindowChange)
            onWindowChange();
        App::activate(active);
    }
    ~LoopApp() override { log += "app "; }

    void update(float dt, gr::Context* context, int mode) override
    {
        if (mode != UPDATE_FRAME)
        {
            if (drawOnlyDts)
                drawOnlyDts->push_back(dt);
            if (drawOnlyDeviceTimes)
                drawOnlyDeviceTimes->push_back(context->getTime());
            return;
        }
        dts.push_back(dt);
        if (trace)
            *trace += "F";
        if (onFrame)
            onFrame(*this);
    }
    int frames() const { return static_cast<int>(dts.size()); }
};

// Runs the entry on the fakes. configure edits the record as the reader
// would; the loop starts inactive, as the real window's focus comes queued.
class EntryTest : public ::testing::Test
{
protected:
    FakeClock clock;
    platform::Clock* previousClock = nullptr;
    ScriptedEvents events;
    std::string log;
    std::string trace;
    std::function<void(framework::AppConfig&)> configure;
    std::function<void(LoopApp&)> onFrame;
    std::function<void(LoopApp&)> onStart;
    // Runs wherever handling a window change waits (window and application).
    std::function<void()> windowChangeWaits;
    LoggingWindow* window = nullptr;
    LoggingDevice* device = nullptr;
    LoopApp* app = nullptr;
    float lastDeviceTime = 0;
    std::vector<float> dts;
    // The application's updates that only draw, and the device's time at each.
    std::vector<float> drawOnlyDts;
    std::vector<float> drawOnlyDeviceTimes;
    framework::EntryParts parts;

    void SetUp() override
    {
        previousClock = platform::Clock::install(&clock);
        events.trace = &trace;
        parts.events = &events;
        parts.readConfig = [this](framework::OSInterface*, framework::AppConfig* config,
                                  const lang::Array<lang::String>&, const lang::String&, const lang::String&)
        {
            if (configure)
                configure(*config);
        };
        parts.createWindow = [this](const platform::WindowSettings& settings)
        {
            auto made = std::make_unique<LoggingWindow>(log);
            made->client = platform::Rect{0, 0, settings.width, settings.height};
            made->fullscreen = settings.fullscreen;
            if (settings.fullscreen)
                made->client = made->display;
            made->onModeChange = [this]
            {
                if (windowChangeWaits)
                    windowChangeWaits();
            };
            window = made.get();
            return std::unique_ptr<platform::Window>(std::move(made));
        };
        parts.createGL2Device = [this](platform::Window&) -> gr::Context*
        {
            device = new LoggingDevice(log);
            return device;
        };
        parts.createApp = [this](gr::Context*, framework::OSInterface* os) -> framework::App*
        {
            app = new LoopApp(os, log);
            app->trace = &trace;
            app->drawOnlyDts = &drawOnlyDts;
            app->drawOnlyDeviceTimes = &drawOnlyDeviceTimes;
            app->onWindowChange = [this]
            {
                if (windowChangeWaits)
                    windowChangeWaits();
            };
            app->onFrame = [this](LoopApp& a)
            {
                lastDeviceTime = device->time;
                dts = a.dts;
                if (onFrame)
                    onFrame(a);
            };
            if (onStart)
                onStart(*app);
            return app;
        };
    }

    void TearDown() override { platform::Clock::install(previousClock); }

    int run(const std::vector<std::string>& arguments = {"/opt/game/quillstorm"})
    {
        lang::Array<lang::String> list;
        for (const std::string& argument : arguments)
            list.add(argument.c_str());
        return framework::runEntry(list, parts);
    }

    // Frames run once the window is activated.
    void activateFirst() { events.push(platform::EventKind::Activate, true); }
};

} // namespace test

#endif
