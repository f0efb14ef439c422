// The launcher in force and its replacement by tests.
#include <platform/ProcessLauncher.h>

#include "SystemLauncher.h"

#include <atomic>

namespace platform
{

namespace
{
std::atomic<ProcessLauncher*> installed{nullptr};
}

ProcessLauncher::~ProcessLauncher() = default;

ProcessLauncher& ProcessLauncher::current()
{
    ProcessLauncher* launcher = installed.load(std::memory_order_acquire);
    return launcher ? *launcher : systemLauncher();
}

ProcessLauncher* ProcessLauncher::install(ProcessLauncher* launcher)
{
    return installed.exchange(launcher, std::memory_order_acq_rel);
}

} // namespace platform
