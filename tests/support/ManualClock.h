// A clock that only moves when the test says so (or when code under test
// sleeps on it), installed as the platform's clock for its lifetime. It may
// be read from other threads.
#ifndef TESTS_SUPPORT_MANUALCLOCK_H
#define TESTS_SUPPORT_MANUALCLOCK_H

#include <platform/Clock.h>

#include <atomic>
#include <cstdint>

namespace test
{

class ManualClock : public platform::Clock
{
public:
    explicit ManualClock(std::int64_t startMillis = 1000000) : m_millis(startMillis)
    {
        m_previous = platform::Clock::install(this);
    }
    ~ManualClock() override { platform::Clock::install(m_previous); }

    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    std::int64_t micros() override { return m_millis.load() * 1000; }
    std::int64_t millis() override { return m_millis.load(); }
    // A sleep passes at once and moves the clock on by its length.
    void sleepMillis(int ms) override { advance(ms > 0 ? ms : 0); }
    void advance(std::int64_t ms) { m_millis += ms; }

private:
    std::atomic<std::int64_t> m_millis;
    platform::Clock* m_previous;
};

} // namespace test

#endif
