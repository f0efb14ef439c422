// The local notifications and the stubs of the services this platform lacks,
// without a script host: due notifications arrive one per update, removal by
// id takes the first scheduled, and the stubs' log lines and answers.
#include "services/AbsentServices.h"
#include "services/Notifications.h"

#include "support/DebugCapture.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// arrived holds each delivered id followed by a space, in arrival order. Time moves only by
// clock.advance; a notification added with 5 falls due after advance(5000).
class NotificationsTest : public ::testing::Test
{
protected:
    test::ManualClock clock;
    std::string arrived;
    Notifications notifications{[this](const lang::String& id) { arrived += std::string(id.c_str()) + " "; }};
};

// a and b fall due together, yet each update hands on only one of them, in the order they were
// added. Once both are out, a further update adds nothing.
TEST_F(NotificationsTest, DueOnesArriveOnePerUpdate)
{
    EXPECT_TRUE(notifications.add("a", 5, ""));
    EXPECT_TRUE(notifications.add("b", 5, ""));
    notifications.update();
    EXPECT_EQ("", arrived);
    clock.advance(5000);
    notifications.update();
    EXPECT_EQ("a ", arrived);
    notifications.update();
    EXPECT_EQ("a b ", arrived);
    notifications.update();
    EXPECT_EQ("a b ", arrived);
}

// remove drops the earlier "same" (the one with text "first"), so the later one at 3 arrives after
// "other" at 2. With none left, remove returns false. removeAll clears the due x and y.
TEST_F(NotificationsTest, RemovingTakesTheFirstScheduledOrAll)
{
    notifications.add("same", 1, "first");
    notifications.add("other", 2, "");
    notifications.add("same", 3, "second");
    EXPECT_TRUE(notifications.remove("same"));
    clock.advance(10000);
    for (int i = 0; i < 3; ++i)
        notifications.update();
    EXPECT_EQ("other same ", arrived);
    EXPECT_FALSE(notifications.remove("same"));

    notifications.add("x", 0, "");
    notifications.add("y", 0, "");
    notifications.removeAll();
    notifications.update();
    EXPECT_EQ("other same ", arrived);
}

// The stubs log the achievement's id and text, or a not-implemented line for the ad check. The
// store reports 0 items, and onVideoFinished runs the constructor's callback once.
TEST(AbsentServices, StubsLogAndAnswerNo)
{
    int finished = 0;
    AbsentServices services([&] { ++finished; });
    DebugCapture log;
    services.unlockAchievement("ACH_1", "well done");
    EXPECT_EQ("Unlocking achievement ACH_1 well done\n", log.text());
    log.clear();
    services.checkMainMenuAd("menu");
    EXPECT_EQ("Native: checkMainMenuAd() not implemented\n", log.text());
    EXPECT_EQ(0, services.storeItemCount());
    services.onVideoFinished();
    EXPECT_EQ(1, finished);
}

} // namespace
