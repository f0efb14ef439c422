// Millisecond and microsecond clocks on CLOCK_MONOTONIC.
#include <lang/currentTime.h>

#include <ctime>

namespace lang
{

namespace
{

timespec now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

} // namespace

int64_t currentTimeMillis()
{
    timespec t = now();
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

int64_t currentTimeMicros()
{
    timespec t = now();
    return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

} // namespace lang
