// The main window on SDL2 with its X11 driver, created with the OpenGL
// attributes the devices need (compatibility profile, 32 depth bits or 24
// when the server has no such visual).
#ifndef PLATFORM_SDLWINDOW_H
#define PLATFORM_SDLWINDOW_H

#include <platform/Window.h>
#include <platform/WindowSettings.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct SDL_Window;
struct SDL_Cursor;

namespace platform
{

class SdlWindow : public Window
{
public:
    // Throws std::runtime_error with the reason when no window can be made,
    // platform::WindowSizeError when that window was larger than the display.
    explicit SdlWindow(const WindowSettings& settings);
    ~SdlWindow() override;

    void setTitle(const std::string& title) override;
    std::string title() const override;

    Rect clientRect() const override;
    void setClientSize(int width, int height) override;
    void setClientRect(const Rect& rect) override;

    bool setFullscreen(bool on) override;
    bool isFullscreen() const override;
    void refitFullscreen() override;

    Rect displayBounds() const override;

    void minimize() override;
    void restore() override;
    void activate() override;
    bool hasFocus() const override;

    void setCursor(CursorKind kind) override;
    int addImageCursor(const CursorImage& image) override;
    void showImageCursor(int number) override;
    void setCursorVisible(bool visible) override;
    void captureMouse(bool on) override;
    void clipCursor(const Rect& screenRect) override;
    void releaseCursorClip() override;
    bool isCursorClipped() const override;
    void warpMouse(int x, int y) override;
    void mousePosition(int& x, int& y) const override;

    bool registerTouch() override;

    std::string clipboardText() const override;
    bool setClipboardText(const std::string& text) override;

    std::unique_ptr<GLContext> createGLContext() override;

    // The SDL window id that this window's events carry.
    std::uint32_t id() const;
    SDL_Window* sdlWindow() const { return m_window; }
    // Bounds of the primary display, where a window created in full screen goes.
    static Rect primaryDisplayBounds();

private:
    void enterFullscreen(const Rect& bounds);
    // Moves and sizes the window at once, the sides clamped as setClientSize has it.
    void placeOn(const Rect& rect);
    bool settle(const std::function<bool()>& done);

    static constexpr int SETTLE_MILLIS = 2000;

    SDL_Window* m_window = nullptr;
    bool m_fullscreen = false;
    bool m_clipped = false;
    // Whether a window manager runs on the display: it then places, frames and
    // focuses the window and keeps its full-screen state.
    bool m_managed = false;
    // The windowed client rectangle restored when full screen ends.
    Rect m_savedRect;
    static constexpr int CURSOR_KINDS = 12;
    std::array<SDL_Cursor*, CURSOR_KINDS> m_cursors{};
    // The cursors made of pictures; number n is entry n - 1.
    std::vector<SDL_Cursor*> m_imageCursors;
};

} // namespace platform

#endif
