// The HTTP client against a server thread on 127.0.0.1: the URL split, the
// request bytes, the header rules, the body bounds and every failure text.
#include <gtest/gtest.h>

#include "LocalServer.h"
#include "support/Failures.h"

#include <net/HttpFileInputStream.h>

#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <lang/debugPrint.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

using nettest::LocalServer;

namespace
{

// Passed as open's timeout in the silent-server test, in place of the 5000 default.
const int SHORT_TIMEOUT = 300;

using test::failureOf;

// Drains the stream into a byte array stream, so any read failure surfaces inside this call for
// failureOf to catch.
std::string body(net::HttpFileInputStream& stream)
{
    io::ByteArrayInputStream all(stream);
    return std::string(all.data(), static_cast<size_t>(all.size()));
}

// Failures log a line as they are made; keep the test output to the point.
class Http : public ::testing::Test
{
protected:
    // Every failure logs a line when it is made; an empty sink swallows them during each test, and
    // TearDown clears it again.
    void SetUp() override
    {
        lang::setDebugSink([](void*, const char*) {}, nullptr);
    }
    void TearDown() override { lang::setDebugSink(nullptr, nullptr); }

    // server.port() overrides any port written in url; the constructor connects and reads the
    // header, so several failures come from open itself.
    std::unique_ptr<net::HttpFileInputStream> open(const LocalServer& server, const std::string& url,
                                                   const char* userAgent = "", int timeout = 5000)
    {
        return std::unique_ptr<net::HttpFileInputStream>(
            new net::HttpFileInputStream(url.c_str(), userAgent, server.port(), timeout));
    }
};

// Answers one request with fixed bytes, then closes.
std::function<void(int)> answer(const std::string& response, std::string* request = nullptr)
{
    // Runs on the server side with the accepted socket; response is copied in, and request is
    // filled only when one is given.
    return [response, request](int fd)
    {
        std::string got = nettest::readRequest(fd);
        if (request)
            *request = got;
        nettest::sendAll(fd, response);
    };
}

TEST(HttpUrl, SplitsHostAndPath)
{
    // The scheme goes up to ://, a port is cut from the host, and the path keeps everything from
    // the first slash, query included; a leading slash means an empty host.
    struct Case
    {
        const char* url;
        const char* host;
        const char* path;
    } cases[] = {
        {"scheme://example/list.json", "example", "/list.json"},
        {"example/list.json", "example", "/list.json"},
        {"host:8080/x", "host", "/x"},
        {"http://h:81/a/b?c=d", "h", "/a/b?c=d"},
        {"http://h/", "h", "/"},
        {"/only", "", "/only"},
    };
    for (const Case& c : cases)
    {
        lang::String host, path;
        net::HttpFileInputStream::splitUrl(c.url, host, path);
        EXPECT_STREQ(c.host, host.c_str()) << c.url;
        EXPECT_STREQ(c.path, path.c_str()) << c.url;
    }
}

TEST(HttpUrl, NoPathIsRefused)
{
    // No fixture here, so the sink is silenced and cleared by hand.
    lang::setDebugSink([](void*, const char*) {}, nullptr);
    for (const char* url : {"http://example", "example:80", ""})
    {
        // No slash follows the host, so the text ends with the url as given, which is empty for
        // the last case.
        EXPECT_EQ(std::string("Missing filename in url ") + url, failureOf(
                                                                     [&]
                                                                     {
                                                                         lang::String host, path;
                                                                         net::HttpFileInputStream::splitUrl(url, host,
                                                                                                            path);
                                                                     }));
        // The constructor fails the same way, from the split, before any connection is tried.
        EXPECT_EQ(std::string("Missing filename in url ") + url,
                  failureOf([&] { net::HttpFileInputStream stream(url, ""); }));
    }
    lang::setDebugSink(nullptr, nullptr);
}

TEST(HttpRequest, ExactBytes)
{
    // Fixed order: Host, Accept, User-Agent only when one is given, then Connection: close and the
    // blank line.
    EXPECT_STREQ("GET /list.json HTTP/1.1\r\nHost: example\r\nAccept: */*\r\nConnection: close\r\n\r\n",
                 net::HttpFileInputStream::buildRequest("example", "/list.json", "").c_str());
    EXPECT_STREQ("GET /a?b HTTP/1.1\r\nHost: h\r\nAccept: */*\r\nUser-Agent: Game/1.0\r\n"
                 "Connection: close\r\n\r\n",
                 net::HttpFileInputStream::buildRequest("h", "/a?b", "Game/1.0").c_str());
}

TEST_F(Http, ServerReceivesExactlyTheRequest)
{
    struct Case
    {
        const char* userAgent;
        const char* expected;
    } cases[] = {
        {"", "GET /games/list.json HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\nConnection: close\r\n\r\n"},
        {"Agent 7", "GET /games/list.json HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\nUser-Agent: Agent 7\r\n"
                    "Connection: close\r\n\r\n"},
    };
    for (const Case& c : cases)
    {
        std::string request;
        {
            // A 204 with length 0 lets the stream open without a body.
            LocalServer server(answer("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n", &request));
            // The port in the address is not the one used: the override is.
            auto stream = open(server, "http://127.0.0.1:1/games/list.json", c.userAgent);
            EXPECT_EQ(204, stream->getStatus());
        }
        EXPECT_EQ(c.expected, request);
    }
}

// available is the expected Content-Length, -1 when the header has none; name labels the instance.
struct ResponseCase
{
    const char* name;
    std::string response;
    int status;
    int available;
    std::string body;
};

// gtest prints a parameter with this function, so failures show the case name, not the raw
// response.
void PrintTo(const ResponseCase& c, std::ostream* os)
{
    *os << c.name;
}

class Responses : public Http, public ::testing::WithParamInterface<ResponseCase>
{
};

TEST_P(Responses, GiveStatusLengthAndBody)
{
    const ResponseCase& c = GetParam();
    LocalServer server(answer(c.response));
    auto stream = open(server, server.url("/r"));
    EXPECT_EQ(c.status, stream->getStatus());
    EXPECT_EQ(c.available, stream->available());
    EXPECT_EQ(c.body, body(*stream));
    EXPECT_EQ(c.available, stream->available()); // the header's value, not what is left
    char more;
    EXPECT_EQ(0, stream->read(&more, 1));
    // After the body, read gives 0; the stream cannot seek back, even to the start.
    EXPECT_FALSE(stream->seek(0, io::InputStream::SEEK_FROM_START));
    EXPECT_STREQ("", stream->toString().c_str());
}

// The cases pin the header rules: the name matches only as Content-Length, a repeated length takes
// the last value, the body stops at the length despite more bytes, blanks after the number are
// accepted, a status line with no reason text still parses, and a 404 keeps its body.
INSTANTIATE_TEST_SUITE_P(
    Cases, Responses,
    ::testing::Values(
        ResponseCase{"WithLength", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, 5, "hello"},
        ResponseCase{"WithoutLength", "HTTP/1.1 200 OK\r\nServer: t\r\n\r\nhello world", 200, -1, "hello world"},
        ResponseCase{"LowerCaseNameIsNotALength", "HTTP/1.1 200 OK\r\ncontent-length: 5\r\n\r\nhello", 200, -1,
                     "hello"},
        ResponseCase{"LastLengthWins", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 5\r\n\r\nhello", 200, 5,
                     "hello"},
        ResponseCase{"ErrorStatusStillGivesBody", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", 404,
                     9, "not found"},
        ResponseCase{"BodyEndsAtLength", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello", 200, 2, "he"},
        ResponseCase{"ZeroLength", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 200, 0, ""},
        ResponseCase{"BlanksAroundLength", "HTTP/1.1 200 OK\r\nContent-Length: 4  \r\n\r\nbody", 200, 4, "body"},
        ResponseCase{"StatusAtEndOfLine", "HTTP/1.0 500\r\nContent-Length: 1\r\n\r\nx", 500, 1, "x"},
        // The header comes off the socket byte by byte: a body that looks
        // like more header stays body.
        ResponseCase{"BodyLooksLikeHeader", "HTTP/1.1 200 OK\r\n\r\nContent-Length: 1\r\n\r\nrest", 200, -1,
                     "Content-Length: 1\r\n\r\nrest"}),
    [](const ::testing::TestParamInfo<ResponseCase>& info) { return std::string(info.param.name); });

TEST(HttpHeader, ContentLengthLimitsAndForms)
{
    lang::setDebugSink([](void*, const char*) {}, nullptr);
    // 67108864 is 64 MiB, 2^26 bytes; u is the url the texts name.
    const std::string over = "Content-Length from u is over the limit of 67108864 bytes";
    const std::string malformed = "Malformed Content-Length from u";
    // The limit itself passes and one byte more fails; a number too long for any integer counts as
    // over the limit rather than malformed, while an empty value, letters, a sign or a trailing x
    // are malformed.
    struct Case
    {
        const char* length;
        int value;
        std::string failure;
    } cases[] = {
        {"67108864", 67108864, ""}, {"67108865", 0, over}, {"99999999999999999999999", 0, over},
        {"", 0, malformed},         {"abc", 0, malformed}, {"-1", 0, malformed},
        {"12x", 0, malformed},
    };
    for (const Case& c : cases)
    {
        int status = 0, length = 0;
        std::string header = std::string("HTTP/1.1 200 OK\r\nContent-Length: ") + c.length + "\r\n\r\n";
        EXPECT_EQ(c.failure,
                  failureOf([&] { net::HttpFileInputStream::parseHeader(header.c_str(), "u", status, length); }))
            << c.length;
        if (c.failure.empty())
        {
            EXPECT_EQ(200, status);
            EXPECT_EQ(c.value, length);
        }
    }
    lang::setDebugSink(nullptr, nullptr);
}

TEST_F(Http, OverLongContentLengthIsRefusedAtOpen)
{
    // 2000000000 fits in an int yet is over the limit, so open fails before any body is read.
    LocalServer server(answer("HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\n"));
    EXPECT_EQ("Content-Length from http://127.0.0.1/big is over the limit of 67108864 bytes",
              failureOf([&] { open(server, server.url("/big")); }));
}

TEST_F(Http, ShortBodyIsAReadError)
{
    // The server sends 3 of the promised 10 bytes and then closes, so the text gives both counts.
    LocalServer server(answer("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"));
    auto stream = open(server, server.url("/short"));
    EXPECT_EQ("Connection closed after 3 of 10 body bytes from http://127.0.0.1/short",
              failureOf([&] { body(*stream); }));
}

TEST_F(Http, OversizedHeaderIsRefused)
{
    // 70,000 header bytes and no blank line.
    std::string response = "HTTP/1.1 200 OK\r\n";
    // Pad lines push the header past 70000 bytes without ever ending it, so the limit stops the
    // read.
    while (response.size() < 70000)
        response += "X-Pad: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
    LocalServer server(answer(response));
    EXPECT_EQ("Response header from http://127.0.0.1/h is longer than 65536 bytes",
              failureOf([&] { open(server, server.url("/h")); }));
}

TEST_F(Http, HeaderJustUnderTheLimitIsTaken)
{
    std::string response = "HTTP/1.1 200 OK\r\nX-Pad: ";
    // The prefix is 24 bytes and CR LF CR LF 4 more, so the header with its blank line is exactly
    // MAX_HEADER_BYTES long; the limit itself is allowed.
    response += std::string(net::HttpFileInputStream::MAX_HEADER_BYTES - response.size() - 4, 'a');
    response += "\r\n\r\nok";
    ASSERT_EQ(size_t(net::HttpFileInputStream::MAX_HEADER_BYTES) + 2, response.size());
    LocalServer server(answer(response));
    auto stream = open(server, server.url("/h"));
    EXPECT_EQ("ok", body(*stream));
}

TEST_F(Http, HeaderCutShortIsRefused)
{
    // The connection closes inside a header name, before the blank line.
    LocalServer server(answer("HTTP/1.1 200 OK\r\nContent-Le"));
    EXPECT_EQ("Connection closed in the response header from http://127.0.0.1/cut",
              failureOf([&] { open(server, server.url("/cut")); }));
}

TEST_F(Http, BodyWithoutLengthIsBounded)
{
    const std::string header = "HTTP/1.1 200 OK\r\n\r\n";
    // The header goes out before the 64 MB body is even made, and the client
    // waits generously: on a loaded machine the body takes seconds to pass.
    LocalServer server(
        [&](int fd)
        {
            nettest::readRequest(fd);
            nettest::sendAll(fd, header);
            // With no Content-Length the body runs until close, here 10 bytes past MAX_BODY_BYTES,
            // so reading must fail rather than take it all.
            nettest::sendAll(fd, std::string(net::HttpFileInputStream::MAX_BODY_BYTES + 10, 'z'));
        });
    auto stream = open(server, server.url("/huge"), "", 60000);
    EXPECT_EQ("Response body from http://127.0.0.1/huge is longer than 67108864 bytes",
              failureOf([&] { body(*stream); }));
}

TEST_F(Http, SilentServerMakesTheReadFail)
{
    LocalServer server(
        [](int fd)
        {
            nettest::readRequest(fd);
            // The server neither answers nor closes, so the client's receive times out and the
            // error code shows in the text.
            nettest::waitForClientToClose(fd);
        });
    EXPECT_EQ("Receive failed, error: " + std::to_string(nettest::TIMED_OUT),
              failureOf([&] { open(server, server.url("/quiet"), "", SHORT_TIMEOUT); }));
}

TEST_F(Http, RefusedConnection)
{
    // Bound but not listening: the port is held and refuses.
    int fd = nettest::openTcpSocket();
    // a is zeroed, so its port is 0 and bind picks a free one, which getsockname then reads back.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(nettest::handle(fd), reinterpret_cast<sockaddr*>(&a), sizeof a));
    socklen_t length = sizeof a;
    getsockname(nettest::handle(fd), reinterpret_cast<sockaddr*>(&a), &length);
    // Nothing listens on that port, so the connection is refused; the text names only the host.
    EXPECT_EQ("Could not connect to host 127.0.0.1",
              failureOf([&] { net::HttpFileInputStream stream("http://127.0.0.1/x", "", ntohs(a.sin_port), 5000); }));
    nettest::closeSocket(fd);
}

TEST_F(Http, UnresolvableHost)
{
    EXPECT_EQ("Failed to resolve address for ", failureOf([] { net::HttpFileInputStream stream("http:///x", ""); }));
}

TEST_F(Http, LineBreaksCannotWriteHeaderLines)
{
    // A line break in the url or the user agent would start a new header line in the request; both
    // are refused with the whole value quoted.
    EXPECT_EQ("Line break in url http://127.0.0.1/x\r\nEvil: 1",
              failureOf([] { net::HttpFileInputStream stream("http://127.0.0.1/x\r\nEvil: 1", ""); }));
    EXPECT_EQ("Line break in user agent a\nEvil: 1",
              failureOf([] { net::HttpFileInputStream stream("http://127.0.0.1/x", "a\nEvil: 1"); }));
}

} // namespace
