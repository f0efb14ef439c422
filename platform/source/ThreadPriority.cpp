// Thread priorities on Linux: nice levels for the ordinary steps, real-time
// round-robin for a time-critical thread, and where the user may not have
// that, the user's nice floor and a short slice.
#include <platform/ThreadPriority.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform
{

namespace
{

const int TIME_CRITICAL = 15;
// Above every ordinary thread and below the sound servers' own threads (5
// and up), which feed the hardware for every program on the machine.
const int REALTIME_LEVEL = 4;
// The shortest slice the scheduler takes: a thread that wakes with a
// shorter slice than the running one's gets the processor first, and the
// mixer's work between two sleeps is far shorter than that.
const unsigned long long SHORT_SLICE_NS = 100000;

// The kernel's scheduling attributes in their first form (48 bytes), which
// every kernel with the call takes; glibc declares neither it nor the call,
// and the kernel's own header clashes with glibc's sched.h.
struct sched_attr
{
    std::uint32_t size;
    std::uint32_t sched_policy;
    std::uint64_t sched_flags;
    std::int32_t sched_nice;
    std::uint32_t sched_priority;
    std::uint64_t sched_runtime;
    std::uint64_t sched_deadline;
    std::uint64_t sched_period;
};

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

bool setAttributes(pid_t tid, sched_attr& attributes)
{
    attributes.size = sizeof attributes;
    return syscall(SYS_sched_setattr, tid, &attributes, 0u) == 0;
}

bool getAttributes(pid_t tid, sched_attr& attributes)
{
    std::memset(&attributes, 0, sizeof attributes);
    return syscall(SYS_sched_getattr, tid, &attributes, static_cast<unsigned>(sizeof attributes), 0u) == 0;
}

// An ordinary thread again, with the default slice; the nice level stays.
void leaveRealTime(pid_t tid)
{
    int nice = 0;
    if (!niceOf(tid, nice))
        return;
    sched_attr attributes;
    std::memset(&attributes, 0, sizeof attributes);
    attributes.sched_policy = SCHED_OTHER;
    attributes.sched_nice = nice;
    setAttributes(tid, attributes);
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

bool takeShortSlice(pid_t tid)
{
    int nice = 0;
    if (!niceOf(tid, nice))
        return false;
    sched_attr attributes;
    std::memset(&attributes, 0, sizeof attributes);
    attributes.sched_policy = SCHED_OTHER;
    attributes.sched_nice = nice;
    attributes.sched_runtime = SHORT_SLICE_NS;
    if (!setAttributes(tid, attributes))
        return false;
    // A kernel without slices of the thread's choice takes the call and
    // ignores the slice.
    sched_attr now;
    return getAttributes(tid, now) && now.sched_runtime == SHORT_SLICE_NS;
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
        const bool nicer = lowerNiceAsFarAsAllowed(tid, niceFor(priority), present);
        const bool sooner = takeShortSlice(tid);
        return nicer || sooner ? PriorityGrant::PART : PriorityGrant::NONE;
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
