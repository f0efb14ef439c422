// TCP sockets against listeners on the loopback address only: exchange,
// refusal, the connect time-out, the receive time-out and a gone peer.
#include <gtest/gtest.h>

#include <platform/MonotonicClock.h>
#include <platform/TcpSocket.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

using namespace platform;

namespace
{

// A socket on 127.0.0.1 with a port of the system's choosing; listening
// unless told otherwise.
struct LocalListener
{
    explicit LocalListener(int backlog, bool listening = true)
    {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        EXPECT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a));
        if (listening)
        {
            EXPECT_EQ(0, listen(fd, backlog));
        }
        socklen_t length = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
        port = ntohs(a.sin_port);
    }
    ~LocalListener() { close(fd); }

    int fd = -1;
    int port = 0;
};

SocketAddress loopback(int port)
{
    std::vector<SocketAddress> addresses;
    EXPECT_EQ(0, TcpSocket::resolve("127.0.0.1", std::to_string(port), addresses));
    EXPECT_EQ(1u, addresses.size());
    return addresses.empty() ? SocketAddress{} : addresses[0];
}

std::int64_t nowMs()
{
    return MonotonicClock::instance().millis();
}

} // namespace

TEST(TcpSocket, ResolvesNumericAddressesAndReportsFailures)
{
    std::vector<SocketAddress> addresses;
    ASSERT_EQ(0, TcpSocket::resolve("127.0.0.1", "80", addresses));
    ASSERT_EQ(1u, addresses.size());
    EXPECT_EQ(AF_INET, addresses[0].family);
    EXPECT_EQ(SOCK_STREAM, addresses[0].socketType);
    EXPECT_EQ("127.0.0.1:80", addresses[0].text());

    // No name server is asked: the host is numeric and the service unknown.
    int code = TcpSocket::resolve("127.0.0.1", "no-such-service", addresses);
    EXPECT_NE(0, code);
    EXPECT_TRUE(addresses.empty());
    EXPECT_FALSE(TcpSocket::resolveErrorText(code).empty());
}

TEST(TcpSocket, ConnectsToALocalListenerAndExchangesBytes)
{
    LocalListener server(4);
    TcpSocket client;
    ASSERT_EQ(0, client.connect(loopback(server.port), 5000));
    ASSERT_TRUE(client.isOpen());
    int peer = accept(server.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    int error = -1;
    EXPECT_EQ(5, client.send("hello", 5, error));
    EXPECT_EQ(0, error);
    char buffer[16] = {};
    ASSERT_EQ(5, recv(peer, buffer, sizeof buffer, 0));
    EXPECT_EQ(std::string("hello"), std::string(buffer, 5));

    ASSERT_EQ(5, send(peer, "world", 5, 0));
    close(peer);
    std::string received;
    for (;;)
    {
        long n = client.receive(buffer, sizeof buffer, error);
        ASSERT_GE(n, 0) << std::strerror(error);
        if (n == 0)
        {
            break; // the peer closed
        }
        received.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ("world", received);
}

TEST(TcpSocket, APortNobodyListensOnRefuses)
{
    LocalListener bound(0, false); // holds the port so nothing else takes it
    TcpSocket client;
    EXPECT_EQ(ECONNREFUSED, client.connect(loopback(bound.port), 5000));
    EXPECT_FALSE(client.isOpen());
}

TEST(TcpSocket, ConnectGivesUpAfterItsTimeOut)
{
    // A listener that never accepts drops new handshakes once its queue is
    // full, which makes a connect hang as to an unreachable host.
    LocalListener server(0);
    std::vector<TcpSocket> queued;
    int result = 0;
    std::int64_t took = 0;
    for (int attempt = 0; attempt < 16 && result != ETIMEDOUT; ++attempt)
    {
        TcpSocket s;
        std::int64_t start = nowMs();
        result = s.connect(loopback(server.port), 300);
        took = nowMs() - start;
        if (result == 0)
        {
            queued.push_back(std::move(s));
        }
    }
    ASSERT_EQ(ETIMEDOUT, result);
    EXPECT_GE(took, 290);
    EXPECT_LT(took, 3000);
}

TEST(TcpSocket, ReceiveFromASilentPeerTimesOut)
{
    LocalListener server(4);
    TcpSocket client;
    ASSERT_EQ(0, client.connect(loopback(server.port), 5000));
    int peer = accept(server.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    ASSERT_EQ(0, client.setTimeouts(150, 150));
    char buffer[4];
    int error = 0;
    std::int64_t start = nowMs();
    EXPECT_EQ(-1, client.receive(buffer, sizeof buffer, error));
    std::int64_t took = nowMs() - start;
    EXPECT_TRUE(error == EAGAIN || error == EWOULDBLOCK) << std::strerror(error);
    EXPECT_GE(took, 140);
    EXPECT_LT(took, 3000);
    close(peer);
}

TEST(TcpSocket, SendingToAGonePeerIsAnErrorNotASignal)
{
    LocalListener server(4);
    TcpSocket client;
    ASSERT_EQ(0, client.connect(loopback(server.port), 5000));
    int peer = accept(server.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    close(peer);
    // The first sends may still be taken; then the peer's reset makes send
    // fail. SIGPIPE would end this test program instead.
    std::vector<char> block(4096, 'x');
    int error = 0;
    long n = 0;
    for (int i = 0; i < 100 && n >= 0; ++i)
    {
        n = client.send(block.data(), block.size(), error);
        MonotonicClock::instance().sleepMillis(1);
    }
    EXPECT_EQ(-1, n);
    EXPECT_TRUE(error == EPIPE || error == ECONNRESET) << std::strerror(error);
}

TEST(TcpSocket, UnopenedSocketAnswersBadDescriptor)
{
    TcpSocket s;
    int error = 0;
    char c = 0;
    EXPECT_EQ(-1, s.send(&c, 1, error));
    EXPECT_EQ(EBADF, error);
    EXPECT_EQ(-1, s.receive(&c, 1, error));
    EXPECT_EQ(EBADF, error);
    EXPECT_EQ(EBADF, s.setTimeouts(10, 10));
}
