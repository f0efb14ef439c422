// The failure of a window that could not be made at a size larger than the
// display: the window layer knows the display, its caller where the size
// came from, and the message needs both.
#ifndef PLATFORM_WINDOWSIZEERROR_H
#define PLATFORM_WINDOWSIZEERROR_H

#include <platform/Rect.h>

#include <stdexcept>
#include <string>

namespace platform
{

class WindowSizeError : public std::runtime_error
{
public:
    WindowSizeError(const std::string& what, const Rect& display) : std::runtime_error(what), m_display(display) {}

    // The bounds of the display the window was to open on.
    const Rect& display() const { return m_display; }

private:
    Rect m_display;
};

} // namespace platform

#endif
