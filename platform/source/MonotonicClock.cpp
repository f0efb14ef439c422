// The system's monotonic clock (CLOCK_MONOTONIC) with nanosleep.
#include <platform/MonotonicClock.h>

#include <cerrno>
#include <ctime>

namespace platform
{

namespace
{

timespec now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}

} // namespace

std::int64_t MonotonicClock::micros()
{
    timespec ts = now();
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

std::int64_t MonotonicClock::millis()
{
    timespec ts = now();
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void MonotonicClock::sleepMillis(int ms)
{
    if (ms <= 0)
    {
        return;
    }
    timespec request{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    timespec remaining{};
    // A signal cuts the sleep short; sleep out the rest.
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
    {
        request = remaining;
    }
}

MonotonicClock& MonotonicClock::instance()
{
    static MonotonicClock clock;
    return clock;
}

} // namespace platform
