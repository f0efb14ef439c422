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

PosixProcess::PosixProcess(pid_t pid) : pid_(pid)
{
#ifdef SYS_pidfd_open
    // The descriptor becomes readable when the child ends, which lets the
    // wait sleep in poll instead of looking again and again.
    long fd = syscall(SYS_pidfd_open, pid, 0);
    pidfd_ = fd < 0 ? -1 : static_cast<int>(fd);
#endif
}

PosixProcess::~PosixProcess()
{
    if (!ended_ && !collect())
    {
        reapLater(pid_);
    }
    if (pidfd_ >= 0)
    {
        close(pidfd_);
    }
}

bool PosixProcess::collect()
{
    if (ended_)
    {
        return true;
    }
    int status = 0;
    pid_t r;
    do
    {
        r = waitpid(pid_, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0)
    {
        return false;
    }
    ended_ = true;
    if (r < 0)
    {
        // Someone else reaped it; its status is lost.
        code_ = -1;
    }
    else if (WIFEXITED(status))
    {
        code_ = WEXITSTATUS(status);
    }
    else if (WIFSIGNALED(status))
    {
        code_ = 128 + WTERMSIG(status);
    }
    else
    {
        code_ = -1;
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
        if (pidfd_ >= 0)
        {
            pollfd p{pidfd_, POLLIN, 0};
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
    if (!ended_)
    {
        return false;
    }
    code = code_;
    return true;
}

int PosixProcess::id() const
{
    return static_cast<int>(pid_);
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
