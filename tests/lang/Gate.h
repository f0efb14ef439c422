// Test helper of the thread tests: a one-shot signal between threads, with a
// bounded wait so that a broken thread never hangs the test.
#ifndef TESTS_LANG_GATE_H
#define TESTS_LANG_GATE_H

#include <chrono>
#include <condition_variable>
#include <mutex>

class Gate
{
public:
    void open()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_open = true;
        m_signal.notify_all();
    }

    bool wait(int milliseconds = 10000)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_signal.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return m_open; });
    }

    bool isOpen()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_open;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_signal;
    bool m_open = false;
};

#endif
