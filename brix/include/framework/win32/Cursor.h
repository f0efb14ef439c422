// A cursor handle of the main window: one of the system cursor shapes, a
// cursor the window made of a picture, or no cursor at all (the pointer is
// hidden over the client area).
#ifndef FRAMEWORK_CURSOR_H
#define FRAMEWORK_CURSOR_H

#include <platform/CursorKind.h>

namespace platform
{
class Window;
}

namespace framework
{

class Cursor
{
public:
    // No cursor.
    Cursor() : m_none(true), m_kind(platform::CursorKind::Arrow), m_picture(0) {}

    static Cursor none() { return Cursor(); }
    static Cursor system(platform::CursorKind kind) { return Cursor(kind, 0); }
    // The cursor of that number that the window's addImageCursor made.
    static Cursor picture(int number) { return Cursor(platform::CursorKind::Arrow, number); }

    bool isNone() const { return m_none; }
    // The shape; meaningless for no cursor and picture cursors.
    platform::CursorKind kind() const { return m_kind; }
    // The window's number of a picture cursor; 0 for the others.
    int picture() const { return m_picture; }

    // Shows this cursor over the window's client area (hides the pointer for no cursor).
    void showOn(platform::Window& window) const;

    bool operator==(const Cursor& other) const
    {
        return m_none == other.m_none && (m_none || (m_kind == other.m_kind && m_picture == other.m_picture));
    }
    bool operator!=(const Cursor& other) const { return !(*this == other); }

private:
    Cursor(platform::CursorKind kind, int picture) : m_none(false), m_kind(kind), m_picture(picture) {}

    bool m_none;
    platform::CursorKind m_kind;
    int m_picture;
};

} // namespace framework

#endif
