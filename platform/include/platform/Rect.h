// A rectangle in pixels: the window, the client area or a display, with its
// top-left corner and its size.
#ifndef PLATFORM_RECT_H
#define PLATFORM_RECT_H

namespace platform
{

struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

} // namespace platform

#endif
