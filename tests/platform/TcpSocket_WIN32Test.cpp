// TCP over Winsock: a connection to a listener on the loopback address
// carries bytes both ways, a closed port is refused with ECONNREFUSED, a
// silent peer makes the receive time out with the system's WSAETIMEDOUT, and
// a peer that closed reads as the end.
#include <gtest/gtest.h>

#include <platform/TcpSocket.h>

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cerrno>
#include <cstring>

using namespace platform;

namespace
{

// A listening socket on 127.0.0.1 at a port the system picks.
class Listener
{
public:
    Listener()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        int length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_socket, 4);
    }
    ~Listener()
    {
        closesocket(m_socket);
        WSACleanup();
    }

    std::string port() const { return std::to_string(m_port); }

    // The next connection, taken by the test's own thread.
    SOCKET accept() { return ::accept(m_socket, nullptr, nullptr); }

    void close()
    {
        closesocket(m_socket);
        m_socket = INVALID_SOCKET;
    }

private:
    SOCKET m_socket = INVALID_SOCKET;
    unsigned short m_port = 0;
};

SocketAddress loopback(const std::string& port)
{
    std::vector<SocketAddress> addresses;
    EXPECT_EQ(0, TcpSocket::resolve("127.0.0.1", port, addresses));
    EXPECT_FALSE(addresses.empty());
    return addresses.empty() ? SocketAddress{} : addresses[0];
}

TEST(TcpSocketWindowsTest, BytesGoBothWaysAndAClosedPeerIsTheEnd)
{
    Listener listener;
    const SocketAddress address = loopback(listener.port());
    EXPECT_EQ("127.0.0.1:" + listener.port(), address.text());
    TcpSocket socket;
    ASSERT_EQ(0, socket.connect(address, 10000));
    ASSERT_TRUE(socket.isOpen());
    SOCKET peer = listener.accept();
    ASSERT_NE(INVALID_SOCKET, peer);

    int error = -1;
    EXPECT_EQ(4, socket.send("shot", 4, error));
    EXPECT_EQ(0, error);
    char got[16] = {};
    EXPECT_EQ(4, recv(peer, got, sizeof got, 0));
    EXPECT_EQ("shot", std::string(got, 4));

    ::send(peer, "block", 5, 0);
    char back[16] = {};
    EXPECT_EQ(5, socket.receive(back, sizeof back, error));
    EXPECT_EQ("block", std::string(back, 5));

    ASSERT_EQ(0, socket.setTimeouts(200, 200));
    EXPECT_EQ(-1, socket.receive(back, sizeof back, error)) << "nothing sent: the time-out passes";
    EXPECT_EQ(WSAETIMEDOUT, error);

    closesocket(peer);
    EXPECT_EQ(0, socket.receive(back, sizeof back, error));
    socket.close();
    EXPECT_FALSE(socket.isOpen());
    EXPECT_EQ(-1, socket.send("x", 1, error));
    EXPECT_EQ(EBADF, error);
}

TEST(TcpSocketWindowsTest, AClosedPortIsRefused)
{
    std::string port;
    {
        Listener gone;
        port = gone.port();
    }
    TcpSocket socket;
    EXPECT_EQ(ECONNREFUSED, socket.connect(loopback(port), 10000));
    EXPECT_FALSE(socket.isOpen());
}

TEST(TcpSocketWindowsTest, AnUnknownHostIsAResolverError)
{
    std::vector<SocketAddress> addresses;
    const int code = TcpSocket::resolve("no-such-host.invalid", "80", addresses);
    EXPECT_NE(0, code);
    EXPECT_TRUE(addresses.empty());
    EXPECT_FALSE(TcpSocket::resolveErrorText(code).empty());
}

} // namespace
