// One running copy per user session: a named mutex, owned by the first copy
// for its life, and a named event through which a later copy pokes it.
// Named objects live in the session's own namespace, so another user's
// copy neither sees nor takes them.
#include <platform/SingleInstance.h>

#include "WideText_WIN32.h"

#include <windows.h>

#include <algorithm>

namespace platform
{

namespace
{

// Kernel object names may not hold a backslash (it separates namespaces) and
// are limited in length: a long program path keeps its end, where the
// program's name is.
std::string objectName(const std::string& name, const char* suffix)
{
    std::string id = withForwardSlashes(name) + suffix;
    const std::size_t limit = MAX_PATH - 1;
    if (id.size() > limit)
        id.erase(0, id.size() - limit);
    return id;
}

} // namespace

SingleInstance::SingleInstance(const std::string& name, std::function<void()> onPoke) :
    m_onPoke(std::move(onPoke)), m_lockPath(objectName(name, "")), m_socketName(objectName(name, "#poke"))
{
}

SingleInstance::~SingleInstance()
{
    if (m_listener.joinable())
    {
        SetEvent(m_stopEvent);
        m_listener.join();
    }
    for (void* handle : {m_pokeEvent, m_stopEvent, m_mutex})
    {
        if (handle)
            CloseHandle(handle);
    }
}

bool SingleInstance::acquire()
{
    if (m_first)
        return true;
    if (m_mutex)
        return false;
    // Initially owned: the first copy holds it until it ends.
    m_mutex = CreateMutexA(nullptr, TRUE, m_lockPath.c_str());
    const DWORD error = GetLastError();
    if (!m_mutex)
    {
        // Without the mutex a copy cannot tell whether another runs; it runs
        // as the only one rather than not at all.
        m_unlockedReason = "the mutex " + m_lockPath + " cannot be made: " + systemErrorText(error);
        m_first = true;
        return true;
    }
    if (error == ERROR_ALREADY_EXISTS)
        return false;
    m_first = true;

    // Auto-reset: one poke wakes the listener once.
    m_pokeEvent = CreateEventA(nullptr, FALSE, FALSE, m_socketName.c_str());
    if (!m_pokeEvent)
    {
        m_noPokesReason = "the event " + m_socketName + " cannot be made: " + systemErrorText(GetLastError());
        return true;
    }
    m_stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!m_stopEvent)
    {
        m_noPokesReason = "no event to end the listener: " + systemErrorText(GetLastError());
        return true;
    }
    m_listener = std::thread([this] { listen(); });
    return true;
}

void SingleInstance::listen()
{
    HANDLE waits[2] = {m_stopEvent, m_pokeEvent};
    for (;;)
    {
        const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (woken != WAIT_OBJECT_0 + 1)
            return;
        if (m_onPoke)
            m_onPoke();
    }
}

bool SingleInstance::pokeFirst()
{
    HANDLE poke = OpenEventA(EVENT_MODIFY_STATE, FALSE, m_socketName.c_str());
    if (!poke)
        return false;
    // The system gives the foreground only to the program the user works
    // with, which is this copy: it hands that right on to the first.
    AllowSetForegroundWindow(ASFW_ANY);
    const bool poked = SetEvent(poke) != 0;
    CloseHandle(poke);
    return poked;
}

} // namespace platform
