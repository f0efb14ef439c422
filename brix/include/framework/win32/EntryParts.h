// What the program entry is built from: the game layer's parts (the
// configuration reader and the application factory) and the platform's faces
// (the window, the event source and the device makers). The game passes the
// real ones; tests pass their own application, window or devices.
#ifndef FRAMEWORK_ENTRYPARTS_H
#define FRAMEWORK_ENTRYPARTS_H

#include <lang/Array.h>
#include <lang/String.h>

#include <functional>
#include <memory>

namespace gr
{
class Context;
}

namespace platform
{
class EventSource;
class Window;
struct WindowSettings;
} // namespace platform

namespace framework
{

class App;
class OSInterface;
struct AppConfig;

struct EntryParts
{
    // Fills the record from the configuration. arguments holds one name, the
    // configuration file inside folder, which becomes the working folder;
    // shownName is that file as the program's argument named it (empty when
    // there was none), for the messages about it.
    std::function<void(OSInterface* os, AppConfig* config, const lang::Array<lang::String>& arguments,
                       const lang::String& folder, const lang::String& shownName)>
        readConfig;
    // The application on the device; it becomes the application singleton.
    std::function<App*(gr::Context* device, OSInterface* os)> createApp;

    // The main window; throws std::runtime_error when none can be made
    // (platform::WindowSizeError when it was larger than the display).
    std::function<std::unique_ptr<platform::Window>(const platform::WindowSettings& settings)> createWindow;
    // Where the loop takes its events from (not owned; outlives the run).
    platform::EventSource* events = nullptr;
    // The OpenGL 2.0 device on the window. The result derives from lang::Object.
    std::function<gr::Context*(platform::Window& window)> createGL2Device;
    // The OpenGL 1.x device on the window with the configured orientation.
    std::function<gr::Context*(platform::Window& window, int orientation)> createGL1Device;
};

} // namespace framework

#endif
