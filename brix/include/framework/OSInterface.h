// The services an application may ask of the platform: window size,
// orientation, activation, full screen, mouse capture and cursor.
#ifndef FRAMEWORK_OSINTERFACE_H
#define FRAMEWORK_OSINTERFACE_H

#include <lang/String.h>

namespace framework
{

class OSInterface
{
public:
    virtual ~OSInterface();

    // Not called.
    virtual void reserved1(int, int) = 0;
    // The folder data paths are relative to.
    virtual lang::String getBasePath() const = 0;
    // Resizes the window so that its client area has this size; the top-left corner stays.
    virtual void setWindowSize(int width, int height) = 0;
    // Turns the device's picture and tells the application.
    virtual void setOrientation(int orientation) = 0;
    virtual void setIdleAllowed(bool allowed) = 0;
    virtual bool isOtherAudioPlaying() = 0;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    virtual void setFullscreen(bool on) = 0;
    virtual bool isFullscreen() const = 0;
    // Whether the frame step keeps the pointer captured at the client centre.
    virtual bool setMouseCapture(bool on) = 0;
    virtual bool isMouseCaptured() const = 0;
    // False when the pointer cannot be moved.
    virtual bool setMousePosition(int x, int y) = 0;
    // A named cursor: a registered one or a cursor file; throws lang::Exception on failure.
    virtual void setCursor(const lang::String& name) = 0;
    // The clipboard's plain text (UTF-8); empty when it holds none or there is no window.
    virtual lang::String getClipboardText() const;

protected:
    OSInterface() {}
    OSInterface(const OSInterface&) = delete;
    OSInterface& operator=(const OSInterface&) = delete;
};

} // namespace framework

#endif
