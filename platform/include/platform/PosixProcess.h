// A child process started with posix_spawn, waited for through a process
// file descriptor (or by polling where there is none) and always reaped.
#ifndef PLATFORM_POSIXPROCESS_H
#define PLATFORM_POSIXPROCESS_H

#include <platform/Process.h>

#include <sys/types.h>

namespace platform
{

class PosixProcess : public Process
{
public:
    explicit PosixProcess(pid_t pid);
    ~PosixProcess() override;

    bool waitForExit(int timeoutMs) override;
    bool exitCode(int& code) const override;
    int id() const override;

    // Reaps a child nobody waits for once it ends, so it never lingers as
    // a zombie.
    static void reapLater(pid_t pid);

private:
    bool collect();

    pid_t m_pid;
    int m_pidfd = -1;
    bool m_ended = false;
    int m_code = 0;
};

} // namespace platform

#endif
