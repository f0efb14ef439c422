// The full-screen switch of the main window, shared by Alt+Enter and the OS
// interface: borderless over the window's display with the cursor clipped to
// it, or back to the saved windowed rectangle with the clip released.
#ifndef FRAMEWORK_SWITCHFULLSCREEN_H
#define FRAMEWORK_SWITCHFULLSCREEN_H

namespace framework
{

struct FrameworkState;

// Nothing when the window already is in the asked mode, when there is no
// window, or when the display cannot be read (nothing changes then).
void switchFullscreen(FrameworkState& state, bool on);

} // namespace framework

#endif
