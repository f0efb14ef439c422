// Local time three hours east of UTC, without daylight saving, for the
// object's life: dates then mean the same on every machine.
#ifndef TESTS_SUPPORT_FIXEDTIMEZONE_H
#define TESTS_SUPPORT_FIXEDTIMEZONE_H

#include "support/Environment.h"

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
        test::setEnv("TZ", "XYZ-3");
        tzset();
    }
    ~FixedTimeZone()
    {
        if (m_had)
            test::setEnv("TZ", m_old.c_str());
        else
            test::unsetEnv("TZ");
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
