// The engine's clocks read the platform clock in force, so tests can set time.
#include <gtest/gtest.h>

#include <lang/currentTime.h>
#include <platform/Clock.h>

namespace
{

// A clock that moves only when sleepMillis adds to now, which makes every reading predictable.
// millis truncates now/1000.
class FixedClock : public platform::Clock
{
public:
    std::int64_t now = 0;
    std::int64_t micros() override { return now; }
    std::int64_t millis() override { return now / 1000; }
    void sleepMillis(int ms) override { now += static_cast<std::int64_t>(ms) * 1000; }
};

} // namespace

TEST(CurrentTime, FollowsTheInstalledPlatformClock)
{
    FixedClock fixed;
    fixed.now = 5'000'123'456;
    platform::Clock* before = platform::Clock::install(&fixed);
    EXPECT_EQ(5'000'123'456, lang::currentTimeMicros());
    EXPECT_EQ(5'000'123, lang::currentTimeMillis());
    fixed.sleepMillis(250);
    EXPECT_EQ(5'000'373, lang::currentTimeMillis());
    platform::Clock::install(before);

    // With the platform clock back in force, readings must not go backwards and no longer match
    // the fixed value.
    std::int64_t first = lang::currentTimeMicros();
    EXPECT_LE(first, lang::currentTimeMicros());
    EXPECT_NE(5'000'373, lang::currentTimeMillis());
}
