// The OS interface of this platform, working on the main window through the
// platform layer and on the program-wide framework state.
#ifndef FRAMEWORK_OSWIN32_H
#define FRAMEWORK_OSWIN32_H

#include <framework/OSInterface.h>
#include <lang/Array.h>
#include <lang/String.h>

namespace framework
{

struct FrameworkState;

// Lives in the entry's frame for the whole run; the state must outlive it.
class OSWin32 : public OSInterface
{
public:
    explicit OSWin32(FrameworkState& state);
    ~OSWin32() override;

    // A copy of the program's arguments.
    void setArguments(const lang::Array<lang::String>& arguments);
    const lang::Array<lang::String>& getArguments() const { return m_arguments; }

    void reserved1(int, int) override;
    // Always empty: data paths are relative to the working folder.
    lang::String getBasePath() const override;
    void setWindowSize(int width, int height) override;
    // Without a device nothing; then orientationChanged and resolutionChanged
    // of the application when one exists.
    void setOrientation(int orientation) override;
    void setIdleAllowed(bool allowed) override;
    // False.
    bool isOtherAudioPlaying() override;
    // active = true, then the application's activate(true) and setAudioActive(true).
    void activate() override;
    // active = false, then the application's activate(false) and setAudioActive(false).
    void deactivate() override;
    void setFullscreen(bool on) override;
    bool isFullscreen() const override;
    // Only sets the mode (the frame step captures the pointer); true.
    bool setMouseCapture(bool on) override;
    bool isMouseCaptured() const override;
    // False: the pointer is not moved.
    bool setMousePosition(int x, int y) override;
    // A name in the cursor table ("EMPTY" is no cursor), else a cursor file
    // loaded and entered under its name; it becomes the current cursor and is
    // shown at once. A name that is neither throws lang::Exception
    // "Setting cursor \"{0}\" failed! Code: {1}" with the system error code.
    void setCursor(const lang::String& name) override;
    // The window's clipboard text; empty without a window.
    lang::String getClipboardText() const override;

private:
    FrameworkState& m_state;
    lang::Array<lang::String> m_arguments;
    lang::String m_basePath;

    void setActive(bool active);
};

} // namespace framework

#endif
