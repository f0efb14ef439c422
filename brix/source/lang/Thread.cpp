// Threads on pthreads. The running thread owns its clone of the body; the
// state record it shares with the lang::Thread object lives until both are done
// with it, so the object may go away while the body still runs.
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Thread.h>
#include <lang/ThreadInterruptedException.h>
#include <lang/debugPrint.h>

#include <platform/ThreadPriority.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <mutex>
#include <sched.h>

namespace lang
{

struct Thread::State
{
    std::mutex lock;
    std::condition_variable startedSignal;
    FuncBase* body = nullptr;
    std::uint64_t id = 0;
    bool started = false;
    bool finished = false;
    int priority = PRIORITY_NORMAL;
    int owners = 2; // the lang::Thread object and the running thread

    // Deletes the record when the other owner is done with it as well.
    void release()
    {
        bool last;
        {
            std::lock_guard<std::mutex> guard(lock);
            last = --owners == 0;
        }
        if (last)
            delete this;
    }
};

namespace
{

void logBodyException(const char* message)
{
    debugPrint("Thread body ended with exception: %s\n", message);
}

void logThrowable(const Throwable& e)
{
    try
    {
        logBodyException(e.getMessage().toString().c_str());
    }
    catch (...)
    {
        // The message itself is malformed: still say that the body failed.
        logBodyException(e.getMessage().formatText().c_str());
    }
}

} // namespace

Thread::Thread(const Func& body, bool joinOnDestroy) : m_state(nullptr), m_handle(), m_joinOnDestroy(joinOnDestroy)
{
    m_state = new State;
    try
    {
        m_state->body = body.get() ? body.get()->clone() : nullptr;
    }
    catch (...)
    {
        delete m_state;
        throw;
    }
    start();
}

void Thread::start()
{
    if (pthread_create(&m_handle, nullptr, &Thread::entry, m_state) != 0)
    {
        delete m_state->body;
        delete m_state;
        m_state = nullptr;
        throwException(Throwable(Format("Creating thread failed")));
    }
    // Wait until the thread has recorded its id, so that setPriority can reach it.
    std::unique_lock<std::mutex> guard(m_state->lock);
    m_state->startedSignal.wait(guard, [this] { return m_state->started; });
}

Thread::~Thread()
{
    if (!m_state)
        return;
    // A body that drops the last reference to its own thread cannot wait for itself.
    if (m_joinOnDestroy && !pthread_equal(pthread_self(), m_handle))
        pthread_join(m_handle, nullptr);
    else
        pthread_detach(m_handle);
    m_state->release();
}

void* Thread::entry(void* state)
{
    State* s = static_cast<State*>(state);
    {
        std::lock_guard<std::mutex> guard(s->lock);
        s->id = platform::currentThreadId();
        s->started = true;
    }
    s->startedSignal.notify_all();
    run(s);
    return nullptr;
}

void Thread::run(State* state)
{
    // Runs also when the thread is cancelled or exits from inside the body.
    struct Finish
    {
        State* state;
        ~Finish()
        {
            delete state->body;
            state->body = nullptr;
            {
                std::lock_guard<std::mutex> guard(state->lock);
                state->finished = true;
            }
            state->release();
        }
    } finish{state};

    try
    {
        if (state->body)
            state->body->call();
    }
    catch (const ThreadInterruptedException&)
    {
        // An interruption is a requested end, not a failure.
    }
    catch (const Throwable& e)
    {
        logThrowable(e);
    }
    catch (abi::__forced_unwind&)
    {
        throw;
    }
    catch (const std::exception& e)
    {
        logBodyException(e.what());
    }
    catch (...)
    {
        logBodyException("unknown exception");
    }
}

int Thread::getPriority() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->priority;
}

bool Thread::setPriority(int priority)
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    if (m_state->finished)
    {
        m_state->priority = priority;
        return true;
    }
    // Under the lock the thread cannot finish, so its id cannot be reused meanwhile.
    if (platform::setThreadPriority(m_state->id, priority) != platform::PriorityGrant::FULL)
        return false;
    m_state->priority = priority;
    return true;
}

void Thread::sleep(int milliseconds)
{
    if (milliseconds <= 0)
    {
        sched_yield();
        return;
    }
    timespec remaining;
    remaining.tv_sec = milliseconds / 1000;
    remaining.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}

} // namespace lang
