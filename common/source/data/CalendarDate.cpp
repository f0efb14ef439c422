// Dates to calendar time and back through the C library's local time. Where
// that library knows no time before 1970 (Windows), the calendar is counted
// here, in the zone's standard time as mktime takes a date without daylight
// saving.
#include "data/CalendarDate.h"

#include <lang/toInt32.h>

#include <ctime>

namespace
{

#ifdef _WIN32
// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, for any
// month (month 13 is January of the next year, month 0 December of the year
// before) and any day (day 0 is the last day of the month before).
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // Months carried into years first, counted from March so that the leap
    // day ends the year.
    std::int64_t monthIndex = month - 1;
    year += monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
    monthIndex -= (monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12) * 12;
    const std::int64_t m = monthIndex + 1;
    year -= m <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + (day - 1);
}

// The date of a day counted from 1970-01-01.
void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = yearOfEra + era * 400 + (month <= 2);
}

// Seconds west of UTC of the zone's standard time.
long standardOffsetWest()
{
    _tzset();
    return _timezone;
}

std::int64_t floorDivide(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? a / b : (a - b + 1) / b;
}
#endif

} // namespace

CalendarDate CalendarDate::local(std::int64_t time)
{
    std::time_t at = static_cast<std::time_t>(time);
    std::tm broken{};
#ifdef _WIN32
    if (localtime_s(&broken, &at) != 0)
    {
        // Before 1970 the library answers nothing: standard time it is.
        const std::int64_t local = time - standardOffsetWest();
        const std::int64_t days = floorDivide(local, 86400);
        const std::int64_t second = local - days * 86400;
        std::int64_t year = 0;
        civilFromDays(days, year, broken.tm_mon, broken.tm_mday);
        broken.tm_year = static_cast<int>(year - 1900);
        broken.tm_mon -= 1;
        broken.tm_hour = static_cast<int>(second / 3600);
        broken.tm_min = static_cast<int>(second / 60 % 60);
        broken.tm_sec = static_cast<int>(second % 60);
    }
#else
    localtime_r(&at, &broken);
#endif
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
#ifdef _WIN32
    const std::int64_t days =
        daysFromCivil(std::int64_t(broken.tm_year) + 1900, std::int64_t(broken.tm_mon) + 1, broken.tm_mday);
    return days * 86400 + std::int64_t(broken.tm_hour) * 3600 + std::int64_t(broken.tm_min) * 60 + broken.tm_sec +
           standardOffsetWest();
#else
    return static_cast<std::int64_t>(std::mktime(&broken));
#endif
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
