// Test helper shared by the test folders: what a person does to a program's
// window on the X display, done through a connection of the test's own
// (giving it the keyboard focus, closing it), for windows found by title;
// and a connection held open while programs the test starts use the display.
// Tests that run side by side on one display take turns at the focus, so a
// test that needs its window active gives it the focus again while it waits.
// Xlib's headers stay in XWindows.cpp: their macros clash with engine names.
#ifndef TESTS_SUPPORT_XWINDOWS_H
#define TESTS_SUPPORT_XWINDOWS_H

#include <string>

namespace test
{

// The close request a window manager sends; returns how many windows got it.
int closeWindowsTitled(const std::string& title);
// Raises the windows and gives them the focus; returns how many there were.
// With a process id, only that process's windows of the title get it (two
// copies of one program share their title).
int focusWindowsTitled(const std::string& title, long pid = 0);

// A connection to the display, held for the object's lifetime. An X server
// started without -noreset resets whenever its last client leaves, and a
// program that connects during the reset fails; while this connection is
// open the server does not reset. Opening tries for two seconds, which
// rides out a reset that another test program caused.
class HeldDisplay
{
public:
    HeldDisplay();
    ~HeldDisplay();
    HeldDisplay(const HeldDisplay&) = delete;
    HeldDisplay& operator=(const HeldDisplay&) = delete;

    // False when no display could be opened (DISPLAY unset or naming no server).
    bool isOpen() const { return m_display != nullptr; }

private:
    void* m_display = nullptr;
};

} // namespace test

#endif
