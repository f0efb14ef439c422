// The scripts' dates: a day and a time of day in local time, as numbers the
// way a script wrote them, and the differences between two of them.
#ifndef COMMON_DATA_CALENDARDATE_H
#define COMMON_DATA_CALENDARDATE_H

#include <cstdint>

struct CalendarDate
{
    // The fields as given: a field left out is 0 (no time of day is midnight),
    // fractions are cut off and out-of-range values carry over into the next
    // larger field (month 13 is January of the next year, day 0 the last day
    // of the month before).
    float year = 0.0f;    // the full year, 2012
    float month = 0.0f;   // 1 to 12
    float day = 0.0f;     // 1 to 31
    float hour = 0.0f;    // 0 to 23
    float minutes = 0.0f; // 0 to 59
    float seconds = 0.0f; // 0 to 59

    // The local date of a calendar time (seconds since the epoch).
    static CalendarDate local(std::int64_t time);

    // The local calendar time of the date, in seconds since the epoch, daylight
    // saving taken as not in effect. Fields beyond the int range count as its
    // ends; a date the system cannot represent gives -1.
    std::int64_t toTime() const;
};

// later - earlier in seconds: negative when later is the earlier date.
std::int64_t secondsBetween(const CalendarDate& later, const CalendarDate& earlier);

// The distance between two dates, whichever comes first, split into whole days
// and the hours, minutes and seconds left over. The distance is counted in
// 32 bits: one of more than about 136 years wraps around.
struct TimeSpan
{
    std::uint32_t days = 0;
    std::uint32_t hours = 0;   // 0 to 23
    std::uint32_t minutes = 0; // 0 to 59
    std::uint32_t seconds = 0; // 0 to 59

    static TimeSpan between(const CalendarDate& first, const CalendarDate& second);
};

#endif
