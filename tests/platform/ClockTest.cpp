// The monotonic clock, its sleep, and a test clock put in its place.
#include <gtest/gtest.h>

#include <platform/Clock.h>
#include <platform/MonotonicClock.h>

#include <cstdlib>

using namespace platform;

namespace
{

// Time stands still except when sleepMillis moves it forward. Readings are therefore exact, and
// micros is always millis times 1000.
class FixedClock : public Clock
{
public:
    std::int64_t micros() override { return now * 1000; }
    std::int64_t millis() override { return now; }
    void sleepMillis(int ms) override { now += ms; }
    std::int64_t now = 5000;
};

} // namespace

TEST(MonotonicClock, AdvancesWithSleepAndKeepsUnitsInStep)
{
    Clock& clock = Clock::current();
    std::int64_t startMicros = clock.micros();
    std::int64_t startMillis = clock.millis();
    clock.sleepMillis(30);
    std::int64_t elapsedMicros = clock.micros() - startMicros;
    std::int64_t elapsedMillis = clock.millis() - startMillis;
    // A sleep is only a lower bound; it may last longer.
    EXPECT_GE(elapsedMicros, 30000);
    EXPECT_GE(elapsedMillis, 30);
    // The same clock in two units: they agree to within a few milliseconds.
    EXPECT_LE(std::llabs(elapsedMicros / 1000 - elapsedMillis), 5);

    std::int64_t before = clock.micros();
    // Zero and negative sleeps must return at once: together they must take well under 20 ms.
    clock.sleepMillis(0);
    clock.sleepMillis(-5);
    EXPECT_LT(clock.micros() - before, 20000);
}

TEST(MonotonicClock, AnInstalledClockIsUsedUntilRemoved)
{
    FixedClock fixed;
    // install gives back the clock it replaces; nullptr means none was installed and the monotonic
    // clock was current.
    Clock* previous = Clock::install(&fixed);
    EXPECT_EQ(nullptr, previous);
    EXPECT_EQ(5000, Clock::current().millis());
    Clock::current().sleepMillis(250);
    // 5000 ms plus the 250 slept is 5250 ms, or 5250000 µs.
    EXPECT_EQ(5250000, Clock::current().micros());

    // Installing nullptr removes the test clock and returns it, and current() falls back to the
    // monotonic instance.
    EXPECT_EQ(&fixed, Clock::install(nullptr));
    EXPECT_EQ(&MonotonicClock::instance(), &Clock::current());
}
