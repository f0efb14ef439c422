// A process launcher that records what is started and opened instead of
// starting anything, handing back processes that behave as scripted;
// installed as the platform's launcher for its lifetime. Its records may be
// read while other threads start processes.
#ifndef TESTS_SUPPORT_RECORDINGLAUNCHER_H
#define TESTS_SUPPORT_RECORDINGLAUNCHER_H

#include <platform/ProcessLauncher.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test
{

// How a started process behaves: ends with a code, or never ends.
struct ScriptedProcess
{
    bool ends = true;
    int exitCode = 0;
    // When set, waiting for the end lasts until the test sets it. It is read
    // without ordering, so that it orders nothing else between the threads.
    const std::atomic<bool>* gate = nullptr;
};

class FakeProcess : public platform::Process
{
public:
    explicit FakeProcess(const ScriptedProcess& script) : m_script(script) {}
    bool waitForExit(int) override
    {
        while (m_script.gate && !m_script.gate->load(std::memory_order_relaxed))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_script.ends;
    }
    bool exitCode(int& code) const override
    {
        if (!m_script.ends)
            return false;
        code = m_script.exitCode;
        return true;
    }
    int id() const override { return 4242; }

private:
    ScriptedProcess m_script;
};

class RecordingLauncher : public platform::ProcessLauncher
{
public:
    // With starts false, every start fails.
    bool starts = true;
    ScriptedProcess process;

    RecordingLauncher() { m_previous = platform::ProcessLauncher::install(this); }
    ~RecordingLauncher() override { platform::ProcessLauncher::install(m_previous); }

    std::unique_ptr<platform::Process> start(const std::string& program, const std::vector<std::string>& arguments,
                                             int* error) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::string line = program;
        for (const std::string& argument : arguments)
            line += " [" + argument + "]";
        m_started.push_back(line);
        if (!starts)
        {
            if (error)
                *error = 2;
            return nullptr;
        }
        return std::unique_ptr<platform::Process>(new FakeProcess(process));
    }
    bool openDocument(const std::string& name) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_opened.push_back(name);
        return false;
    }

    std::vector<std::string> started()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_started;
    }
    std::vector<std::string> opened()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_opened;
    }

private:
    platform::ProcessLauncher* m_previous;
    std::mutex m_lock;
    std::vector<std::string> m_started;
    std::vector<std::string> m_opened;
};

} // namespace test

#endif
