// A TCP stream socket on Winsock 2.2 with a bounded connect. Winsock is
// started once for the process and left running to its end.
#include <platform/TcpSocket.h>

#include <platform/MonotonicClock.h>

#include "SocketStart.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform
{

// Winsock stays started to the process's end.
int startSockets()
{
    static int result = -1;
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       WSADATA data;
                       result = WSAStartup(MAKEWORD(2, 2), &data);
                   });
    return result;
}

namespace
{

// The Winsock codes the interface names by their errno; others pass as they
// are (they lie above 10000, clear of every errno).
int errnoFor(int code)
{
    switch (code)
    {
    case WSAEMFILE:
        return EMFILE;
    case WSAENOBUFS:
        return ENOBUFS;
    case WSAEAFNOSUPPORT:
        return EAFNOSUPPORT;
    case WSAEPROTONOSUPPORT:
        return EPROTONOSUPPORT;
    case WSAETIMEDOUT:
        return ETIMEDOUT;
    case WSAECONNREFUSED:
        return ECONNREFUSED;
    case WSAEINTR:
        return EINTR;
    default:
        return code;
    }
}

int lastError()
{
    return errnoFor(WSAGetLastError());
}

SOCKET handleOf(int fd)
{
    return static_cast<SOCKET>(static_cast<unsigned int>(fd));
}

bool setBlocking(SOCKET s, bool blocking)
{
    u_long nonBlocking = blocking ? 0 : 1;
    return ioctlsocket(s, FIONBIO, &nonBlocking) == 0;
}

// Waits for a connect in progress to end, at most until the deadline: 0 when
// it connected, else the error (ETIMEDOUT when the time ran out).
int finishConnect(SOCKET s, int timeoutMs)
{
    MonotonicClock& clock = MonotonicClock::instance();
    const std::int64_t deadline = clock.millis() + (timeoutMs < 0 ? 0 : timeoutMs);
    for (;;)
    {
        const std::int64_t left = deadline - clock.millis();
        if (left <= 0)
            return ETIMEDOUT;
        fd_set writable;
        fd_set failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        FD_SET(s, &failed);
        timeval wait{};
        wait.tv_sec = static_cast<long>(left / 1000);
        wait.tv_usec = static_cast<long>(left % 1000) * 1000;
        const int r = select(0, nullptr, &writable, &failed, &wait);
        if (r == SOCKET_ERROR)
            return lastError();
        if (r == 0)
            continue;
        // A refused or failed handshake shows in the exception set.
        int soError = 0;
        int length = sizeof soError;
        if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &length) != 0)
            return lastError();
        if (FD_ISSET(s, &failed) && soError == 0)
            return ECONNREFUSED;
        return errnoFor(soError);
    }
}

} // namespace

int TcpSocket::connect(const SocketAddress& address, int timeoutMs)
{
    close();
    if (int started = startSockets())
        return errnoFor(started);
    // Not inherited: a program this one starts must not keep the connection.
    SOCKET s = WSASocketW(address.family, address.socketType, address.protocol, nullptr, 0,
                          WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET)
        return lastError();
    int error = 0;
    if (!setBlocking(s, false))
        error = lastError();
    else if (::connect(s, reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0)
    {
        error = WSAGetLastError();
        // Wait for the handshake ourselves: the system would keep trying for
        // many seconds before it gave up on a silent address.
        error = error == WSAEWOULDBLOCK ? finishConnect(s, timeoutMs) : errnoFor(error);
    }
    if (error == 0 && !setBlocking(s, true))
        error = lastError();
    if (error != 0)
    {
        closesocket(s);
        return error;
    }
    m_fd = static_cast<int>(s);
    return 0;
}

int TcpSocket::setTimeouts(int receiveMs, int sendMs)
{
    if (m_fd < 0)
        return EBADF;
    const DWORD receive = receiveMs < 0 ? 0 : static_cast<DWORD>(receiveMs);
    const DWORD send = sendMs < 0 ? 0 : static_cast<DWORD>(sendMs);
    if (setsockopt(handleOf(m_fd), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&receive), sizeof receive) !=
            0 ||
        setsockopt(handleOf(m_fd), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&send), sizeof send) != 0)
        return lastError();
    return 0;
}

long TcpSocket::send(const void* data, std::size_t n, int& error)
{
    if (m_fd < 0)
    {
        error = EBADF;
        return -1;
    }
    const int chunk = n > 0x7fffffff ? 0x7fffffff : static_cast<int>(n);
    const int r = ::send(handleOf(m_fd), static_cast<const char*>(data), chunk, 0);
    if (r == SOCKET_ERROR)
    {
        // The system's own code, as a person on Windows looks it up (a peer
        // gone: WSAECONNRESET; the time-out: WSAETIMEDOUT).
        error = WSAGetLastError();
        return -1;
    }
    error = 0;
    return r;
}

long TcpSocket::receive(void* data, std::size_t n, int& error)
{
    if (m_fd < 0)
    {
        error = EBADF;
        return -1;
    }
    const int chunk = n > 0x7fffffff ? 0x7fffffff : static_cast<int>(n);
    const int r = ::recv(handleOf(m_fd), static_cast<char*>(data), chunk, 0);
    if (r == SOCKET_ERROR)
    {
        error = WSAGetLastError();
        return -1;
    }
    error = 0;
    return r;
}

void TcpSocket::close()
{
    if (m_fd >= 0)
    {
        closesocket(handleOf(m_fd));
        m_fd = -1;
    }
}

} // namespace platform
