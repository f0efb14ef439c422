// The program entry: start-up in its fixed order, the main loop under the
// failure guard, and the shutdown, which runs once and in order whatever
// failed before it.
#include <framework/win32/runEntry.h>

#include <framework/App.h>
#include <framework/AppConfig.h>
#include <framework/ReportedFailure.h>
#include <framework/win32/FrameworkState.h>
#include <framework/win32/MainLoop.h>
#include <framework/win32/OSWin32.h>
#include <framework/win32/WindowProcedure.h>
#include <framework/win32/createDevice.h>
#include <framework/win32/orientPoint.h>
#include <gr/Context.h>
#include <hgr/DefaultResourceManager.h>
#include <hgr/Globals.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <io/IOException.h>
#include <io/PathName.h>
#include <lang/Exception.h>
#include <lang/catchFailures.h>
#include <lang/debugPrint.h>
#include <platform/AppDataFolder.h>
#include <platform/Event.h>
#include <platform/EventSource.h>
#include <platform/ExecutablePath.h>
#include <platform/MessageBox.h>
#include <platform/SdlWindow.h>
#include <platform/SingleInstance.h>
#include <platform/Window.h>
#include <platform/WindowSettings.h>
#include <platform/WindowSizeError.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace framework
{

namespace
{

// Where the content lies and which configuration file in it to read.
struct Content
{
    // Empty for the executable's folder.
    lang::String folder;
    lang::String configName;
    // The file as the argument names it; empty without an argument.
    lang::String shownName;
};

// A name as the path-name rules write it (dot segments resolved), left as it
// is when it is too long for them: the content is still read then, from its
// folder, and only the messages name it.
lang::String pathText(const std::string& directory, const std::string& name)
{
    try
    {
        return io::PathName(directory.c_str(), name.c_str()).toString();
    }
    catch (const io::IOException&)
    {
        return (directory.empty() ? name : directory + "/" + name).c_str();
    }
}

std::string currentFolder()
{
    char buffer[PATH_MAX];
    std::string folder = getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string();
#ifdef _WIN32
    // The system's separators, as the engine builds paths.
    for (char& c : folder)
    {
        if (c == '\\')
            c = '/';
    }
#endif
    return folder;
}

bool isAbsolute(const std::string& name)
{
#ifdef _WIN32
    // A drive's path ("C:/games") as well as one from the drive's root.
    if (name.size() >= 2 && name[1] == ':')
        return true;
#endif
    return name[0] == '/';
}

// Both separators are accepted; paths are built with "/".
Content resolveContent(const lang::Array<lang::String>& arguments, const std::string& startFolder)
{
    Content content;
    content.configName = "config.lua";
    if (arguments.size() < 2)
        return content;
    std::string name = arguments[1].c_str();
    for (char& c : name)
    {
        if (c == '\\')
            c = '/';
    }
    if (name.empty())
        return content;
    const std::string given = name;
    if (!isAbsolute(name))
        name = startFolder + "/" + name;
    struct stat info
    {
    };
    if (stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    {
        content.folder = name.c_str();
        content.shownName = pathText(given, "config.lua");
        return content;
    }
    content.shownName = pathText("", given);
    const std::string::size_type slash = name.find_last_of('/');
    content.folder = slash == 0 ? "/" : name.substr(0, slash).c_str();
    content.configName = name.substr(slash + 1).c_str();
    return content;
}

// What the program's argument is, for a start whose configuration did not open.
lang::String argumentHint(const lang::Array<lang::String>& arguments)
{
    if (arguments.size() < 2 || arguments[1].isEmpty())
    {
        return "There is no config.lua in the program's folder: give the game's configuration file, or the folder "
               "that holds its config.lua, as the program's one argument";
    }
    return lang::Format("The program's one argument is the game's configuration file, or the folder that holds its "
                        "config.lua; \"{0}\" is neither",
                        arguments[1])
        .toString();
}

// Another spelling of the program's path or the content's (a link, "..",
// a relative start) names the same lock.
std::string instanceName()
{
    std::string program = platform::executablePath();
#ifndef _WIN32
    // On Windows the module's file name is the full path already.
    if (char* resolved = realpath(program.c_str(), nullptr))
    {
        program = resolved;
        std::free(resolved);
    }
#endif
    return program + "\n" + currentFolder();
}

class Entry
{
public:
    explicit Entry(const EntryParts& parts) :
        m_parts(parts), m_events(*parts.events), m_os(m_state), m_procedure(m_state, m_events)
    {
    }

    ~Entry() { shutDown(); }

    int run(const lang::Array<lang::String>& arguments)
    {
        int code = 0;
        try
        {
            bool started = true;
            lang::catchFailures(
                [&]
                {
                    try
                    {
                        started = startUp(arguments, code);
                        if (started)
                            code = MainLoop(m_state, m_events, m_procedure, appConfig().framerate).run();
                    }
                    catch (const ReportedFailure& e)
                    {
                        lang::debugPrint("%s\n", e.getMessage().toString().c_str());
                        m_state.failed = true;
                        started = true;
                        code = 1;
                    }
                },
                [&](const char* message) { code = fail(message); });
            if (!started)
                return code;
        }
        catch (...)
        {
            code = fail("Unknown exception happened");
        }
        if (!shutDown() && code == 0)
            code = 1;
        return code;
    }

private:
    const EntryParts& m_parts;
    platform::EventSource& m_events;
    FrameworkState m_state;
    OSWin32 m_os;
    WindowProcedure m_procedure;
    std::unique_ptr<platform::SingleInstance> m_instance;
    std::unique_ptr<platform::Window> m_window;
    lang::Ptr<lang::Object> m_device;
    lang::Ptr<hgr::DefaultResourceManager> m_resources;

    // False when the program ends before its loop (code set).
    bool startUp(const lang::Array<lang::String>& arguments, int& code)
    {
        const std::string startFolder = currentFolder();
        lang::debugPrint("Current working directory is %s\n", startFolder.c_str());
        for (int i = 0; i < arguments.size(); ++i)
            lang::debugPrint("Argv[%d]: %s\n", i, arguments[i].c_str());
        m_os.setArguments(arguments);

        appConfig() = AppConfig();
        gameConfig() = GameConfig();
        AppConfig& config = appConfig();
        config.width = 800;
        config.height = 600;
        config.framerate = 0;
        config.fullscreen = false;
        config.showCursor = true;
        const Content content = resolveContent(arguments, startFolder);
        lang::Array<lang::String> configArguments;
        configArguments.add(content.configName);
        try
        {
            m_parts.readConfig(&m_os, &config, configArguments, content.folder, content.shownName);
        }
        catch (const io::IOException& e)
        {
            // The file did not open: say what the program wanted.
            throw lang::Exception(lang::Format("{0}\n{1}", e.getMessage().toString(), argumentHint(arguments)));
        }

        if (config.singleton && !becomeTheOnlyCopy())
        {
            code = 0;
            return false;
        }

        m_state.registerStandardCursors();
        if (config.showCursor)
            m_state.currentCursor = *m_state.cursors.find("DEFAULT");
        openAppData(config);
        m_state.mouseCaptureMode = config.mouseCaptureAtStart;
        m_state.fullscreen = config.fullscreen;

        if (!openWindow(config, content.shownName.isEmpty() ? content.configName : content.shownName))
        {
            code = 1;
            return false;
        }
        openDevice(config);

        m_resources = new hgr::DefaultResourceManager(m_state.device);
        hgr::Globals::createResourceManagerHolder()->manager = m_resources.get();

        App* app = m_parts.createApp(m_state.device, &m_os);
        if (!m_state.mouseCaptureMode)
        {
            int x = 0;
            int y = 0;
            m_window->mousePosition(x, y);
            if (turnsPointer(*m_state.device))
                orientPoint(*m_state.device, x, y);
            app->mouseMove(x, y);
        }
        if (m_window->registerTouch())
            lang::debugPrint("Multitouch is supported\n");
        // Activation arrives as an event; until then the loop waits for it.
        app->activate(m_state.active);
        app->setAudioActive(m_state.active);
        return true;
    }

    // False for a later copy, which has asked the first to come forward.
    bool becomeTheOnlyCopy()
    {
        platform::EventSource* events = &m_events;
        m_instance = std::make_unique<platform::SingleInstance>(instanceName(),
                                                                [events]
                                                                {
                                                                    platform::Event raise;
                                                                    raise.kind = platform::EventKind::RaiseRequest;
                                                                    events->post(raise);
                                                                });
        if (m_instance->acquire())
        {
            if (!m_instance->unlockedReason().empty())
                lang::debugPrint("framework: running without the single-copy lock: %s\n",
                                 m_instance->unlockedReason().c_str());
            else if (!m_instance->noPokesReason().empty())
                lang::debugPrint("framework: later copies cannot bring this one forward: %s\n",
                                 m_instance->noPokesReason().c_str());
            return true;
        }
        if (!m_instance->pokeFirst())
            lang::debugPrint("framework: the running copy could not be reached\n");
        return false;
    }

    // Without publisher and product the player's files live in the working folder.
    static void openAppData(const AppConfig& config)
    {
        std::string folder;
        if (!config.publisher.isEmpty() && !config.product.isEmpty() &&
            !platform::appDataFolder(config.publisher.c_str(), config.product.c_str(), folder))
            folder.clear();
        io::AppDataOutputStream::setRoot(folder.c_str());
        io::AppDataInputStream::setRoot(folder.c_str());
    }

    // configName is the configuration file as the messages name it.
    bool openWindow(const AppConfig& config, const lang::String& configName)
    {
        platform::WindowSettings settings;
        settings.title = "Loading...";
        settings.width = config.width;
        settings.height = config.height;
        settings.fullscreen = config.fullscreen;
        std::string text = "Failed to create main window";
        try
        {
            m_window = m_parts.createWindow(settings);
        }
        catch (const platform::WindowSizeError& e)
        {
            lang::debugPrint("%s\n", e.what());
            // The size is the user's own setting: say which one, and what fits.
            const platform::Rect& display = e.display();
            text += "\nThe window of " + std::to_string(config.width) + "x" + std::to_string(config.height) +
                    " pixels that width and height in " + configName.c_str() + " ask for is larger than the display, " +
                    std::to_string(display.width) + "x" + std::to_string(display.height) + ".";
        }
        catch (const std::exception& e)
        {
            lang::debugPrint("%s\n", e.what());
        }
        if (!m_window)
        {
            platform::showMessageBox(nullptr, "Error", text.c_str(), platform::MessageBoxButtons::Ok,
                                     platform::MessageBoxIcon::Error);
            return false;
        }
        m_state.window = m_window.get();
        if (config.fullscreen)
            m_state.monitorRect = m_window->displayBounds();
        return true;
    }

    void openDevice(const AppConfig& config)
    {
        gr::Context* device = createDevice(config.renderers, m_parts, *m_window, config.orientation);
        m_device = dynamic_cast<lang::Object*>(device);
        if (!m_device)
        {
            delete device;
            throw lang::Exception(lang::Format("The device is not reference counted"));
        }
        m_state.device = device;
        const platform::Rect client = m_window->clientRect();
        m_procedure.retitle(client.width, client.height);
        const platform::Rect display = m_window->displayBounds();
        device->setDesktopSize(display.width, display.height);
    }

    int fail(const char* text)
    {
        m_state.failed = true;
        SDL_Window* owner = nullptr;
        if (m_window)
        {
            if (m_state.fullscreen)
            {
                m_window->setClientRect(platform::Rect{0, 0, 4, 4});
                m_window->releaseCursorClip();
            }
            if (auto* sdl = dynamic_cast<platform::SdlWindow*>(m_window.get()))
                owner = sdl->sdlWindow();
        }
        platform::showMessageBox(owner, "Error!", text, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Error);
        return 1;
    }

    // Each step runs even when one before it failed; false when any did.
    bool shutDown()
    {
        if (m_state.shutDown)
            return true;
        m_state.shutDown = true;
        bool clean = true;
        clean &= step("releasing the cursor clip",
                      [this]
                      {
                          if (m_window)
                              m_window->releaseCursorClip();
                      });
        clean &= step("releasing the resource manager", [this] { m_resources = nullptr; });
        clean &= step("resetting the configuration", [] { appConfig() = AppConfig(); });
        // The application goes first: its host saves the player's settings
        // and it may still draw with the device while it does.
        clean &= step("deleting the application", [] { App::deleteInstance(); });
        clean &= step("releasing the resource manager holder", [] { hgr::Globals::releaseResourceManagerHolder(); });
        // The device takes its GL context with it, which must go before the window.
        clean &= step("releasing the device",
                      [this]
                      {
                          m_state.device = nullptr;
                          m_device = nullptr;
                      });
        clean &= step("destroying the window",
                      [this]
                      {
                          m_state.window = nullptr;
                          m_window.reset();
                      });
        return clean;
    }

    template <typename Step>
    static bool step(const char* what, Step run)
    {
        try
        {
            return lang::catchFailures(run, [what](const char* message)
                                       { lang::debugPrint("framework: %s failed: %s\n", what, message); });
        }
        catch (...)
        {
            lang::debugPrint("framework: %s failed\n", what);
        }
        return false;
    }
};

} // namespace

int runEntry(const lang::Array<lang::String>& arguments, const EntryParts& parts)
{
    if (!parts.events || !parts.readConfig || !parts.createApp || !parts.createWindow)
        throw std::invalid_argument("runEntry needs the configuration reader, the application, the window and events");
    Entry entry(parts);
    return entry.run(arguments);
}

} // namespace framework
