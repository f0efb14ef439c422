// Local notifications on a clock the test turns: scheduling, delivery of one
// due notification per poll in queue order, removal, listeners, and delays
// no millisecond count can hold.
#include <gtest/gtest.h>

#include "support/ManualClock.h"

#include <pf/LocalNotifications.h>
#include <pf/LocalNotificationsListener.h>

#include <lang/debugPrint.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using test::ManualClock;

// Prefixes each delivered id with the listener's name, so one shared log shows both which listener
// was told and in what order; the log is pointed to, not owned.
struct RecordingListener : pf::LocalNotificationsListener
{
    std::string name;
    std::vector<std::string>* log;

    RecordingListener(const char* n, std::vector<std::string>* l) : name(n), log(l) {}
    void onNotification(const lang::String& id) override { log->push_back(name + ":" + id.c_str()); }
};

class Notifications : public ::testing::Test
{
protected:
    // The clock starts at 1000 ms, and scheduling adds the delay to this reading: 2.5 s gives a
    // due time of 1000 + 2500 = 3500.
    ManualClock clock{1000};
    lang::Ptr<pf::LocalNotifications> notifications = new pf::LocalNotifications;
    std::vector<std::string> log;
    RecordingListener listener{"L", &log};

    void SetUp() override
    {
        lang::setDebugSink([](void*, const char*) {}, nullptr);
        // Listener "L" is registered for every fixture test, so expected logs show "L:" entries
        // unless a test removes it.
        notifications->addListener(&listener);
    }
    void TearDown() override { lang::setDebugSink(nullptr, nullptr); }

    // Clearing first makes the result hold only what this single update delivered.
    std::vector<std::string> poll()
    {
        log.clear();
        notifications->update();
        return log;
    }
};

using Got = std::vector<std::string>;

TEST_F(Notifications, TwoDueTogetherArriveInTwoPollsInOrder)
{
    // Both fall due at 1000 + 2000 = 3000.
    notifications->addNotificationAfter("first", 2.0f, "one");
    notifications->addNotificationAfter("second", 2.0f, "two");
    EXPECT_EQ(Got{}, poll());
    // At 2999 neither is due; one more millisecond reaches 3000 exactly, so a notification is due
    // once the clock equals its due time.
    clock.advance(1999);
    EXPECT_EQ(Got{}, poll());
    clock.advance(1);
    EXPECT_EQ(Got{"L:first"}, poll());
    // Already due at the previous poll, yet it waits for this one, since each update delivers at
    // most one notification.
    EXPECT_EQ(Got{"L:second"}, poll());
    EXPECT_EQ(Got{}, poll());
    EXPECT_EQ(0, notifications->impl()->getQueue().size());
}

TEST_F(Notifications, TheFirstDueInQueueOrderGoesFirst)
{
    // Due times are 6000, 2000 and 0; at 2000 both "early" and "past" are due, and "early" goes
    // first because it was queued first, not because its time comes earlier.
    notifications->addNotificationAfter("late", 5.0f, "");
    notifications->addNotificationAfter("early", 1.0f, "");
    notifications->addNotificationAfter("past", -1.0f, "");
    clock.advance(1000);
    EXPECT_EQ(Got{"L:early"}, poll());
    EXPECT_EQ(Got{"L:past"}, poll());
    EXPECT_EQ(Got{}, poll());
    clock.advance(4000);
    EXPECT_EQ(Got{"L:late"}, poll());
}

TEST_F(Notifications, SubMillisecondDelayIsDueAtOnce)
{
    notifications->addNotificationAfter("soon", 0.0004f, "");
    // 0.4 ms counts as 0 ms, so the due time equals the current reading and the first poll
    // delivers it.
    EXPECT_EQ(1000, notifications->impl()->getQueue()[0]->getDueTime());
    EXPECT_EQ(Got{"L:soon"}, poll());
}

TEST_F(Notifications, AFiveMillisecondDelayFallsDueFiveMillisecondsLater)
{
    notifications->addNotificationAfter("five", 0.005f, "");
    // At 1004 it is not yet due; at 1005 it is.
    EXPECT_EQ(1005, notifications->impl()->getQueue()[0]->getDueTime());
    clock.advance(4);
    EXPECT_EQ(Got{}, poll());
    clock.advance(1);
    EXPECT_EQ(Got{"L:five"}, poll());
}

TEST_F(Notifications, SchedulingLogsTheLine)
{
    std::string captured;
    // The sink appends each piece of text to captured through its context pointer; it is reset
    // right after so later output is not written into this local string.
    lang::setDebugSink([](void* c, const char* text) { *static_cast<std::string*>(c) += text; }, &captured);
    EXPECT_TRUE(notifications->addNotificationAfter("daily", 2.5f, "Come back 100%!"));
    lang::setDebugSink(nullptr, nullptr);
    EXPECT_EQ("LocalNotificationsImpl::addNotificationAfter(2.5): [daily]: Come back 100%!\n", captured);
    const pf::LocalNotification& n = *notifications->impl()->getQueue()[0];
    EXPECT_EQ(3500, n.getDueTime());
    EXPECT_STREQ("daily", n.getID().c_str());
    EXPECT_STREQ("Come back 100%!", n.getText().c_str());
}

TEST_F(Notifications, RemoveTakesTheFirstWithExactlyThatId)
{
    notifications->addNotificationAfter("a", 0.0f, "1");
    notifications->addNotificationAfter("a", 0.0f, "2");
    notifications->addNotificationAfter("b", 0.0f, "3");
    // Ids match case-sensitively and an absent id returns false; with two entries named "a", only
    // the first queued (text "1") goes.
    EXPECT_FALSE(notifications->removeNotification("A"));
    EXPECT_FALSE(notifications->removeNotification("c"));
    EXPECT_TRUE(notifications->removeNotification("a"));
    const auto& queue = notifications->impl()->getQueue();
    ASSERT_EQ(2, queue.size());
    EXPECT_STREQ("2", queue[0]->getText().c_str());
    EXPECT_STREQ("3", queue[1]->getText().c_str());
    notifications->removeAllNotifications();
    // queue is a reference to the live queue, so its size here shows the effect of
    // removeAllNotifications.
    EXPECT_EQ(0, queue.size());
    EXPECT_EQ(Got{}, poll());
}

TEST_F(Notifications, ListenersAreToldInOrderOnceEach)
{
    RecordingListener second("M", &log);
    notifications->addListener(&second);
    // Adding a listener already present leaves one entry, so "L" is still told once per
    // notification.
    notifications->addListener(&listener); // already there
    notifications->addNotificationAfter("x", 0.0f, "");
    notifications->addNotificationAfter("y", 0.0f, "");
    // Listeners are told in the order they were added, once per notification, and only one
    // notification goes per poll.
    EXPECT_EQ((Got{"L:x", "M:x"}), poll());
    notifications->removeListener(&listener);
    EXPECT_EQ(Got{"M:y"}, poll());
}

// A listener that edits the queue and the listener list while it is told.
TEST_F(Notifications, ListenerMayChangeQueueAndListenersWhileTold)
{
    struct Meddler : pf::LocalNotificationsListener
    {
        pf::LocalNotifications* owner;
        std::vector<std::string>* log;
        void onNotification(const lang::String& id) override
        {
            log->push_back(std::string("meddler:") + id.c_str());
            owner->removeNotification(id); // the one being delivered
            owner->removeListener(this);
            owner->addNotificationAfter("later", 0.0f, "");
        }
    } meddler;
    meddler.owner = notifications.get();
    meddler.log = &log;
    notifications->removeListener(&listener);
    notifications->addListener(&meddler);
    notifications->addListener(&listener);
    notifications->addNotificationAfter("x", 0.0f, "");
    notifications->addNotificationAfter("y", 0.0f, "");
    // The meddler comes before "L" because "L" was added again after it; "L" is still told of "x"
    // in this same poll even though the meddler removed "x" and itself mid-delivery, and "later"
    // queues behind "y".
    EXPECT_EQ((Got{"meddler:x", "L:x"}), poll());
    EXPECT_EQ(Got{"L:y"}, poll());
    EXPECT_EQ(Got{"L:later"}, poll());
    EXPECT_EQ(Got{}, poll());
}

// delayMillis turns seconds into milliseconds, clamping values beyond the signed 64-bit range to
// its ends and giving 0 for NaN.
TEST(NotificationDelay, ClampsWhatNoMillisecondCountCanHold)
{
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    struct Case
    {
        float seconds;
        std::int64_t ms;
    } cases[] = {
        {0.0f, 0},
        {0.0004f, 0},
        {1.5f, 1500},
        {-0.0015f, -1},
        // The product is a float: these fall on the whole count, where the
        // nearest double below it would give one less.
        {0.005f, 5},
        {0.01f, 10},
        {0.015f, 15},
        {0.7f, 700},
        {2147483.75f, 2147483648LL}, // past a 32-bit count, rounded to the float's step
        {1e30f, max},
        {-1e30f, min},
        {INFINITY, max},
        {-INFINITY, min},
        {NAN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ms, pf::LocalNotificationsImpl::delayMillis(c.seconds)) << c.seconds;
}

TEST_F(Notifications, ExtremeDelaysNeitherWrapNorFire)
{
    // 1e30 s clamps to the largest due time instead of wrapping negative; NaN counts as no delay,
    // so it is due now; -1e30 clamps to the smallest, so it is due at once too.
    notifications->addNotificationAfter("never", 1e30f, "");
    notifications->addNotificationAfter("nan", NAN, "");
    notifications->addNotificationAfter("past", -1e30f, "");
    EXPECT_EQ(std::numeric_limits<std::int64_t>::max(), notifications->impl()->getQueue()[0]->getDueTime());
    EXPECT_EQ(Got{"L:nan"}, poll());
    EXPECT_EQ(Got{"L:past"}, poll());
    // 1000 + 2^60 ms is still below the largest 64-bit value, so "never" stays queued and nothing
    // fires.
    clock.advance(std::int64_t(1) << 60);
    EXPECT_EQ(Got{}, poll());
}

TEST(NotificationClock, ClampedDueTimeSaturatesNearTheClocksEnd)
{
    lang::setDebugSink([](void*, const char*) {}, nullptr);
    ManualClock clock(std::numeric_limits<std::int64_t>::max() - 10);
    lang::Ptr<pf::LocalNotifications> n = new pf::LocalNotifications;
    n->addNotificationAfter("far", 1.0f, "");
    // The second entry is expected at the minimum, which only follows from min + 10 minus 1000 ms
    // saturating, so this test relies on the later-made clock being the one read.
    ManualClock early(std::numeric_limits<std::int64_t>::min() + 10);
    n->addNotificationAfter("back", -1.0f, "");
    lang::setDebugSink(nullptr, nullptr);
    // max - 10 plus 1000 ms would overflow; the due time stops at the largest value instead.
    EXPECT_EQ(std::numeric_limits<std::int64_t>::max(), n->impl()->getQueue()[0]->getDueTime());
    EXPECT_EQ(std::numeric_limits<std::int64_t>::min(), n->impl()->getQueue()[1]->getDueTime());
}

} // namespace
