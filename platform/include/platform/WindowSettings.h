// What the main window is created with: title, client size and position, and
// whether it starts in full screen (borderless over the primary display).
#ifndef PLATFORM_WINDOWSETTINGS_H
#define PLATFORM_WINDOWSETTINGS_H

#include <string>

namespace platform
{

struct WindowSettings
{
    std::string title = "Loading...";
    int x = 0;
    int y = 0;
    int width = 800;
    int height = 600;
    bool fullscreen = false;
    // Windowed windows have a sizing frame, as an overlapped window does.
    bool resizable = true;
};

} // namespace platform

#endif
