// The scheduling priority of a running thread, set from any thread. The
// priorities are the engine's steps: 0 normal, 1 and 2 above, -1 and -2
// below, 15 time-critical and -15 idle.
#ifndef PLATFORM_THREADPRIORITY_H
#define PLATFORM_THREADPRIORITY_H

#include <cstdint>

namespace platform
{

// What names a thread to the system for a priority change.
typedef std::intptr_t ThreadToken;

// The calling thread's token; release it once the thread has ended.
ThreadToken currentThreadToken();
void releaseThreadToken(ThreadToken thread);

// True when the system took the priority for the thread.
bool setThreadPriority(ThreadToken thread, int priority);

} // namespace platform

#endif
