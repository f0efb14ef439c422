// Showing a cursor handle on the window.
#include <framework/win32/Cursor.h>

#include <platform/Window.h>

namespace framework
{

void Cursor::showOn(platform::Window& window) const
{
    if (m_none)
    {
        window.setCursorVisible(false);
        return;
    }
    if (m_picture != 0)
        window.showImageCursor(m_picture);
    else
        window.setCursor(m_kind);
    window.setCursorVisible(true);
}

} // namespace framework
