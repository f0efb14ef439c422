// Thread priorities as nice levels of the thread's own task.
#include <platform/ThreadPriority.h>

#include <sys/resource.h>
#include <unistd.h>

namespace platform
{

namespace
{

// One engine priority step is five nice levels.
int niceFor(int priority)
{
    if (priority > 4)
        return -20;
    if (priority < -3)
        return 19;
    return -5 * priority;
}

} // namespace

ThreadToken currentThreadToken()
{
    return static_cast<ThreadToken>(gettid());
}

void releaseThreadToken(ThreadToken)
{
}

bool setThreadPriority(ThreadToken thread, int priority)
{
    return setpriority(PRIO_PROCESS, static_cast<id_t>(thread), niceFor(priority)) == 0;
}

} // namespace platform
