// The system version from the kernel's release text.
#include <gtest/gtest.h>

#include <platform/SystemVersion.h>

using namespace platform;

TEST(SystemVersion, ReleaseTextsGiveThreeNumbers)
{
    // Missing parts become 0, suffixes are dropped, a non-numeric start gives 0.0.0, and an
    // oversized number is clamped to the int maximum.
    struct Case
    {
        const char* release;
        const char* expected;
    } cases[] = {
        {"6.1.0-13-amd64", "6.1.0"},
        {"6.1.7601", "6.1.7601"},
        {"5.15.153.1-microsoft-standard-WSL2", "5.15.153"},
        {"4.19", "4.19.0"},
        {"3", "3.0.0"},
        {"", "0.0.0"},
        {"rc1", "0.0.0"},
        {"99999999999999.2.3", "2147483647.2.3"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, SystemVersion::parse(c.release).text()) << c.release;
    }
}

TEST(SystemVersion, TheRunningSystemHasAVersion)
{
    // Only a positive major is checked, since the running kernel differs by machine.
    SystemVersion v = SystemVersion::query();
    EXPECT_GT(v.major, 0);
}
