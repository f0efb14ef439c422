// A background thread running its own copy of a bound call. With the join flag
// the destructor waits for the body; without it the body runs on to its end
// after the object is gone.
#ifndef LANG_THREAD_H
#define LANG_THREAD_H

#include <lang/Func.h>
#include <lang/Object.h>

#include <pthread.h>

namespace lang
{

class Thread : public Object
{
public:
    // Priorities on the engine's scale: 0 normal, 1 one step above, -1 one below.
    enum Priority
    {
        PRIORITY_IDLE = -15,
        PRIORITY_LOWEST = -2,
        PRIORITY_BELOW_NORMAL = -1,
        PRIORITY_NORMAL = 0,
        PRIORITY_ABOVE_NORMAL = 1,
        PRIORITY_HIGHEST = 2,
        PRIORITY_TIME_CRITICAL = 15
    };

    // Clones body and starts the thread. Throws lang::Exception
    // "Creating thread failed" when it cannot be started.
    Thread(const Func& body, bool joinOnDestroy);
    ~Thread() override;

    // The priority last granted in full (normal until then).
    int getPriority() const;
    // Asks the system for the priority; true when it was granted in full.
    // Raising needs privileges here: what the user may not have is cut to
    // the user's limits (platform/ThreadPriority.h), and getPriority stays
    // as it was.
    bool setPriority(int priority);

    // Sleeps the calling thread.
    static void sleep(int milliseconds);

private:
    struct State;

    State* m_state;
    pthread_t m_handle;
    bool m_joinOnDestroy;

    void start();
    static void* entry(void* state);
    static void run(State* state);

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
};

} // namespace lang

#endif
