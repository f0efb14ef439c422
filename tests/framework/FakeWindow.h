// A main window without a display: it keeps the client rectangle, full
// screen, cursor, capture, clip and pointer state the way the layer's window
// does, so the OS interface can be checked against it.
#ifndef TESTS_FRAMEWORK_FAKEWINDOW_H
#define TESTS_FRAMEWORK_FAKEWINDOW_H

#include <platform/Window.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace test
{

class FakeWindow : public platform::Window
{
public:
    platform::Rect client{10, 20, 800, 600};
    // Zero-sized bounds stand for a display that cannot be read.
    platform::Rect display{0, 0, 1920, 1080};
    bool fullscreen = false;
    platform::Rect saved;
    platform::CursorKind cursor = platform::CursorKind::Arrow;
    bool cursorVisible = true;
    bool captured = false;
    bool clipped = false;
    platform::Rect clip;
    int mouseX = 0;
    int mouseY = 0;
    int warps = 0;
    std::string text;
    std::string clipboard;
    // The pictures given to addImageCursor; refuseCursors makes it fail.
    std::vector<platform::CursorImage> imageCursors;
    bool refuseCursors = false;
    // The number of the picture cursor shown; 0 while a system cursor is.
    int shownImageCursor = 0;
    // Whether touch input is offered, and how often it was asked for.
    bool touch = false;
    int touchRegistrations = 0;

    void setTitle(const std::string& title) override { text = title; }
    std::string title() const override { return text; }
    platform::Rect clientRect() const override { return client; }
    void setClientSize(int width, int height) override
    {
        client.width = width;
        client.height = height;
    }
    void setClientRect(const platform::Rect& rect) override { client = rect; }
    bool setFullscreen(bool on) override
    {
        if (on == fullscreen)
            return false;
        if (on)
        {
            if (display.width <= 0 || display.height <= 0)
                return false;
            saved = client;
            client = display;
        }
        else
        {
            client = saved;
        }
        fullscreen = on;
        return true;
    }
    bool isFullscreen() const override { return fullscreen; }
    void refitFullscreen() override
    {
        if (fullscreen)
            client = display;
    }
    platform::Rect displayBounds() const override { return display; }
    void minimize() override {}
    void restore() override {}
    void activate() override {}
    bool hasFocus() const override { return true; }
    void setCursor(platform::CursorKind kind) override
    {
        cursor = kind;
        shownImageCursor = 0;
    }
    int addImageCursor(const platform::CursorImage& image) override
    {
        if (refuseCursors)
            return 0;
        imageCursors.push_back(image);
        return static_cast<int>(imageCursors.size());
    }
    void showImageCursor(int number) override { shownImageCursor = number; }
    void setCursorVisible(bool visible) override { cursorVisible = visible; }
    void captureMouse(bool on) override { captured = on; }
    void clipCursor(const platform::Rect& screenRect) override
    {
        clipped = true;
        clip = screenRect;
    }
    void releaseCursorClip() override { clipped = false; }
    bool isCursorClipped() const override { return clipped; }
    void warpMouse(int x, int y) override
    {
        mouseX = x;
        mouseY = y;
        ++warps;
    }
    void mousePosition(int& x, int& y) const override
    {
        x = mouseX;
        y = mouseY;
    }
    bool registerTouch() override
    {
        ++touchRegistrations;
        return touch;
    }
    std::string clipboardText() const override { return clipboard; }
    bool setClipboardText(const std::string& value) override
    {
        clipboard = value;
        return true;
    }
    std::unique_ptr<platform::GLContext> createGLContext() override
    {
        throw std::runtime_error("no GL without a display");
    }
};

} // namespace test

#endif
