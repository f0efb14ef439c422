// Dates to calendar time and back through the C library's local time.
#include "data/CalendarDate.h"

#include <lang/toInt32.h>

#include <ctime>

CalendarDate CalendarDate::local(std::int64_t time)
{
    std::time_t at = static_cast<std::time_t>(time);
    std::tm broken{};
    localtime_r(&at, &broken);
    CalendarDate date;
    date.year = static_cast<float>(broken.tm_year + 1900);
    date.month = static_cast<float>(broken.tm_mon + 1);
    date.day = static_cast<float>(broken.tm_mday);
    date.hour = static_cast<float>(broken.tm_hour);
    date.minutes = static_cast<float>(broken.tm_min);
    date.seconds = static_cast<float>(broken.tm_sec);
    return date;
}

std::int64_t CalendarDate::toTime() const
{
    std::tm broken{};
    broken.tm_isdst = 0;
    // Offset before the clamp: a year at the end of the int range has no room below it.
    broken.tm_year = lang::clampToInt32(year - 1900);
    broken.tm_mon = lang::clampToInt32(month - 1);
    broken.tm_mday = lang::clampToInt32(day);
    broken.tm_hour = lang::clampToInt32(hour);
    broken.tm_min = lang::clampToInt32(minutes);
    broken.tm_sec = lang::clampToInt32(seconds);
    return static_cast<std::int64_t>(std::mktime(&broken));
}

std::int64_t secondsBetween(const CalendarDate& later, const CalendarDate& earlier)
{
    return later.toTime() - earlier.toTime();
}

TimeSpan TimeSpan::between(const CalendarDate& first, const CalendarDate& second)
{
    std::int64_t difference = secondsBetween(first, second);
    std::uint32_t total = static_cast<std::uint32_t>(difference < 0 ? -difference : difference);
    TimeSpan span;
    span.days = total / 86400;
    span.hours = total / 3600 % 24;
    span.minutes = total / 60 % 60;
    span.seconds = total % 60;
    return span;
}
