// A program started by this one: a bounded wait for its end and its exit
// status. Tests put a fake in its place.
#ifndef PLATFORM_PROCESS_H
#define PLATFORM_PROCESS_H

namespace platform
{

class Process
{
public:
    // A child still running is left to run; it is reaped when it ends.
    virtual ~Process();

    // Waits at most timeoutMs milliseconds (0 only looks); true once the
    // process has ended.
    virtual bool waitForExit(int timeoutMs) = 0;
    // The exit status of an ended process: its exit code, or 128 plus the
    // signal number when a signal ended it. False while it still runs.
    virtual bool exitCode(int& code) const = 0;
    virtual int id() const = 0;

protected:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
};

} // namespace platform

#endif
