// The system's monotonic clock (CLOCK_MONOTONIC) with nanosleep.
#ifndef PLATFORM_MONOTONICCLOCK_H
#define PLATFORM_MONOTONICCLOCK_H

#include <platform/Clock.h>

namespace platform
{

class MonotonicClock : public Clock
{
public:
    std::int64_t micros() override;
    std::int64_t millis() override;
    void sleepMillis(int ms) override;

    // The one instance that Clock::current() answers by default.
    static MonotonicClock& instance();
};

} // namespace platform

#endif
