// The installed-games list without a script host: the parse of list texts,
// and downloads from a server of the test's own on 127.0.0.1 handed on once
// each, or logged when they fail.
#include "services/InstalledGames.h"

#include "net/LocalServer.h"
#include "support/DebugCapture.h"

#include <lang/Exception.h>
#include <lang/Format.h>
#include <platform/MonotonicClock.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// True when text ends with end. The size check runs first, so the offset text.size() - end.size()
// is never taken for a shorter text, and an empty end matches any text.
bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Builds a whole HTTP/1.1 reply whose Content-Length is the body's byte count. For example, status
// "200 OK" with body "{}" gives a Content-Length of 2.
std::string response(const std::string& status, const std::string& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Each case parses a text with the number set beforehand. It checks what parse leaves in the
// number, and whether the log ends with the parse-failure line. The returned string is expected to
// be empty in every case.
TEST(InstalledGames, ListTexts)
{
    struct Case
    {
        const char* what;
        const char* text;
        int number;
        bool malformed;
    };
    const Case cases[] = {
        {"ttl only", R"({"ttl": 3600})", 3600, false},
        {"ttl and no games", R"({"ttl": 3600, "gameCount": 0})", 3600, false},
        {"two games named", R"({"ttl": 7, "gameCount": 2, "game_0": {"name": "a"}, "game_1": {"name": "b"}})", 7,
         false},
        {"a ttl that is no number", R"({"ttl": "soon", "gameCount": "2"})", 0, false},
        {"two announced, one given", R"({"ttl": 9, "gameCount": 2, "game_0": {"name": "a"}})", 9, true},
        {"an entry without a name", R"({"ttl": 4, "gameCount": 1, "game_0": {"title": "a"}})", 4, true},
        {"a name that is no string", R"({"gameCount": 1, "game_0": {"name": 5}})", 0, true},
        {"not JSON keeps the old number", "<html>busy</html>", 77, true},
        {"a list that is no object", "[1, 2]", 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starting at 77 tells apart a parse that leaves the number alone from one that writes 0.
        // Only the text that is no JSON expects 77 back; a string ttl, a missing ttl or an array
        // all give 0.
        int number = 77;
        // Declared inside the loop, so each case's log starts empty.
        DebugCapture log;
        EXPECT_EQ("", std::string(InstalledGames::parse(c.text, number).c_str()));
        EXPECT_EQ(c.number, number);
        // Texts that parse but break the list's shape must log the failure line. A ttl that is no
        // number, or an array, is expected to log nothing.
        if (c.malformed)
            EXPECT_TRUE(endsWith(log.text(), "Failed to parse possible installed games JSON\n")) << log.text();
        else
            EXPECT_EQ("", log.text());
    }
}

// The instance's parse stores the ttl as its number, which starts at 0. A later text that fails to
// parse leaves the 12 in place.
TEST(InstalledGames, TheOwnParseKeepsTheNumber)
{
    InstalledGames games;
    EXPECT_EQ(0, games.number());
    games.parse(R"({"ttl": 12})");
    EXPECT_EQ(12, games.number());
    DebugCapture log;
    games.parse("no list");
    EXPECT_EQ(12, games.number());
}

// games is built afresh for each test. delivered gets one line per handed-on list, in the form
// "[installed] number text".
class InstalledGamesDownload : public ::testing::Test
{
protected:
    InstalledGames games;
    std::vector<std::string> delivered;

    // Delivers until every download is handed on (at most 10 s).
    void deliverAll()
    {
        // Polls deliver every 2 ms until no download is pending or 10000 ms have passed on the
        // monotonic clock. The assert after the loop then fails the test instead of waiting
        // forever.
        const std::int64_t deadline = platform::MonotonicClock::instance().millis() + 10000;
        while (!games.downloads().isEmpty() && platform::MonotonicClock::instance().millis() < deadline)
        {
            games.deliver(
                [this](const lang::String& installed, int number, const lang::String& text) {
                    // For the list test this gives "[] 600 " followed by the body: the installed
                    // part is empty and 600 is the list's ttl.
                    delivered.push_back(std::string("[") + installed.c_str() + "] " + std::to_string(number) + " " +
                                        text.c_str());
                });
            platform::MonotonicClock::instance().sleepMillis(2);
        }
        ASSERT_TRUE(games.downloads().isEmpty());
    }
};

TEST_F(InstalledGamesDownload, AListIsHandedOnOnceWithItsNumber)
{
    const std::string list = R"({"ttl": 600, "gameCount": 1, "game_0": {"name": "Other Game"}})";
    std::string request;
    {
        nettest::LocalServer server(
            [&](int fd)
            {
                request = nettest::readRequest(fd);
                nettest::sendAll(fd, response("200 OK", list));
            });
        games.setHttpPort(server.port(), 5000);
        games.download(server.url("/games/list.json").c_str());
        // download queues the request at once, before any deliver call.
        ASSERT_EQ(1, games.downloads().size());
        deliverAll();
    }
    ASSERT_EQ(1u, delivered.size());
    // The body is handed on unchanged with its ttl as the number, and the instance's number
    // becomes that ttl too.
    EXPECT_EQ("[] 600 " + list, delivered[0]);
    EXPECT_EQ(600, games.number());
    // The request must begin with the GET line for the path given to download, so find must return
    // 0.
    EXPECT_EQ(0u, request.find("GET /games/list.json HTTP/1.1\r\n"));
}

// Neither an error status nor a body that is no JSON reaches the callback. Each case uses its own
// server and port, and each must log its own line.
TEST_F(InstalledGamesDownload, FailuresAreLoggedNotHandedOn)
{
    struct Case
    {
        const char* what;
        std::string answer;
        const char* log;
    };
    const Case cases[] = {
        {"an error status", response("404 Not Found", R"({"ttl": 1})"), "Failed to load possible installed apps\n"},
        {"a body that is no JSON", response("200 OK", "note('ran')"),
         "Received an invalid game list JSON from the server\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        nettest::LocalServer server(
            [&](int fd)
            {
                nettest::readRequest(fd);
                nettest::sendAll(fd, c.answer);
            });
        DebugCapture log;
        games.setHttpPort(server.port(), 300);
        games.download(server.url("/list.json").c_str());
        deliverAll();
        EXPECT_TRUE(delivered.empty());
        // The expected line only has to appear somewhere in the captured log.
        EXPECT_NE(std::string::npos, log.text().find(c.log)) << log.text();
    }
}

// "{}" is delivered once, and the callback throws a lang::Exception. deliver must catch it, leave
// the queue empty and log the same line as a body that is no JSON.
TEST_F(InstalledGamesDownload, AThrowingDeliveryIsLoggedAndTheRestGoOn)
{
    nettest::LocalServer server(
        [](int fd)
        {
            nettest::readRequest(fd);
            nettest::sendAll(fd, response("200 OK", "{}"));
        });
    games.setHttpPort(server.port(), 5000);
    games.download(server.url("/a.json").c_str());
    // Polls like deliverAll but with a counting, throwing callback. The checks after the loop then
    // decide whether the download was handed on exactly once.
    const std::int64_t deadline = platform::MonotonicClock::instance().millis() + 10000;
    DebugCapture log;
    int calls = 0;
    while (!games.downloads().isEmpty() && platform::MonotonicClock::instance().millis() < deadline)
    {
        games.deliver(
            [&](const lang::String&, int, const lang::String&)
            {
                ++calls;
                throw lang::Exception(lang::Format("script failed"));
            });
        platform::MonotonicClock::instance().sleepMillis(2);
    }
    EXPECT_EQ(1, calls);
    EXPECT_TRUE(games.downloads().isEmpty());
    EXPECT_TRUE(endsWith(log.text(), "Received an invalid game list JSON from the server\n")) << log.text();
}

} // namespace
