// The launcher of the system the program runs on, for ProcessLauncher::current.
// Private to the platform layer.
#ifndef PLATFORM_SYSTEMLAUNCHER_H
#define PLATFORM_SYSTEMLAUNCHER_H

#include <platform/ProcessLauncher.h>

namespace platform
{

ProcessLauncher& systemLauncher();

} // namespace platform

#endif
