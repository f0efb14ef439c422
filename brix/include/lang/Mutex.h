// Recursive lock: the owning thread may take it again (each acquisition needs
// its own unlock). Copies share one underlying mutex.
#ifndef LANG_MUTEX_H
#define LANG_MUTEX_H

#include <lang/Object.h>
#include <lang/Ptr.h>

namespace lang
{

class Mutex
{
public:
    class MutexImpl;

    Mutex();
    ~Mutex();
    Mutex(const Mutex& other);
    Mutex& operator=(const Mutex& other);

    // Waits without time limit; true when acquired.
    bool lock();
    // Returns at once: true when acquired (also when this thread holds it already).
    bool tryLock();
    // Gives back one acquisition; false when the calling thread does not hold it.
    bool unlock();

private:
    Ptr<MutexImpl> m_impl;
};

} // namespace lang

#endif
