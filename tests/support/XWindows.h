// Test helper shared by the test folders: what a person does to a program's
// window on the X display, done through a connection of the test's own
// (giving it the keyboard focus, closing it), for windows found by title.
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

} // namespace test

#endif
