// Thread priorities as the system's own: the engine's steps are its values.
// The system grants a step or refuses it; it never cuts one down.
#include <platform/ThreadPriority.h>

#include <windows.h>

namespace platform
{

std::uint64_t currentThreadId()
{
    return GetCurrentThreadId();
}

PriorityGrant setThreadPriority(std::uint64_t thread, int priority)
{
    HANDLE handle = OpenThread(THREAD_SET_INFORMATION, FALSE, static_cast<DWORD>(thread));
    if (!handle)
        return PriorityGrant::NONE;
    const bool set = SetThreadPriority(handle, priority) != 0;
    CloseHandle(handle);
    return set ? PriorityGrant::FULL : PriorityGrant::NONE;
}

} // namespace platform
