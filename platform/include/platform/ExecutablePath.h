// Where the running program's executable lies (from /proc/self/exe, or the
// module's file name on Windows, with "/" for its backslashes).
#ifndef PLATFORM_EXECUTABLEPATH_H
#define PLATFORM_EXECUTABLEPATH_H

#include <string>

namespace platform
{

// The executable's full path; empty when it cannot be read.
std::string executablePath();
// The folder of the executable, without a trailing "/" (but "/" for the root).
std::string executableFolder();

} // namespace platform

#endif
