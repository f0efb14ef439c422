// Local time three hours east of UTC, without daylight saving, for the
// object's life: dates then mean the same on every machine.
#ifndef TESTS_SUPPORT_FIXEDTIMEZONE_H
#define TESTS_SUPPORT_FIXEDTIMEZONE_H

#include <cstdlib>
#include <ctime>
#include <string>

namespace test
{

class FixedTimeZone
{
public:
    // Seconds the zone's local time is ahead of UTC.
    static constexpr long OFFSET = 3 * 3600;

    FixedTimeZone()
    {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", "XYZ-3", 1);
        tzset();
    }
    ~FixedTimeZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    FixedTimeZone(const FixedTimeZone&) = delete;
    FixedTimeZone& operator=(const FixedTimeZone&) = delete;

private:
    bool m_had = false;
    std::string m_old;
};

} // namespace test

#endif
