// A TCP stream socket on POSIX with a bounded connect.
#include <platform/TcpSocket.h>

#include <platform/MonotonicClock.h>

#include "SocketStart.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform
{

namespace
{

// A negative time becomes zero, which these socket options take as no time-out. For example, 2500
// ms becomes 2 s and 500000 µs.
timeval toTimeval(int ms)
{
    if (ms < 0)
    {
        ms = 0;
    }
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = static_cast<suseconds_t>(ms % 1000) * 1000;
    return tv;
}

} // namespace

// POSIX sockets need no start, so every caller gets 0.
int startSockets()
{
    return 0;
}

int TcpSocket::connect(const SocketAddress& address, int timeoutMs)
{
    // Any socket held is closed first, so after a failed connect the object holds none. The result
    // is 0 or an errno value.
    close();
    // Non-blocking, so connect returns at once with EINPROGRESS and the wait below sets the limit.
    // Close-on-exec keeps the socket out of programs this one starts.
    int fd = socket(address.family, address.socketType | SOCK_CLOEXEC | SOCK_NONBLOCK, address.protocol);
    if (fd < 0)
    {
        return errno;
    }
    int error = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0)
    {
        error = errno;
    }
    if (error == EINPROGRESS || error == EINTR)
    {
        // Wait for the handshake ourselves: the system would keep trying
        // for minutes before it gave up on a silent address.
        MonotonicClock& clock = MonotonicClock::instance();
        // A negative time-out counts as zero, so the loop gives ETIMEDOUT at once. Each pass polls
        // only for the time left, so a poll cut short by a signal does not stretch the wait.
        const std::int64_t deadline = clock.millis() + (timeoutMs < 0 ? 0 : timeoutMs);
        // This stays the result if the deadline passes before poll reports the socket writable.
        error = ETIMEDOUT;
        for (;;)
        {
            std::int64_t left = deadline - clock.millis();
            if (left <= 0)
            {
                break;
            }
            pollfd p{fd, POLLOUT, 0};
            int r = poll(&p, 1, static_cast<int>(left));
            if (r < 0 && errno == EINTR)
            {
                continue;
            }
            if (r < 0)
            {
                error = errno;
                break;
            }
            if (r > 0)
            {
                int soError = 0;
                socklen_t length = sizeof soError;
                // Writable means the handshake has ended. SO_ERROR tells whether it succeeded (0)
                // or why it failed, for example ECONNREFUSED.
                error = getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) != 0 ? errno : soError;
                break;
            }
        }
    }
    if (error != 0)
    {
        ::close(fd);
        return error;
    }
    int flags = fcntl(fd, F_GETFL);
    // Back to blocking, so send and receive wait, bounded only by setTimeouts.
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    {
        error = errno;
        ::close(fd);
        return error;
    }
    // The descriptor is kept only after every step has succeeded.
    m_fd = fd;
    return 0;
}

int TcpSocket::setTimeouts(int receiveMs, int sendMs)
{
    if (m_fd < 0)
    {
        return EBADF;
    }
    timeval receive = toTimeval(receiveMs);
    timeval send = toTimeval(sendMs);
    if (setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive) != 0 ||
        setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send) != 0)
    {
        return errno;
    }
    return 0;
}

long TcpSocket::send(const void* data, std::size_t n, int& error)
{
    if (m_fd < 0)
    {
        error = EBADF;
        return -1;
    }
    for (;;)
    {
        // MSG_NOSIGNAL makes a peer that has closed give EPIPE here instead of a SIGPIPE that
        // would end the process. An interrupted call is retried.
        ssize_t r = ::send(m_fd, data, n, MSG_NOSIGNAL);
        if (r >= 0)
        {
            error = 0;
            return static_cast<long>(r);
        }
        if (errno != EINTR)
        {
            error = errno;
            return -1;
        }
    }
}

long TcpSocket::receive(void* data, std::size_t n, int& error)
{
    if (m_fd < 0)
    {
        error = EBADF;
        return -1;
    }
    for (;;)
    {
        // A return of 0 means the peer closed the connection in order.
        ssize_t r = ::recv(m_fd, data, n, 0);
        if (r >= 0)
        {
            error = 0;
            return static_cast<long>(r);
        }
        if (errno != EINTR)
        {
            error = errno;
            return -1;
        }
    }
}

void TcpSocket::close()
{
    if (m_fd >= 0)
    {
        ::close(m_fd);
        // -1 marks that no socket is held, so a second close does nothing.
        m_fd = -1;
    }
}

} // namespace platform
