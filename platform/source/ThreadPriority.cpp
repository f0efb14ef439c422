// Thread priorities on Linux: nice levels for the ordinary steps, real-time
// round-robin for a time-critical thread, and where the user may not have
// that, the lowest nice level the user may take.
#include <platform/ThreadPriority.h>

#include <cerrno>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform
{

namespace
{

const int TIME_CRITICAL = 15;
// Above every ordinary thread and below the sound servers' own threads (5
// and up), which feed the hardware for every program on the machine.
const int REALTIME_LEVEL = 4;

int niceFor(int priority)
{
    if (priority > 4)
        return -20;
    if (priority < -3)
        return 19;
    return -5 * priority;
}

pid_t tidOf(std::uint64_t thread)
{
    return static_cast<pid_t>(thread);
}

bool niceOf(pid_t tid, int& nice)
{
    errno = 0;
    nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    return errno == 0;
}

bool setNice(pid_t tid, int nice)
{
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0;
}

// An ordinary thread again; the nice level stays.
void leaveRealTime(pid_t tid)
{
    sched_param parameters{};
    sched_setscheduler(tid, SCHED_OTHER, &parameters);
}

// The nearest level to the one wanted that the system grants, going no
// further than the thread's present level. True when the level moved.
bool lowerNiceAsFarAsAllowed(pid_t tid, int wanted, int present)
{
    for (int nice = wanted; nice < present; ++nice)
    {
        if (setNice(tid, nice))
            return true;
    }
    return false;
}

bool enterRealTime(pid_t tid)
{
    // Threads the game starts from there (none today) run as ordinary ones.
    for (int level = REALTIME_LEVEL; level >= 1; --level)
    {
        sched_param parameters{};
        parameters.sched_priority = level;
        if (sched_setscheduler(tid, SCHED_RR | SCHED_RESET_ON_FORK, &parameters) == 0)
            return true;
    }
    return false;
}

} // namespace

std::uint64_t currentThreadId()
{
    return static_cast<std::uint64_t>(gettid());
}

PriorityGrant setThreadPriority(std::uint64_t thread, int priority)
{
    const pid_t tid = tidOf(thread);
    int present = 0;
    if (!niceOf(tid, present))
        return PriorityGrant::NONE;
    if (priority >= TIME_CRITICAL)
    {
        if (enterRealTime(tid))
            return PriorityGrant::FULL;
        return lowerNiceAsFarAsAllowed(tid, niceFor(priority), present) ? PriorityGrant::PART : PriorityGrant::NONE;
    }
    leaveRealTime(tid);
    const int wanted = niceFor(priority);
    if (wanted >= present)
        return setNice(tid, wanted) ? PriorityGrant::FULL : PriorityGrant::NONE;
    if (setNice(tid, wanted))
        return PriorityGrant::FULL;
    return lowerNiceAsFarAsAllowed(tid, wanted + 1, present) ? PriorityGrant::PART : PriorityGrant::NONE;
}

} // namespace platform
