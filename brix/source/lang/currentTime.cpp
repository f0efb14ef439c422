// Millisecond and microsecond clocks: the platform's monotonic clock, which
// tests can replace to control time.
#include <lang/currentTime.h>

#include <platform/Clock.h>

namespace lang
{

int64_t currentTimeMillis()
{
    return platform::Clock::current().millis();
}

int64_t currentTimeMicros()
{
    return platform::Clock::current().micros();
}

} // namespace lang
