// A one-connection server on 127.0.0.1 for the network tests: it accepts
// one client on a thread of its own and runs the test's handler on it.
#ifndef TESTS_NET_LOCALSERVER_H
#define TESTS_NET_LOCALSERVER_H

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <functional>
#include <string>
#include <thread>

namespace nettest
{

// The tests hold a socket as an int, as POSIX does; a Winsock handle is a
// small number too, and the calls take it back as what it is.
#ifdef _WIN32
inline SOCKET handle(int fd)
{
    return static_cast<SOCKET>(fd);
}

// Winsock is started once, before the test's first socket.
inline int openTcpSocket()
{
    static WSADATA data;
    static const int started = WSAStartup(MAKEWORD(2, 2), &data);
    (void)started;
    return static_cast<int>(socket(AF_INET, SOCK_STREAM, 0));
}

inline void closeSocket(int fd)
{
    closesocket(handle(fd));
}

// Winsock raises no signal for a gone peer.
const int SEND_FLAGS = 0;

// The socket error codes the system itself gives, which the failures name.
const int TIMED_OUT = WSAETIMEDOUT;
const int CONNECTION_RESET = WSAECONNRESET;
// A send to a peer that has gone: reset, or aborted once the reset was seen.
const int PEER_GONE[] = {WSAECONNRESET, WSAECONNABORTED};

inline bool waitReadable(int fd, int timeoutMs)
{
    WSAPOLLFD p{handle(fd), POLLIN, 0};
    return WSAPoll(&p, 1, timeoutMs) > 0;
}
#else
inline int handle(int fd)
{
    return fd;
}

inline int openTcpSocket()
{
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

inline void closeSocket(int fd)
{
    close(fd);
}

const int SEND_FLAGS = MSG_NOSIGNAL;

const int TIMED_OUT = EAGAIN;
const int CONNECTION_RESET = ECONNRESET;
const int PEER_GONE[] = {EPIPE, ECONNRESET};

// Waits at most timeoutMs for fd to become readable.
inline bool waitReadable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0;
}
#endif

// The bytes of a request up to and including its blank line; whatever came
// by then when the client stops sending or 5 s pass.
inline std::string readRequest(int fd)
{
    std::string request;
    char byte;
    while (request.size() < 4 || request.compare(request.size() - 4, 4, "\r\n\r\n") != 0)
    {
        if (!waitReadable(fd, 5000) || recv(handle(fd), &byte, 1, 0) != 1)
            break;
        request += byte;
    }
    return request;
}

inline void sendAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size())
    {
        auto n = send(handle(fd), data.data() + done, static_cast<int>(data.size() - done), SEND_FLAGS);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

// Blocks until the client closes its end (or 5 s pass), so that a server
// that says nothing stays silent rather than closing.
inline void waitForClientToClose(int fd)
{
    char buffer[256];
    while (waitReadable(fd, 5000) && recv(handle(fd), buffer, sizeof buffer, 0) > 0)
    {
    }
}

class LocalServer
{
public:
    // handler gets the accepted connection; it is closed afterwards.
    explicit LocalServer(std::function<void(int)> handler, int backlog = 4) : m_handler(std::move(handler))
    {
        m_listener = openTcpSocket();
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(handle(m_listener), reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(handle(m_listener), backlog);
        socklen_t length = sizeof a;
        getsockname(handle(m_listener), reinterpret_cast<sockaddr*>(&a), &length);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread(
            [this]
            {
                if (!waitReadable(m_listener, 10000))
                    return;
                int client = static_cast<int>(accept(handle(m_listener), nullptr, nullptr));
                if (client < 0)
                    return;
                m_handler(client);
                closeSocket(client);
            });
    }
    ~LocalServer()
    {
        m_thread.join();
        closeSocket(m_listener);
    }

    int port() const { return m_port; }

    // "http://127.0.0.1/<path>" style address naming this server's host.
    std::string url(const std::string& path) const { return "http://127.0.0.1" + path; }

private:
    std::function<void(int)> m_handler;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

} // namespace nettest

#endif
