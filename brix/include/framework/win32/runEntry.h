// The program entry: start-up, the main loop and the shutdown, with every
// failure that escapes them reported in the "Error!" box.
#ifndef FRAMEWORK_RUNENTRY_H
#define FRAMEWORK_RUNENTRY_H

#include <framework/win32/EntryParts.h>
#include <lang/Array.h>
#include <lang/String.h>

namespace framework
{

// arguments are the program's, its path first. An optional next argument
// names the content: a folder (its "config.lua") or a configuration file (its
// folder); relative to the starting folder. Without it the executable's folder
// holds the content. That folder becomes the working folder.
//
// Returns the process exit code: the quit code (0 for a close, Alt+F4 or the
// application's quit request); 0 for a second copy of a singleton program,
// which brings the first copy forward; 1 when the window cannot be made or a
// failure was caught (after the box and the shutdown).
int runEntry(const lang::Array<lang::String>& arguments, const EntryParts& parts);

} // namespace framework

#endif
