// The platform service entries: notifications reaching the named script
// function frame by frame, opening programs, device information and the
// fixed answers and lines of the services this platform lacks.
#include "HostFixture.h"

#include "support/DebugCapture.h"
#include "support/ManualClock.h"
#include "support/RecordingLauncher.h"

#include <lua/LuaException.h>

#include <string>

namespace test
{
namespace
{

// Each arrival appends its id and a space to the script's `arrived`, so one string shows which
// notifications arrived and in what order.
class GameLuaServicesTest : public HostTest
{
protected:
    // Advancing this clock is what makes delayed notifications due: before it moves, a delay of 5
    // delivers nothing, and an advance of 5000 covers that delay.
    ManualClock clock;

    void SetUp() override
    {
        // This is appended before the host starts, so the script it loads already defines
        // `onArrival` and `arrived`.
        gamelogic += "\narrived = ''\nfunction onArrival(id) arrived = arrived .. id .. ' ' end\n";
        HostTest::SetUp();
        start();
    }
};

// A delay of 0 is due at once, yet it arrives only in the following frame, and only once: the
// second frame adds nothing.
TEST_F(GameLuaServicesTest, ADueNotificationArrivesInALaterFrame)
{
    EXPECT_EQ("true",
              eval("setNotificationCallback('onArrival') return tostring(addNotificationAfter('now', 0, 'hi'))"));
    EXPECT_EQ("", eval("return arrived"));
    frame(0.01f);
    EXPECT_EQ("now ", eval("return arrived"));
    frame(0.01f);
    EXPECT_EQ("now ", eval("return arrived"));
}

// Two notifications due at the same moment arrive one per frame, in the order they were added.
TEST_F(GameLuaServicesTest, TwoDueTogetherArriveInTwoFrames)
{
    eval("setNotificationCallback('onArrival') addNotificationAfter('a', 5, '') addNotificationAfter('b', 5, '')");
    frame(0.01f);
    EXPECT_EQ("", eval("return arrived"));
    clock.advance(5000);
    frame(0.01f);
    EXPECT_EQ("a ", eval("return arrived"));
    frame(0.01f);
    EXPECT_EQ("a b ", eval("return arrived"));
}

// With two notifications sharing an id, removal takes the one added first. With none of that id
// left, `removeNotification` returns false.
TEST_F(GameLuaServicesTest, RemovingByIdTakesTheFirstScheduledFirst)
{
    eval("setNotificationCallback('onArrival')");
    eval("addNotificationAfter('same', 1, 'first') addNotificationAfter('other', 2, '') "
         "addNotificationAfter('same', 3, 'second')");
    EXPECT_EQ("true", eval("return tostring(removeNotification('same'))"));
    clock.advance(10000);
    for (int i = 0; i < 3; ++i)
        frame(0.01f);
    // The 'same' left is the later one, due after 'other'.
    EXPECT_EQ("other same ", eval("return arrived"));

    eval("addNotificationAfter('same', 1, '') addNotificationAfter('same', 1, '')");
    // There are two pending 'same' entries here, so two removals succeed and the third finds
    // nothing.
    EXPECT_EQ("true true false", eval("return tostring(removeNotification('same')) .. ' ' .. "
                                      "tostring(removeNotification('same')) .. ' ' .. "
                                      "tostring(removeNotification('same'))"));
}

// A notification added while no callback is set is lost. `removeAllNotifications` drops everything
// pending. Setting the callback to '' stops delivery even for a notification added before it.
TEST_F(GameLuaServicesTest, WithoutACallbackOrAfterRemovingAllNothingArrives)
{
    eval("addNotificationAfter('dropped', 0, '')");
    frame(0.01f);
    eval("setNotificationCallback('onArrival') addNotificationAfter('x', 0, '') addNotificationAfter('y', 0, '')");
    eval("removeAllNotifications()");
    frame(0.01f);
    frame(0.01f);
    EXPECT_EQ("", eval("return arrived"));

    eval("addNotificationAfter('late', 0, '') setNotificationCallback('')");
    frame(0.01f);
    EXPECT_EQ("", eval("return arrived"));
}

// The path, with its space, reaches the launcher's opened list unchanged, and no program is
// started. `canOpenProgram` answers false even for the path `openProgram` just accepted.
TEST_F(GameLuaServicesTest, OpenProgramHandsThePathToTheDesktopAndCanOpenSaysNo)
{
    RecordingLauncher launcher;
    EXPECT_EQ("true", eval("return tostring(openProgram('http://example.invalid/a b'))"));
    EXPECT_EQ("false", eval("return tostring(canOpenProgram('http://example.invalid/a b'))"));
    ASSERT_EQ(1u, launcher.opened().size());
    EXPECT_EQ("http://example.invalid/a b", launcher.opened()[0]);
    EXPECT_TRUE(launcher.started().empty());
}

TEST_F(GameLuaServicesTest, FixedAnswersAndLines)
{
    struct Case
    {
        const char* code;
        const char* result;
        const char* log;
    };
    // Each case pairs a chunk with the text `eval` must return and with everything it must write
    // to the debug output; '' means it writes nothing.
    const Case cases[] = {
        {"return getOSName()", "Windows", ""},
        {"return getModel()", "Unknown", ""},
        {"return getManufacturer()", "Unknown", ""},
        {"return tostring(getOSVersion():match('^%d+%.%d+%.%d+$') ~= nil)", "true", ""},
        {"return iapGetItemCount() + 0", "0", ""},
        {"local t = iapGetItemAt(12) return type(t) .. tostring(next(t))", "tablenil", ""},
        {"return tostring(iapIsAllowed())", "false", ""},
        {"return tostring(isPurchaseHistoryImplemented())", "false", ""},
        {"return tostring(isMotionEnabled())", "false", ""},
        {"unlockAchievement('ACH_1', 'well done')", "nil", "Unlocking achievement ACH_1 well done\n"},
        {"checkMainMenuAd('menu')", "nil", "Native: checkMainMenuAd() not implemented\n"},
        {"return goToTaskSwitcherLua(), initGameCenter(), getLeaderboardScoresForPlayers(), showLeaderboards(), "
         "showAchievements(), showAdvertisement(), hideAdvertisement(), showVideoAdvertisement(), requestVideoAd(), "
         "requestAndShowVideo(), requestAd(), stopAds(), showExpandableAd(), requestExpandableAd(), "
         "getPurchaseHistory(), registerStoreStatusListener()",
         "nil", ""},
        {"return postHighscore('board', 10, true), getLeaderboardScoresForRange('board', 1, 10), "
         "iapBuyItem('item', 'x'), iapInitItemPurchase('x'), iapSetItemDescription(1, 'x'), iapRestoreItems('x'), "
         "logFlurryEvent('e'), logFlurryEventWithParam('e', 'k', 'v'), logFlurryEventWithParams('e', 'k=v')",
         "nil", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        // A new capture for each case, so a line written by one case is never counted against the
        // next.
        DebugCapture log;
        EXPECT_EQ(c.result, eval(c.code));
        EXPECT_EQ(c.log, log.text());
    }
}

// The stubs with fixed answers still reject arguments of the wrong type, and so does
// `addNotificationAfter`. Each call here raises a LuaException instead of returning.
TEST_F(GameLuaServicesTest, StubsStillCheckTheirArguments)
{
    const char* const calls[] = {"postHighscore(1, 10, true)", "iapSetItemDescription('one', 'x')",
                                 "logFlurryEventWithParam('e', 'k')", "iapGetItemAt('first')",
                                 "addNotificationAfter('id', 'soon', 'x')"};
    for (const char* call : calls)
    {
        SCOPED_TRACE(call);
        EXPECT_THROW(eval(call), lua::LuaException);
    }
}

} // namespace
} // namespace test
