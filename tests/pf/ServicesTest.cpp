// The fixed answers of the services this platform does not really have, so
// that the game's scripts run unchanged.
#include <gtest/gtest.h>

#include <pf/AppSettings.h>
#include <pf/DeviceID.h>
#include <pf/DeviceInfo.h>
#include <pf/Launcher.h>
#include <pf/Locale.h>
#include <pf/VideoPlayer.h>

#include <platform/SystemVersion.h>

#include <cctype>

namespace
{

// With no real service behind them, Locale reports exactly one language, and DeviceInfo reports a
// fixed OS name and model.
TEST(Services, FixedAnswers)
{
    lang::Ptr<pf::Locale> locale = new pf::Locale;
    lang::Array<lang::String> languages = locale->getLanguages();
    ASSERT_EQ(1, languages.size());
    EXPECT_STREQ("en_EN", languages[0].c_str());

    lang::Ptr<pf::DeviceInfo> info = new pf::DeviceInfo;
    EXPECT_STREQ("Windows", info->getOSName().c_str());
    EXPECT_STREQ("Unknown", info->getModel().c_str());
}

TEST(Services, OSVersionIsTheSystemsThreeNumbers)
{
    struct Case
    {
        int major, minor, build;
        const char* text;
    } cases[] = {{6, 1, 7601, "6.1.7601"}, {0, 0, 0, "0.0.0"}, {10, 0, 19045, "10.0.19045"}};
    // formatVersion joins the three numbers with dots, without padding, and keeps zeros as they
    // are.
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, pf::DeviceInfoImpl::formatVersion(c.major, c.minor, c.build).c_str());

    platform::SystemVersion v = platform::SystemVersion::query();
    lang::Ptr<pf::DeviceInfo> info = new pf::DeviceInfo;
    // The expected text comes from the platform query at run time, so the check holds on any
    // system version.
    EXPECT_EQ(v.text(), info->getOSVersion().c_str());
}

TEST(Services, DeviceIdIsFixedAnd32LowerCaseHexDigits)
{
    lang::Ptr<pf::DeviceID> a = new pf::DeviceID;
    lang::Ptr<pf::DeviceID> b = new pf::DeviceID;
    lang::String id = a->getID();
    ASSERT_EQ(32, id.length());
    // Casting to unsigned char keeps the <cctype> calls defined for bytes above 127.
    for (int i = 0; i < id.length(); ++i)
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(id[i])) &&
                    !std::isupper(static_cast<unsigned char>(id[i])))
            << id.c_str();
    // Two separate instances give the same id, so it does not change from one object to the next.
    EXPECT_EQ(id, b->getID());
}

TEST(Services, ConstructionOnlyServicesExist)
{
    lang::Ptr<pf::AppSettings> settings = new pf::AppSettings;
    lang::Ptr<pf::VideoPlayer> player = new pf::VideoPlayer;
    lang::Ptr<pf::Launcher> launcher = new pf::Launcher;
    // These services are only checked to build with an implementation; the launcher starts with no
    // observer.
    EXPECT_NE(nullptr, settings->impl());
    EXPECT_NE(nullptr, player->impl());
    EXPECT_EQ(nullptr, launcher->impl()->getObserver());
}

} // namespace
