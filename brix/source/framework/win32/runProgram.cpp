// The program's parts on this platform, handed to the entry.
#include <framework/win32/runProgram.h>

#include <framework/AppConfig.h>
#include <framework/win32/EntryParts.h>
#include <framework/win32/runEntry.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl1/GL1_Context.h>
#include <lang/Array.h>
#include <lang/String.h>
#include <platform/MessageBox.h>
#include <platform/SdlEventAdapter.h>
#include <platform/SdlWindow.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace framework
{

// Runs the program on this platform. It answers --version at once; otherwise it copies the
// arguments and creates the event adapter. It then fills an EntryParts with factories for reading
// config, creating the app, an SDL window and GL2 or GL1 devices, hands them to runEntry and
// returns its result. The event adapter is only lent to the parts as a raw pointer, so it lives as
// a local here until runEntry has returned.
int runProgram(int argc, char* argv[], const std::function<App*(gr::Context* device, OSInterface* os)>& createApp)
{
    // Whoever reads the scripts' output through a pipe sees each line as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // Asked before anything opens, so that it answers without a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    {
        // Only the text after the last '/' of argv[0] is printed; a path without '/' is printed
        // whole.
        const char* slash = std::strrchr(argv[0], '/');
        std::printf("%s %s\n", slash ? slash + 1 : argv[0], BRIX_VERSION);
        return 0;
    }

    lang::Array<lang::String> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.add(argv[i]);

    std::unique_ptr<platform::SdlEventAdapter> events;
    try
    {
        events = std::make_unique<platform::SdlEventAdapter>();
    }
    catch (const std::runtime_error& e)
    {
        // If event setup fails, the program ends with exit code 1 before any config, window or app
        // is created, and no window exists to own the box.
        platform::showMessageBox(nullptr, "Error!", e.what(), platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Error);
        return 1;
    }

    EntryParts parts;
    parts.readConfig = [](OSInterface* os, AppConfig* config, const lang::Array<lang::String>& names,
                          const lang::String& folder, const lang::String& shownName)
    { readAppConfig(os, config, names, folder, shownName); };
    parts.createApp = createApp;
    parts.createWindow = [](const platform::WindowSettings& settings) -> std::unique_ptr<platform::Window>
    { return std::make_unique<platform::SdlWindow>(settings); };
    parts.events = events.get();
    parts.createGL2Device = [](platform::Window& window) -> gr::Context* { return gr::GL_createContext(window); };
    parts.createGL1Device = [](platform::Window& window, int orientation) -> gr::Context*
    { return gr::GL1_createContext(window, orientation); };
    return runEntry(arguments, parts);
}

} // namespace framework
