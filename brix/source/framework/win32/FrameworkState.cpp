// The framework's program-wide state: the standard cursors and showing the current one.
#include <framework/win32/FrameworkState.h>

#include <platform/Window.h>

namespace framework
{

void FrameworkState::registerStandardCursors()
{
    cursors["EMPTY"] = Cursor::none();
    cursors["DEFAULT"] = Cursor::system(platform::CursorKind::Arrow);
}

void FrameworkState::showCursor() const
{
    if (!window)
        return;
    if (mouseCaptureMode)
        Cursor::none().showOn(*window);
    else
        currentCursor.showOn(*window);
}

} // namespace framework
