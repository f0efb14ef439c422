// The main window on SDL2 with its X11 driver.
#include <platform/SdlWindow.h>

#include <platform/SdlGLContext.h>

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace platform
{

namespace
{

const SDL_SystemCursor kSystemCursors[] = {
    SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_IBEAM,    SDL_SYSTEM_CURSOR_WAIT,     SDL_SYSTEM_CURSOR_CROSSHAIR,
    SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZEWE,
    SDL_SYSTEM_CURSOR_SIZENS,    SDL_SYSTEM_CURSOR_SIZEALL,  SDL_SYSTEM_CURSOR_NO,       SDL_SYSTEM_CURSOR_HAND,
};

// The visual is chosen when the window is made, so the attributes come first.
void setGLAttributes(int depthBits)
{
    SDL_GL_ResetAttributes();
    // Both devices use the fixed-function pipeline: never a core profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    // Version 1.0 asks for no minimum, so the driver gives its highest
    // version; a higher request fails outright on drivers that offer less,
    // and then the device could not report what is missing.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

} // namespace

SdlWindow::SdlWindow(const WindowSettings& settings)
{
    static_assert(sizeof(kSystemCursors) / sizeof(kSystemCursors[0]) == kCursorKinds,
                  "one system cursor per cursor kind");
    // Normal priority: an SDL_VIDEODRIVER set in the environment still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Closing the window is a close request the application answers; it must
    // not turn into a quit on its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        throw std::runtime_error(std::string("Could not open the display: ") + SDL_GetError());
    }

    Rect rect{settings.x, settings.y, settings.width, settings.height};
    savedRect_ = rect;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (settings.fullscreen)
    {
        rect = primaryDisplayBounds();
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
    }
    else if (settings.resizable)
    {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    resizable_ = settings.resizable;

    for (int depthBits : {32, 24})
    {
        setGLAttributes(depthBits);
        window_ = SDL_CreateWindow(settings.title.c_str(), rect.x, rect.y, rect.width, rect.height, flags);
        if (window_)
        {
            break;
        }
    }
    if (!window_)
    {
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("Could not create the window: " + reason);
    }
    fullscreen_ = settings.fullscreen;
    // Without a window manager nobody gives the new window the focus.
    activate();
}

SdlWindow::~SdlWindow()
{
    releaseCursorClip();
    SDL_CaptureMouse(SDL_FALSE);
    SDL_SetCursor(SDL_GetDefaultCursor());
    for (SDL_Cursor*& cursor : cursors_)
    {
        if (cursor)
        {
            SDL_FreeCursor(cursor);
            cursor = nullptr;
        }
    }
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::setTitle(const std::string& title)
{
    SDL_SetWindowTitle(window_, title.c_str());
}

std::string SdlWindow::title() const
{
    return SDL_GetWindowTitle(window_);
}

Rect SdlWindow::clientRect() const
{
    Rect r;
    SDL_GetWindowPosition(window_, &r.x, &r.y);
    SDL_GetWindowSize(window_, &r.width, &r.height);
    return r;
}

void SdlWindow::setClientSize(int width, int height)
{
    SDL_SetWindowSize(window_, width, height);
}

void SdlWindow::setClientRect(const Rect& rect)
{
    SDL_SetWindowPosition(window_, rect.x, rect.y);
    SDL_SetWindowSize(window_, rect.width, rect.height);
}

bool SdlWindow::setFullscreen(bool on)
{
    if (on == fullscreen_)
    {
        return false;
    }
    if (on)
    {
        Rect bounds = displayBounds();
        if (bounds.width <= 0 || bounds.height <= 0)
        {
            return false;
        }
        savedRect_ = clientRect();
        SDL_SetWindowResizable(window_, SDL_FALSE);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowAlwaysOnTop(window_, SDL_TRUE);
        placeOn(bounds);
    }
    else
    {
        SDL_SetWindowAlwaysOnTop(window_, SDL_FALSE);
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowResizable(window_, resizable_ ? SDL_TRUE : SDL_FALSE);
        setClientRect(savedRect_);
    }
    fullscreen_ = on;
    return true;
}

bool SdlWindow::isFullscreen() const
{
    return fullscreen_;
}

void SdlWindow::refitFullscreen()
{
    if (fullscreen_)
    {
        Rect bounds = displayBounds();
        if (bounds.width > 0 && bounds.height > 0)
        {
            placeOn(bounds);
        }
    }
}

Rect SdlWindow::displayBounds() const
{
    int index = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect r;
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &r) != 0)
    {
        return Rect{};
    }
    return Rect{r.x, r.y, r.w, r.h};
}

Rect SdlWindow::primaryDisplayBounds()
{
    SDL_Rect r;
    if (SDL_GetDisplayBounds(0, &r) != 0)
    {
        return Rect{};
    }
    return Rect{r.x, r.y, r.w, r.h};
}

void SdlWindow::minimize()
{
    SDL_MinimizeWindow(window_);
}

void SdlWindow::restore()
{
    SDL_RestoreWindow(window_);
}

void SdlWindow::activate()
{
    SDL_RaiseWindow(window_);
    if (!hasFocus())
    {
        SDL_SetWindowInputFocus(window_);
    }
}

bool SdlWindow::hasFocus() const
{
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void SdlWindow::setCursor(CursorKind kind)
{
    auto index = static_cast<std::size_t>(kind);
    if (index >= cursors_.size())
    {
        return;
    }
    if (!cursors_[index])
    {
        cursors_[index] = SDL_CreateSystemCursor(kSystemCursors[index]);
        if (!cursors_[index])
        {
            return;
        }
    }
    SDL_SetCursor(cursors_[index]);
}

void SdlWindow::setCursorVisible(bool visible)
{
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindow::captureMouse(bool on)
{
    // Capturing needs the focus on X11; without it the request is refused,
    // which is harmless: the next frame asks again.
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void SdlWindow::clipCursor(const Rect& screenRect)
{
    Rect client = clientRect();
    int left = std::max(screenRect.x, client.x);
    int top = std::max(screenRect.y, client.y);
    int right = std::min(screenRect.x + screenRect.width, client.x + client.width);
    int bottom = std::min(screenRect.y + screenRect.height, client.y + client.height);
    if (right <= left || bottom <= top)
    {
        releaseCursorClip();
        return;
    }
    SDL_Rect r{left - client.x, top - client.y, right - left, bottom - top};
    clipped_ = SDL_SetWindowMouseRect(window_, &r) == 0;
}

void SdlWindow::releaseCursorClip()
{
    if (window_)
    {
        SDL_SetWindowMouseRect(window_, nullptr);
    }
    clipped_ = false;
}

bool SdlWindow::isCursorClipped() const
{
    return clipped_;
}

void SdlWindow::warpMouse(int x, int y)
{
    SDL_WarpMouseInWindow(window_, x, y);
}

void SdlWindow::mousePosition(int& x, int& y) const
{
    int gx = 0;
    int gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    Rect client = clientRect();
    x = gx - client.x;
    y = gy - client.y;
}

std::string SdlWindow::clipboardText() const
{
    char* text = SDL_GetClipboardText();
    if (!text)
    {
        return std::string();
    }
    std::string result(text);
    SDL_free(text);
    return result;
}

bool SdlWindow::setClipboardText(const std::string& text)
{
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::unique_ptr<GLContext> SdlWindow::createGLContext()
{
    return std::make_unique<SdlGLContext>(window_);
}

std::uint32_t SdlWindow::id() const
{
    return SDL_GetWindowID(window_);
}

void SdlWindow::placeOn(const Rect& bounds)
{
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.width, bounds.height);
}

} // namespace platform
