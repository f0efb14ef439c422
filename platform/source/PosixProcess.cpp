// A child process started with posix_spawn, waited for with a bound and
// always reaped.
#include <platform/PosixProcess.h>

#include <platform/MonotonicClock.h>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace platform
{

PosixProcess::PosixProcess(pid_t pid) : m_pid(pid)
{
#ifdef SYS_pidfd_open
    // The descriptor becomes readable when the child ends, which lets the
    // wait sleep in poll instead of looking again and again.
    long fd = syscall(SYS_pidfd_open, pid, 0);
    m_pidfd = fd < 0 ? -1 : static_cast<int>(fd);
#endif
}

PosixProcess::~PosixProcess()
{
    if (!m_ended && !collect())
    {
        reapLater(m_pid);
    }
    if (m_pidfd >= 0)
    {
        close(m_pidfd);
    }
}

bool PosixProcess::collect()
{
    if (m_ended)
    {
        return true;
    }
    int status = 0;
    pid_t r;
    do
    {
        r = waitpid(m_pid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0)
    {
        return false;
    }
    m_ended = true;
    if (r < 0)
    {
        // Someone else reaped it; its status is lost.
        m_code = -1;
    }
    else if (WIFEXITED(status))
    {
        m_code = WEXITSTATUS(status);
    }
    else if (WIFSIGNALED(status))
    {
        m_code = 128 + WTERMSIG(status);
    }
    else
    {
        m_code = -1;
    }
    return true;
}

bool PosixProcess::waitForExit(int timeoutMs)
{
    MonotonicClock& clock = MonotonicClock::instance();
    const std::int64_t deadline = clock.millis() + std::max(timeoutMs, 0);
    for (;;)
    {
        if (collect())
        {
            return true;
        }
        std::int64_t left = deadline - clock.millis();
        if (left <= 0)
        {
            return false;
        }
        if (m_pidfd >= 0)
        {
            pollfd p{m_pidfd, POLLIN, 0};
            poll(&p, 1, static_cast<int>(left));
        }
        else
        {
            clock.sleepMillis(static_cast<int>(std::min<std::int64_t>(left, 5)));
        }
    }
}

bool PosixProcess::exitCode(int& code) const
{
    if (!m_ended)
    {
        return false;
    }
    code = m_code;
    return true;
}

int PosixProcess::id() const
{
    return static_cast<int>(m_pid);
}

void PosixProcess::reapLater(pid_t pid)
{
    std::thread(
        [pid]
        {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
            {
            }
        })
        .detach();
}

} // namespace platform
