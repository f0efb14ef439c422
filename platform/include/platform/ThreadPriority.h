// Scheduling priority of a thread, on the engine's scale: 0 normal, each step
// above or below one level of the system's (1 above normal, 2 highest, 15
// time-critical; -1 below normal, -2 lowest, -15 idle).
//
// Raising a thread is a privilege on most systems. What the user may not have
// is cut to what the user may: a time-critical thread that cannot run in real
// time gets the lowest nice level the user's limits allow instead. The
// result says how much was granted, so that the caller can tell the player
// why sound may break up on a busy machine.
#ifndef PLATFORM_THREADPRIORITY_H
#define PLATFORM_THREADPRIORITY_H

#include <cstdint>

namespace platform
{

// The system's id of the calling thread; another thread may use it to set
// this one's priority while this one runs.
std::uint64_t currentThreadId();

enum class PriorityGrant
{
    // The thread runs at the priority asked for.
    FULL,
    // Raised, but less than asked: the rest was beyond the user's limits.
    PART,
    // Nothing changed.
    NONE
};

// Sets the priority of a running thread (from any thread). Lowering is
// always granted.
PriorityGrant setThreadPriority(std::uint64_t thread, int priority);

} // namespace platform

#endif
