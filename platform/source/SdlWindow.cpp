// The main window on SDL2 with its X11 driver.
#include <platform/SdlWindow.h>
#include <platform/WindowSizeError.h>

#include <platform/SdlGLContext.h>

#include "GLDriver.h"
#include "X11Display.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace platform
{

namespace
{

const SDL_SystemCursor SYSTEM_CURSORS[] = {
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

// X carries a window's sides in 16 bits and refuses a side of 0: asked for
// 65536 it answers with an error that ends the program. No display or OpenGL
// viewport is larger than this; a side below 1 SDL refuses on its own.
const int MAX_CLIENT_SIDE = 16384;

void resize(SDL_Window* window, int width, int height)
{
    SDL_SetWindowSize(window, std::min(width, MAX_CLIENT_SIDE), std::min(height, MAX_CLIENT_SIDE));
}

} // namespace

SdlWindow::SdlWindow(const WindowSettings& settings)
{
    static_assert(sizeof(SYSTEM_CURSORS) / sizeof(SYSTEM_CURSORS[0]) == CURSOR_KINDS,
                  "one system cursor per cursor kind");
    // Normal priority: an SDL_VIDEODRIVER set in the environment still wins.
#ifdef _WIN32
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "windows");
#else
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
    // Closing the window is a close request the application answers; it must
    // not turn into a quit on its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        throw std::runtime_error(std::string("Could not open the display: ") + SDL_GetError());
    }

    logXErrors();

    // The window is made hidden at its windowed place and shown when all is
    // set: a window manager then knows the windowed placement that leaving
    // full screen goes back to, also for a window that starts in full screen.
    Rect rect{settings.x, settings.y, settings.width, settings.height};
    m_savedRect = rect;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (settings.resizable)
    {
        flags |= SDL_WINDOW_RESIZABLE;
    }

    for (int depthBits : {32, 24})
    {
        setGLAttributes(depthBits);
        m_window = SDL_CreateWindow(settings.title.c_str(), rect.x, rect.y, rect.width, rect.height, flags);
        if (m_window)
        {
            break;
        }
    }
    if (!m_window)
    {
        const std::string message = std::string("Could not create the window: ") + SDL_GetError();
        const Rect display = primaryDisplayBounds();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (display.width > 0 && (rect.width > display.width || rect.height > display.height))
            throw WindowSizeError(message, display);
        throw std::runtime_error(message);
    }
    // Making a window for OpenGL has loaded the driver.
    pinLoadedGLDrivers();
    m_managed = hasWindowManager(m_window);
    const Rect primary = primaryDisplayBounds();
    if (settings.fullscreen)
    {
        enterFullscreen(primary);
    }
    // Shown only now: SDL waits until the server has mapped it and, with no
    // window manager to give it, takes the focus itself; under a window
    // manager the manager gives it once the window is on the screen (asking
    // for the focus before that is refused with an X error). The manager's
    // placement is waited for, so that what the caller reads of the window
    // (its place, its size) is what the screen shows.
    SDL_ShowWindow(m_window);
    settle([&] { return isViewable(m_window) && (!m_fullscreen || clientRect() == primary); });
}

SdlWindow::~SdlWindow()
{
    releaseCursorClip();
    SDL_CaptureMouse(SDL_FALSE);
    SDL_SetCursor(SDL_GetDefaultCursor());
    for (SDL_Cursor*& cursor : m_cursors)
    {
        if (cursor)
        {
            SDL_FreeCursor(cursor);
            cursor = nullptr;
        }
    }
    for (SDL_Cursor* cursor : m_imageCursors)
    {
        SDL_FreeCursor(cursor);
    }
    m_imageCursors.clear();
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::setTitle(const std::string& title)
{
    SDL_SetWindowTitle(m_window, title.c_str());
}

std::string SdlWindow::title() const
{
    return SDL_GetWindowTitle(m_window);
}

Rect SdlWindow::clientRect() const
{
    Rect r;
    if (!clientOrigin(m_window, r.x, r.y))
    {
        SDL_GetWindowPosition(m_window, &r.x, &r.y);
    }
    SDL_GetWindowSize(m_window, &r.width, &r.height);
    return r;
}

void SdlWindow::setClientSize(int width, int height)
{
    resize(m_window, width, height);
}

void SdlWindow::setClientRect(const Rect& rect)
{
    // Under a window manager a full-screen window is the manager's to place:
    // the place asked for is a windowed one.
    if (m_fullscreen && m_managed)
    {
        requestFullscreen(m_window, false);
        m_fullscreen = false;
    }
    placeOn(rect);
}

bool SdlWindow::setFullscreen(bool on)
{
    if (on == m_fullscreen)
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
        m_savedRect = clientRect();
        enterFullscreen(bounds);
        settle([&] { return clientRect() == bounds; });
        return true;
    }
    m_fullscreen = false;
    if (!m_managed)
    {
        placeOn(m_savedRect);
        return true;
    }
    // The manager puts the window back where it was, with its frame; the
    // place is the manager's (a window that started in full screen goes
    // where the manager puts a new window), the size is the saved one.
    requestFullscreen(m_window, false);
    auto restored = [&]
    {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(m_window, &width, &height);
        return width == m_savedRect.width && height == m_savedRect.height;
    };
    if (!settle(restored))
    {
        resize(m_window, m_savedRect.width, m_savedRect.height);
        settle(restored);
    }
    return true;
}

bool SdlWindow::isFullscreen() const
{
    return m_fullscreen;
}

void SdlWindow::refitFullscreen()
{
    // A window manager keeps a full-screen window on its monitor itself.
    if (m_fullscreen && !m_managed)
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
    int index = SDL_GetWindowDisplayIndex(m_window);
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
    SDL_MinimizeWindow(m_window);
}

void SdlWindow::restore()
{
    // SDL's restore also takes back a maximised state, and some managers
    // (fluxbox) hear that as leaving full screen too.
    if (m_fullscreen && m_managed)
    {
        showAgain(m_window);
        return;
    }
    SDL_RestoreWindow(m_window);
}

void SdlWindow::activate()
{
    // Raising asks the window manager to activate the window, and the
    // manager gives the focus; only without one is the focus taken directly.
    SDL_RaiseWindow(m_window);
    if (!m_managed && !hasFocus())
    {
        SDL_SetWindowInputFocus(m_window);
    }
}

bool SdlWindow::hasFocus() const
{
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void SdlWindow::setCursor(CursorKind kind)
{
    auto index = static_cast<std::size_t>(kind);
    if (index >= m_cursors.size())
    {
        return;
    }
    if (!m_cursors[index])
    {
        m_cursors[index] = SDL_CreateSystemCursor(SYSTEM_CURSORS[index]);
        if (!m_cursors[index])
        {
            return;
        }
    }
    SDL_SetCursor(m_cursors[index]);
}

int SdlWindow::addImageCursor(const CursorImage& image)
{
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != count)
    {
        return 0;
    }
    // SDL copies the pixels into the cursor; the surface only lends them.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.pixels.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
    {
        return 0;
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
    SDL_FreeSurface(surface);
    if (!cursor)
    {
        return 0;
    }
    m_imageCursors.push_back(cursor);
    return static_cast<int>(m_imageCursors.size());
}

void SdlWindow::showImageCursor(int number)
{
    if (number >= 1 && static_cast<std::size_t>(number) <= m_imageCursors.size())
    {
        SDL_SetCursor(m_imageCursors[static_cast<std::size_t>(number) - 1]);
    }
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
    m_clipped = SDL_SetWindowMouseRect(m_window, &r) == 0;
}

void SdlWindow::releaseCursorClip()
{
    if (m_window)
    {
        SDL_SetWindowMouseRect(m_window, nullptr);
    }
    m_clipped = false;
}

bool SdlWindow::isCursorClipped() const
{
    return m_clipped;
}

void SdlWindow::warpMouse(int x, int y)
{
    SDL_WarpMouseInWindow(m_window, x, y);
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

// SDL's X11 driver asks for touch events on each window it makes when the
// server offers them, so only the server is asked here.
bool SdlWindow::registerTouch()
{
    return offersTouchInput(m_window);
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
    return std::make_unique<SdlGLContext>(m_window);
}

std::uint32_t SdlWindow::id() const
{
    return SDL_GetWindowID(m_window);
}

void SdlWindow::enterFullscreen(const Rect& bounds)
{
    m_fullscreen = true;
    if (m_managed)
    {
        // The manager's own full-screen state: the monitor covered without a
        // frame and above other windows, and the windowed placement kept.
        requestFullscreen(m_window, true);
    }
    else
    {
        // With nobody to frame or stack it, covering the monitor is all it takes.
        placeOn(bounds);
    }
}

void SdlWindow::placeOn(const Rect& rect)
{
    SDL_SetWindowPosition(m_window, rect.x, rect.y);
    resize(m_window, rect.width, rect.height);
}

// The window manager applies a change some time after it was asked for; the
// callers read the client rectangle right after (to clip the cursor to it,
// to size the device), so the change is waited for, a short while at most.
bool SdlWindow::settle(const std::function<bool()>& done)
{
    const Uint64 deadline = SDL_GetTicks64() + SETTLE_MILLIS;
    for (;;)
    {
        SDL_PumpEvents();
        if (done())
        {
            return true;
        }
        if (SDL_GetTicks64() >= deadline)
        {
            return false;
        }
        SDL_Delay(5);
    }
}

} // namespace platform
