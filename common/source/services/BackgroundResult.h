// The hand-off of one background job's answer to the main thread. The job
// and the host share the record (std::shared_ptr, whose count is atomic), so
// the host can be destroyed while a job still runs: the job then writes into
// a record nobody reads, never into freed memory. The job writes the fields
// and publishes them with one release store; the host's acquire load makes
// them visible before it reads them.
#ifndef COMMON_SERVICES_BACKGROUNDRESULT_H
#define COMMON_SERVICES_BACKGROUNDRESULT_H

#include <lang/String.h>

#include <atomic>
#include <mutex>

class BackgroundResult
{
public:
    // Job side: fill the fields, then publish.
    lang::String first;
    lang::String second;
    int number = 0;
    bool flag = false;

    void publish() { m_ready.store(true, std::memory_order_release); }

    // Host side: true once, for each publish; the fields are then complete.
    bool take()
    {
        if (!m_ready.load(std::memory_order_acquire))
            return false;
        m_ready.store(false, std::memory_order_relaxed);
        return true;
    }

private:
    std::atomic<bool> m_ready{false};
};

// The hand-off of the update check's yes-or-no answer. One record serves the
// checks one after the other: an answer replaces one not yet taken, and a
// check without an answer withdraws it. A later check can answer while the
// host takes an earlier answer, so both sides go through the lock, and the
// answer is copied out under it.
class UpdateCheckResult
{
public:
    // Job side (and the host's, when the updater cannot start).
    void answer(bool available)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_available = available;
        m_ready = true;
    }
    void withdraw()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_available = false;
        m_ready = false;
    }

    // Host side: true once for each answer not yet taken, the answer in available.
    bool take(bool& available)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_ready)
            return false;
        m_ready = false;
        available = m_available;
        return true;
    }

private:
    std::mutex m_lock;
    bool m_ready = false;
    bool m_available = false;
};

#endif
