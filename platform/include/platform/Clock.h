// The monotonic clock and sleep that timing code reads. Code asks for the
// current clock; tests install one of their own to control time.
#ifndef PLATFORM_CLOCK_H
#define PLATFORM_CLOCK_H

#include <cstdint>

namespace platform
{

class Clock
{
public:
    virtual ~Clock();

    // Time since an arbitrary fixed point, never going back.
    virtual std::int64_t micros() = 0;
    virtual std::int64_t millis() = 0;
    // Blocks the calling thread for about this long (nothing when <= 0).
    virtual void sleepMillis(int ms) = 0;

    // The clock in force: the system's monotonic clock unless a test has
    // installed another.
    static Clock& current();
    // Installs a clock (not owned) for every thread; null restores the
    // system clock. Returns the clock that was installed before.
    static Clock* install(Clock* clock);

protected:
    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
};

} // namespace platform

#endif
