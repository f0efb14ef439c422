// A cursor handle of the main window: one of the system cursor shapes, or no
// cursor at all (the pointer is hidden over the client area).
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
    Cursor() : m_none(true), m_kind(platform::CursorKind::Arrow) {}

    static Cursor none() { return Cursor(); }
    static Cursor system(platform::CursorKind kind) { return Cursor(kind); }

    bool isNone() const { return m_none; }
    // The shape; meaningless for no cursor.
    platform::CursorKind kind() const { return m_kind; }

    // Shows this cursor over the window's client area (hides the pointer for no cursor).
    void showOn(platform::Window& window) const;

    bool operator==(const Cursor& other) const { return m_none == other.m_none && (m_none || m_kind == other.m_kind); }
    bool operator!=(const Cursor& other) const { return !(*this == other); }

private:
    explicit Cursor(platform::CursorKind kind) : m_none(false), m_kind(kind) {}

    bool m_none;
    platform::CursorKind m_kind;
};

} // namespace framework

#endif
