// A TCP stream socket on POSIX or Winsock: name resolution, a connect that
// gives up after a time-out, send and receive time-outs, sends that never
// raise SIGPIPE. Failures answer errno codes (getaddrinfo's for resolving);
// on Windows the Winsock codes that have no errno named below pass as they
// are, and sends and receives answer the Winsock code itself.
#ifndef PLATFORM_TCPSOCKET_H
#define PLATFORM_TCPSOCKET_H

#include <platform/SocketAddress.h>

#include <cstddef>
#include <string>
#include <vector>

namespace platform
{

class TcpSocket
{
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // The stream addresses of a host for a service (a port number as text),
    // of any family, in the resolver's order. 0, or getaddrinfo's code.
    static int resolve(const std::string& host, const std::string& service, std::vector<SocketAddress>& out);
    static std::string resolveErrorText(int code);

    // Makes a socket for the address's family and connects it, giving up
    // after timeoutMs milliseconds (ETIMEDOUT). A socket already open is
    // closed first. 0 or the errno code.
    int connect(const SocketAddress& address, int timeoutMs);
    // Time-outs of later receives and sends, in milliseconds; 0 or errno.
    int setTimeouts(int receiveMs, int sendMs);

    // One send of at most n bytes: the bytes sent, or -1 with the system's
    // code in error (errno: EPIPE or ECONNRESET when the peer has gone,
    // never the signal, EAGAIN when the send time-out passed; Winsock:
    // WSAECONNRESET or WSAECONNABORTED, WSAETIMEDOUT).
    long send(const void* data, std::size_t n, int& error);
    // One receive of at most n bytes: the bytes received (0 when the peer
    // closed the connection), or -1 with the system's code in error (errno:
    // EAGAIN when the receive time-out passed; Winsock: WSAETIMEDOUT).
    long receive(void* data, std::size_t n, int& error);

    void close();
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

private:
    // On Windows the socket's handle: the system keeps such handles within
    // 32 bits.
    int m_fd = -1;
};

} // namespace platform

#endif
