// The socket stream under the HTTP client: unconnected use, a connect that
// gives up, sends to a gone peer without a signal, sends that stall.
#include <gtest/gtest.h>

#include "LocalServer.h"
#include "support/Failures.h"

#include <net/InetStream.h>

#include <io/IOException.h>
#include <lang/Ptr.h>
#include <lang/debugPrint.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using test::failureOf;

class Inet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lang::setDebugSink([](void*, const char*) {}, nullptr);
    }
    void TearDown() override { lang::setDebugSink(nullptr, nullptr); }
};

TEST_F(Inet, UnconnectedSocketRefusesUse)
{
    net::InetStream stream;
    char buffer[4] = {};
    EXPECT_EQ("Trying to send to unconnected socket", failureOf([&] { stream.write("ab", 2); }));
    EXPECT_EQ("Trying to recv from unconnected socket", failureOf([&] { stream.read(buffer, 4); }));
    EXPECT_FALSE(stream.socket().isConnected());
}

TEST_F(Inet, ReadFillsTheBufferAcrossPiecesUntilClose)
{
    nettest::LocalServer server(
        [](int fd)
        {
            nettest::sendAll(fd, "abc");
            nettest::waitReadable(fd, 50);
            nettest::sendAll(fd, "defg");
        });
    net::InetStream stream;
    stream.connect("127.0.0.1", server.port(), 5000);
    EXPECT_TRUE(stream.socket().isConnected());
    char buffer[16] = {};
    EXPECT_EQ(5, stream.read(buffer, 5));
    EXPECT_EQ(2, stream.read(buffer + 5, 10));
    EXPECT_STREQ("abcdefg", buffer);
    EXPECT_EQ(0, stream.read(buffer, 10));
}

TEST_F(Inet, ConnectGivesUpAfterItsTimeOut)
{
    // A listener that never accepts drops handshakes once its queue is full,
    // as an unreachable host would.
    int listener = nettest::openTcpSocket();
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(nettest::handle(listener), reinterpret_cast<sockaddr*>(&a), sizeof a));
    ASSERT_EQ(0, listen(nettest::handle(listener), 0));
    socklen_t length = sizeof a;
    getsockname(nettest::handle(listener), reinterpret_cast<sockaddr*>(&a), &length);
    std::vector<lang::Ptr<net::InetStream>> queued;
    std::string failure;
    for (int attempt = 0; attempt < 16 && failure.empty(); ++attempt)
    {
        lang::Ptr<net::InetStream> s = new net::InetStream;
        failure = failureOf([&] { s->connect("127.0.0.1", ntohs(a.sin_port), 300); });
        if (failure.empty())
            queued.push_back(s);
    }
    EXPECT_EQ("Could not connect to host 127.0.0.1", failure);
    nettest::closeSocket(listener);
}

TEST_F(Inet, SendingToAGonePeerIsAnErrorNotASignal)
{
    // The reset waits until the client has seen its connection made: reset
    // at once, it can reach the client before the client's connect has
    // finished, and the connect then fails instead of the read.
    std::atomic<bool> connected{false};
    nettest::LocalServer server(
        [&](int fd)
        {
            for (int i = 0; i < 500 && !connected; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            linger reset{1, 0}; // close with a reset
            setsockopt(nettest::handle(fd), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&reset), sizeof reset);
        });
    net::InetStream stream;
    // Said as a failure, not an unknown exception, should the connect itself fail.
    ASSERT_EQ("", failureOf([&] { stream.connect("127.0.0.1", server.port(), 5000); }));
    connected = true;
    char byte;
    EXPECT_EQ("Receive failed, error: " + std::to_string(nettest::CONNECTION_RESET),
              failureOf([&] { stream.read(&byte, 1); }));
    // SIGPIPE would end the test program here instead.
    std::string failure = failureOf(
        [&]
        {
            std::vector<char> block(4096, 'x');
            for (int i = 0; i < 100; ++i)
                stream.write(block.data(), static_cast<int>(block.size()));
        });
    EXPECT_TRUE(failure == "Send failed, error: " + std::to_string(nettest::PEER_GONE[0]) ||
                failure == "Send failed, error: " + std::to_string(nettest::PEER_GONE[1]))
        << failure;
}

TEST_F(Inet, StalledSendIsAnError)
{
    // The peer takes nothing: once the buffers are full the send times out
    // instead of returning with part of the data unsent.
    std::atomic<bool> done{false};
    nettest::LocalServer server(
        [&](int)
        {
            for (int i = 0; i < 1000 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
    net::InetStream stream;
    stream.connect("127.0.0.1", server.port(), 300);
    std::vector<char> block(64 * 1024 * 1024, 'x');
    EXPECT_EQ("Send failed, error: " + std::to_string(nettest::TIMED_OUT),
              failureOf([&] { stream.write(block.data(), static_cast<int>(block.size())); }));
    done = true;
}

} // namespace
