// The hand-off of one background job's answer to the main thread. The job
// and the host share the record (std::shared_ptr, whose count is atomic), so
// the host can be destroyed while a job still runs: the job then writes into
// a record nobody reads, never into freed memory. The job writes the fields
// and publishes them with one release store; the host's acquire load makes
// them visible before it reads them.
#ifndef COMMON_BACKGROUNDRESULT_H
#define COMMON_BACKGROUNDRESULT_H

#include <lang/String.h>

#include <atomic>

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

#endif
