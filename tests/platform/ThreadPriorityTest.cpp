// Thread priorities as the system shows them: what the call says it granted
// is what the thread runs at, with the right to raise priorities and without.
#include "support/WithoutPriorityRights.h"

#include <platform/ThreadPriority.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

using platform::PriorityGrant;

const int TIME_CRITICAL = 15;

struct Scheduling
{
    int policy;
    int nice;
};

Scheduling now()
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    return Scheduling{sched_getscheduler(0) & ~SCHED_RESET_ON_FORK, nice};
}

std::string describe(const Scheduling& s)
{
    return "policy " + std::to_string(s.policy) + ", nice " + std::to_string(s.nice);
}

// Walks the calling thread through the steps and checks each answer against
// what the thread then runs at.
void checkSteps(bool mayRaise)
{
    struct Step
    {
        int priority;
        int nice;
    };
    // Lowering first, so that the way back up is a raise.
    const Step steps[] = {{-1, 5}, {TIME_CRITICAL, -20}, {1, -5}, {0, 0}, {-2, 10}, {TIME_CRITICAL, -20}, {0, 0}};
    for (const Step& step : steps)
    {
        const Scheduling before = now();
        const PriorityGrant grant = platform::setThreadPriority(platform::currentThreadId(), step.priority);
        const Scheduling after = now();
        const std::string where =
            "priority " + std::to_string(step.priority) + ": before " + describe(before) + ", after " + describe(after);
        if (step.priority == TIME_CRITICAL)
        {
            EXPECT_EQ(grant == PriorityGrant::FULL, after.policy == SCHED_RR) << where;
            if (grant == PriorityGrant::PART)
            {
                EXPECT_LT(after.nice, before.nice) << where;
            }
            if (grant == PriorityGrant::NONE)
            {
                EXPECT_EQ(after.nice, before.nice) << where;
            }
            EXPECT_EQ(mayRaise, grant == PriorityGrant::FULL) << where;
            continue;
        }
        // Whatever came before, an ordinary step is an ordinary thread again.
        EXPECT_EQ(after.policy, SCHED_OTHER) << where;
        if (grant == PriorityGrant::FULL)
        {
            EXPECT_EQ(after.nice, step.nice) << where;
        }
        if (grant == PriorityGrant::NONE)
        {
            EXPECT_EQ(after.nice, before.nice) << where;
        }
        if (step.nice >= before.nice)
        {
            EXPECT_EQ(grant, PriorityGrant::FULL) << where << ": lowering is always allowed";
        }
        else
        {
            EXPECT_EQ(grant, mayRaise ? PriorityGrant::FULL : PriorityGrant::NONE) << where;
        }
    }
}

TEST(ThreadPriority, TheGrantIsWhatTheThreadRunsAtWithoutTheRightToRaise)
{
    EXPECT_TRUE(test::withoutPriorityRights([] { checkSteps(false); }));
}

TEST(ThreadPriority, TheGrantIsWhatTheThreadRunsAtWithTheRightToRaise)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may raise priorities here";
    std::thread worker([] { checkSteps(true); });
    worker.join();
}

} // namespace
