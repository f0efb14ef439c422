// Holds a lang::Mutex for the rest of a scope, also when an exception passes.
#ifndef AUDIO_MUTEXLOCK_H
#define AUDIO_MUTEXLOCK_H

#include <lang/Mutex.h>

namespace audio
{

class MutexLock
{
public:
    explicit MutexLock(lang::Mutex& mutex) : m_mutex(mutex) { m_mutex.lock(); }
    ~MutexLock() { m_mutex.unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    lang::Mutex& m_mutex;
};

} // namespace audio

#endif
