// Entering and leaving full screen with the program-wide flags kept in step.
#include <framework/win32/switchFullscreen.h>

#include <framework/win32/FrameworkState.h>
#include <platform/Window.h>

namespace framework
{

// Puts the window into or out of full screen while keeping state.fullscreen and the cursor clip in
// step. Having no window, or asking for the mode already in effect, does nothing.
void switchFullscreen(FrameworkState& state, bool on)
{
    platform::Window* window = state.window;
    if (!window)
        return;
    if (window->isFullscreen())
    {
        if (on)
            return;
        window->setFullscreen(false);
        state.fullscreen = false;
        window->releaseCursorClip();
        return;
    }
    if (!on)
        return;
    const platform::Rect bounds = window->displayBounds();
    // An empty display box or a refused switch leaves the flag, monitor rect and clip untouched.
    if (bounds.width <= 0 || bounds.height <= 0 || !window->setFullscreen(true))
        return;
    state.monitorRect = bounds;
    state.fullscreen = true;
    window->clipCursor(state.monitorRect);
}

} // namespace framework
