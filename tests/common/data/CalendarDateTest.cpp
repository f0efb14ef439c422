// The scripts' dates on their own, under a fixed time zone: a date to local
// calendar time (left-out fields, fractions, carries into the next field), the
// local date of a time, and the differences in seconds and as a span.
#include "data/CalendarDate.h"

#include "support/FixedTimeZone.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

// Every field is a float and the time of day defaults to zero, so date(2012, 5, 3) is local
// midnight; fractions and out-of-range values can be passed unchanged, which is how the cases
// below check cutting and carrying.
CalendarDate date(float year, float month, float day, float hour = 0, float minutes = 0, float seconds = 0)
{
    CalendarDate d;
    d.year = year;
    d.month = month;
    d.day = day;
    d.hour = hour;
    d.minutes = minutes;
    d.seconds = seconds;
    return d;
}

// The zone is held for the whole of each test, and every expected time below is UTC seconds minus
// FixedTimeZone::OFFSET.
class CalendarDateTest : public testing::Test
{
protected:
    test::FixedTimeZone zone;
};

TEST_F(CalendarDateTest, ADateIsLocalTime)
{
    // 2012-05-03 04:05:06 UTC is 1336017906; the zone is three hours ahead.
    EXPECT_EQ(1336017906 - test::FixedTimeZone::OFFSET, date(2012, 5, 3, 4, 5, 6).toTime());
    // A zone ahead of UTC puts local midnight of the epoch before UTC's, so the result is -OFFSET
    // rather than 0.
    EXPECT_EQ(-test::FixedTimeZone::OFFSET, date(1970, 1, 1).toTime());
}

TEST_F(CalendarDateTest, DatesBefore1970CountBackwards)
{
    // 1969-12-31 is a day before the epoch; 1900-01-01 00:00 UTC is -2208988800.
    EXPECT_EQ(-86400 - test::FixedTimeZone::OFFSET, date(1969, 12, 31).toTime());
    EXPECT_EQ(-2208988800 - test::FixedTimeZone::OFFSET, date(1900, 1, 1).toTime());
    // A seconds field of -1 borrows from the day before: one second before local midnight of the
    // epoch.
    EXPECT_EQ(-1 - test::FixedTimeZone::OFFSET, date(1970, 1, 1, 0, 0, -1).toTime());

    // UTC midnight of 1900-01-01 seen in the zone is 03:00 on that day, and toTime must bring it
    // back to the same negative count.
    CalendarDate local = CalendarDate::local(-2208988800);
    EXPECT_EQ(1900.0f, local.year);
    EXPECT_EQ(1.0f, local.month);
    EXPECT_EQ(1.0f, local.day);
    EXPECT_EQ(3.0f, local.hour);
    EXPECT_EQ(0.0f, local.minutes);
    EXPECT_EQ(0.0f, local.seconds);
    EXPECT_EQ(-2208988800, local.toTime());
}

TEST_F(CalendarDateTest, Differences)
{
    // seconds is secondsBetween(first, second), which is first minus second and may be negative;
    // span is the distance, so it is never negative.
    struct Case
    {
        const char* what;
        CalendarDate first;
        CalendarDate second;
        std::int64_t seconds;
        TimeSpan span;
    };
    // Worked sums: a day, an hour, a minute and a second are 86400 + 3600 + 60 + 1 = 90061;
    // 2012-01-02 23:59:59 is 86400 + 82800 + 3540 + 59 = 172799 after 2012-01-01; and from
    // 2012-02-28 to 03-01 runs 2 × 86400 = 172800 across the leap day.
    const Case cases[] = {
        {"the same date", date(2012, 5, 3, 4, 5, 6), date(2012, 5, 3, 4, 5, 6), 0, {0, 0, 0, 0}},
        {"ten seconds", date(2012, 1, 1, 0, 0, 10), date(2012, 1, 1), 10, {0, 0, 0, 10}},
        {"swapped: the span is the distance", date(2012, 1, 1), date(2012, 1, 1, 0, 0, 10), -10, {0, 0, 0, 10}},
        {"a day, an hour, a minute and a second", date(2013, 3, 2, 1, 1, 1), date(2013, 3, 1), 90061, {1, 1, 1, 1}},
        {"a left-out time of day is midnight", CalendarDate{2013, 3, 1}, date(2013, 3, 1, 0, 0, 0), 0, {0, 0, 0, 0}},
        {"month 13 is January of the next year", date(2012, 13, 1), date(2013, 1, 1), 0, {0, 0, 0, 0}},
        {"day 0 is the last day of the month before", date(2012, 3, 0), date(2012, 2, 29), 0, {0, 0, 0, 0}},
        {"seconds carry into minutes and hours",
         date(2012, 1, 1, 0, 0, 3661),
         date(2012, 1, 1, 1, 1, 1),
         0,
         {0, 0, 0, 0}},
        {"negative fields borrow", date(2012, 1, 1, -1), date(2011, 12, 31, 23), 0, {0, 0, 0, 0}},
        {"fractions are cut off", date(2012, 1, 1.9f, 0.5f, 0, 30.99f), date(2012, 1, 1, 0, 0, 30), 0, {0, 0, 0, 0}},
        {"a leap day", date(2012, 3, 1), date(2012, 2, 28), 172800, {2, 0, 0, 0}},
        {"no leap day in 2013", date(2013, 3, 1), date(2013, 2, 28), 86400, {1, 0, 0, 0}},
        {"hours wrap at a day", date(2012, 1, 2, 23, 59, 59), date(2012, 1, 1), 172799, {1, 23, 59, 59}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.seconds, secondsBetween(c.first, c.second));
        TimeSpan span = TimeSpan::between(c.first, c.second);
        EXPECT_EQ(c.span.days, span.days);
        EXPECT_EQ(c.span.hours, span.hours);
        EXPECT_EQ(c.span.minutes, span.minutes);
        EXPECT_EQ(c.span.seconds, span.seconds);
    }
}

TEST_F(CalendarDateTest, ASpanIsCountedIn32Bits)
{
    // 49711 days are 4295030400 seconds, 63104 more than 32 bits hold: the
    // span keeps those 17 hours, 31 minutes and 44 seconds.
    CalendarDate later = date(1970, 1, 1 + 49711);
    // The seconds keep their full 64-bit value; only the span below wraps.
    EXPECT_EQ(4295030400, secondsBetween(later, date(1970, 1, 1)));
    // The arguments are in the other order from the line above, and the span is still the
    // distance.
    TimeSpan span = TimeSpan::between(date(1970, 1, 1), later);
    EXPECT_EQ(0u, span.days);
    EXPECT_EQ(17u, span.hours);
    EXPECT_EQ(31u, span.minutes);
    EXPECT_EQ(44u, span.seconds);
}

TEST_F(CalendarDateTest, TheLocalDateOfATimeGivesTheTimeBack)
{
    // 1336017906 is 04:05:06 UTC, so the local hour is 7.
    CalendarDate local = CalendarDate::local(1336017906);
    EXPECT_EQ(2012.0f, local.year);
    EXPECT_EQ(5.0f, local.month);
    EXPECT_EQ(3.0f, local.day);
    EXPECT_EQ(7.0f, local.hour);
    EXPECT_EQ(5.0f, local.minutes);
    EXPECT_EQ(6.0f, local.seconds);
    EXPECT_EQ(1336017906, local.toTime());
}

} // namespace
