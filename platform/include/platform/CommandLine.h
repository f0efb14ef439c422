// An argument vector as one command line that the C run-time's start-up
// code on Windows splits back into the same arguments.
#ifndef PLATFORM_COMMANDLINE_H
#define PLATFORM_COMMANDLINE_H

#include <string>
#include <vector>

namespace platform
{

// Each argument stays as it is when it holds no space, tab, line break or
// double quote and is not empty; otherwise it is put in double quotes, its
// quotes escaped with a backslash and the backslashes before a quote (or
// before the closing quote) doubled. Arguments are separated by one space.
std::string commandLine(const std::vector<std::string>& arguments);

} // namespace platform

#endif
