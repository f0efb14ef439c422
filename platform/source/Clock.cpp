// The clock in force and its replacement by tests.
#include <platform/Clock.h>

#include <platform/MonotonicClock.h>

#include <atomic>

namespace platform
{

namespace
{
std::atomic<Clock*> installed{nullptr};
}

Clock::~Clock() = default;

Clock& Clock::current()
{
    Clock* clock = installed.load(std::memory_order_acquire);
    return clock ? *clock : MonotonicClock::instance();
}

Clock* Clock::install(Clock* clock)
{
    return installed.exchange(clock, std::memory_order_acq_rel);
}

} // namespace platform
