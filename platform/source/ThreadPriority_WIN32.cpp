// Thread priorities as the system's own: the engine's steps are its values.
#include <platform/ThreadPriority.h>

#include <windows.h>

namespace platform
{

ThreadToken currentThreadToken()
{
    // GetCurrentThread is a stand-in meaning "the caller": another thread
    // needs a real handle.
    HANDLE real = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &real,
                         THREAD_SET_INFORMATION | THREAD_QUERY_INFORMATION, FALSE, 0))
        return 0;
    return reinterpret_cast<ThreadToken>(real);
}

void releaseThreadToken(ThreadToken thread)
{
    if (thread)
        CloseHandle(reinterpret_cast<HANDLE>(thread));
}

bool setThreadPriority(ThreadToken thread, int priority)
{
    return thread && SetThreadPriority(reinterpret_cast<HANDLE>(thread), priority) != 0;
}

} // namespace platform
