// The main window as the application framework sees it: title, client area,
// full screen, cursors, mouse capture and clipping, display bounds, activation,
// touch input, clipboard text and the OpenGL context. Tests put a fake in its
// place.
#ifndef PLATFORM_WINDOW_H
#define PLATFORM_WINDOW_H

#include <platform/CursorImage.h>
#include <platform/CursorKind.h>
#include <platform/GLContext.h>
#include <platform/Rect.h>

#include <memory>
#include <string>

namespace platform
{

class Window
{
public:
    virtual ~Window();

    virtual void setTitle(const std::string& title) = 0;
    virtual std::string title() const = 0;

    // The client area: its top-left corner in screen coordinates and its size.
    virtual Rect clientRect() const = 0;
    // Resizes the client area; the top-left corner stays. A side above 16384
    // pixels is taken as 16384; one below 1 leaves the size as it is.
    virtual void setClientSize(int width, int height) = 0;
    // Moves and resizes the client area at once, with the sizes as above.
    virtual void setClientRect(const Rect& rect) = 0;

    // Full screen is a borderless, topmost window covering the bounds of the
    // window's display; leaving it restores the rectangle saved on entry.
    // Returns whether the state changed.
    virtual bool setFullscreen(bool on) = 0;
    virtual bool isFullscreen() const = 0;
    // Places a full-screen window on its display's bounds again (after the
    // display changed). Nothing when windowed.
    virtual void refitFullscreen() = 0;

    // Bounds of the display that holds most of the window (the primary
    // display when none does), in screen coordinates.
    virtual Rect displayBounds() const = 0;

    virtual void minimize() = 0;
    virtual void restore() = 0;
    // Brings the window to the front and gives it the keyboard focus; on a
    // display without a window manager this is the only way to get focus.
    virtual void activate() = 0;
    virtual bool hasFocus() const = 0;

    virtual void setCursor(CursorKind kind) = 0;
    // Makes a cursor of a picture, which the window keeps until it is
    // destroyed. Returns its number for showImageCursor (above 0), or 0 when
    // the window system cannot make it.
    virtual int addImageCursor(const CursorImage& image) = 0;
    // Shows a cursor that addImageCursor made; nothing for other numbers.
    virtual void showImageCursor(int number) = 0;
    // A hidden cursor is "no cursor" over the client area.
    virtual void setCursorVisible(bool visible) = 0;
    // Keeps mouse events coming while the pointer is outside the window.
    virtual void captureMouse(bool on) = 0;
    // Confines the pointer to a rectangle in screen coordinates (clipped to
    // the client area, which is all a window can confine it to).
    virtual void clipCursor(const Rect& screenRect) = 0;
    virtual void releaseCursorClip() = 0;
    virtual bool isCursorClipped() const = 0;
    // Moves the pointer to a point of the client area.
    virtual void warpMouse(int x, int y) = 0;
    // The pointer in client coordinates (it may lie outside the client area).
    virtual void mousePosition(int& x, int& y) const = 0;

    // Asks for touch input on the window; false when the window system
    // offers none.
    virtual bool registerTouch() = 0;

    // Plain text of the clipboard in UTF-8; empty when it holds none.
    virtual std::string clipboardText() const = 0;
    virtual bool setClipboardText(const std::string& text) = 0;

    // A new OpenGL context for this window; it must be destroyed before the
    // window. Throws std::runtime_error when none can be created.
    virtual std::unique_ptr<GLContext> createGLContext() = 0;

protected:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
};

} // namespace platform

#endif
