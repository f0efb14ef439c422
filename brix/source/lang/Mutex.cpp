// lang::Mutex: a plain pthread mutex plus an owner and a depth, so that the
// owner can take it again and a thread that does not hold it cannot release it.
#include <lang/Mutex.h>
#include <lang/OutOfMemoryException.h>

#include <atomic>
#include <pthread.h>

namespace lang
{

class Mutex::MutexImpl : public Object
{
public:
    MutexImpl() : m_owner(0), m_depth(0)
    {
        if (pthread_mutex_init(&m_mutex, nullptr) != 0)
            throwOutOfMemory();
    }

    ~MutexImpl() override { pthread_mutex_destroy(&m_mutex); }

    bool lock()
    {
        if (heldByCaller())
        {
            ++m_depth;
            return true;
        }
        if (pthread_mutex_lock(&m_mutex) != 0)
            return false;
        take();
        return true;
    }

    bool tryLock()
    {
        if (heldByCaller())
        {
            ++m_depth;
            return true;
        }
        if (pthread_mutex_trylock(&m_mutex) != 0)
            return false;
        take();
        return true;
    }

    bool unlock()
    {
        if (!heldByCaller())
            return false;
        if (--m_depth == 0)
        {
            m_owner.store(0, std::memory_order_relaxed);
            pthread_mutex_unlock(&m_mutex);
        }
        return true;
    }

private:
    pthread_mutex_t m_mutex;
    // Only the owner ever stores its own id here, so any thread reading its own
    // id knows it holds the mutex; the depth is touched by the owner only.
    std::atomic<pthread_t> m_owner;
    int m_depth;

    bool heldByCaller() const
    {
        pthread_t owner = m_owner.load(std::memory_order_relaxed);
        return owner != 0 && pthread_equal(owner, pthread_self());
    }

    void take()
    {
        m_owner.store(pthread_self(), std::memory_order_relaxed);
        m_depth = 1;
    }
};

Mutex::Mutex() : m_impl(new MutexImpl)
{
}

Mutex::~Mutex()
{
}

Mutex::Mutex(const Mutex& other) : m_impl(other.m_impl)
{
}

Mutex& Mutex::operator=(const Mutex& other)
{
    m_impl = other.m_impl;
    return *this;
}

bool Mutex::lock()
{
    return m_impl->lock();
}

bool Mutex::tryLock()
{
    return m_impl->tryLock();
}

bool Mutex::unlock()
{
    return m_impl->unlock();
}

} // namespace lang
