// The installed-games download against a server of the test's own on
// 127.0.0.1: a list reaches the scripts once, an error status, a silent
// server and a connection closed mid-body reach them never, two downloads
// keep their own answers, and a host destroyed mid-download neither waits
// nor is written to.
#include "HostFixture.h"

#include "net/LocalServer.h"
#include "services/InstalledGames.h"
#include "support/DebugCapture.h"

#include <platform/MonotonicClock.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>

namespace test
{
namespace
{

std::string response(const std::string& status, const std::string& body)
{
    // Builds a full response whose Content-Length is the body's byte count; a 10-byte body gives
    // "Content-Length: 10".
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Answers one request with fixed bytes.
std::function<void(int)> answer(const std::string& bytes)
{
    // The bytes are captured by value, so the handler does not depend on the caller's string once
    // it returns.
    return [bytes](int fd)
    {
        nettest::readRequest(fd);
        nettest::sendAll(fd, bytes);
    };
}

class GameLuaDownloadTest : public HostTest
{
protected:
    void SetUp() override
    {
        gamelogic += R"(
function setInstalledApps(list, number, raw) note("apps [" .. list .. "] " .. number .. " " .. raw) end
)";
        HostTest::SetUp();
        start();
        eval("trace = ''");
    }

    void download(const nettest::LocalServer& server, const std::string& path, int timeoutMillis = 5000)
    {
        // The port and timeout are set before the script starts the download; the URL passed to
        // the script comes from the same server.
        host->getInstalledGames().setHttpPort(server.port(), timeoutMillis);
        eval("checkInstalledAppsOnline('" + server.url(path) + "')");
    }

    // Runs frames until every download has been delivered (at most 10 s).
    void framesUntilDelivered()
    {
        // Frames are what deliver finished downloads, so they are run every 2 ms until none are
        // pending or 10 s pass.
        const std::int64_t deadline = platform::MonotonicClock::instance().millis() + 10000;
        while (!host->getInstalledGames().downloads().isEmpty() &&
               platform::MonotonicClock::instance().millis() < deadline)
        {
            frame(0.01f);
            platform::MonotonicClock::instance().sleepMillis(2);
        }
        ASSERT_TRUE(host->getInstalledGames().downloads().isEmpty());
    }

    // The scripts' trace without the per-frame "update" notes.
    std::string deliveries()
    {
        std::string trace = eval("return trace");
        // Removes every 7-character "update " note, wherever it falls.
        for (size_t at = trace.find("update "); at != std::string::npos; at = trace.find("update "))
            trace.erase(at, 7);
        return trace;
    }
};

TEST_F(GameLuaDownloadTest, AListReachesTheScriptsOnce)
{
    const std::string list = R"({"ttl": 600, "gameCount": 1, "game_0": {"name": "Other Game"}})";
    std::string request;
    {
        // The server lives only in this block, so its thread has ended before `request` is read
        // below.
        nettest::LocalServer server(
            [&](int fd)
            {
                request = nettest::readRequest(fd);
                nettest::sendAll(fd, response("200 OK", list));
            });
        download(server, "/games/list.json");
        framesUntilDelivered();
        // One extra frame after delivery shows that the list is not delivered a second time.
        frame(0.01f);
    }
    // The callback gets an empty list, the ttl 600 as the number and the raw body.
    EXPECT_EQ("apps [] 600 " + list + " ", deliveries());
    EXPECT_EQ(600, host->getInstalledGames().number());
    // Read once the server's thread has ended.
    EXPECT_EQ(0u, request.find("GET /games/list.json HTTP/1.1\r\n"));
}

TEST_F(GameLuaDownloadTest, FailedDownloadsReachTheScriptsNever)
{
    struct Case
    {
        const char* what;
        std::function<void(int)> server;
        const char* log;
    };
    const std::string list = R"({"ttl": 1})";
    const Case cases[] = {
        {"an error status", answer(response("404 Not Found", list)), "Failed to load possible installed apps\n"},
        {"a silent server",
         [](int fd)
         {
             nettest::readRequest(fd);
             nettest::waitForClientToClose(fd);
         },
         "Failed to load possible installed apps\n"},
        {"closed mid-body", answer(response("200 OK", list + "                    ").substr(0, 60)),
         "Failed to load possible installed apps\n"},
        {"a body that is no JSON is not run", answer(response("200 OK", "note('ran')")),
         "Received an invalid game list JSON from the server\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        nettest::LocalServer server(c.server);
        DebugCapture log;
        // A 300 ms timeout keeps the silent-server case short.
        download(server, "/list.json", 300);
        framesUntilDelivered();
        frame(0.01f);
        EXPECT_EQ("", deliveries());
        EXPECT_NE(std::string::npos, log.text().find(c.log)) << log.text();
        // The trace is cleared so the next case starts empty.
        eval("trace = ''");
    }
}

TEST_F(GameLuaDownloadTest, EachDownloadKeepsItsOwnAnswer)
{
    nettest::LocalServer first(answer(response("200 OK", R"({"ttl": 1})")));
    nettest::LocalServer second(answer(response("200 OK", R"({"ttl": 2})")));
    download(first, "/a.json");
    download(second, "/b.json");
    framesUntilDelivered();
    const std::string delivered = deliveries();
    // Both answers arrive in either order. The size check rules out any extra delivery.
    EXPECT_NE(std::string::npos, delivered.find(R"(apps [] 1 {"ttl": 1} )")) << delivered;
    EXPECT_NE(std::string::npos, delivered.find(R"(apps [] 2 {"ttl": 2} )")) << delivered;
    EXPECT_EQ(delivered.size(), std::string(R"(apps [] 1 {"ttl": 1} apps [] 2 {"ttl": 2} )").size());
}

TEST_F(GameLuaDownloadTest, AHostDestroyedMidDownloadDoesNotWait)
{
    std::promise<void> requested;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    nettest::LocalServer server(
        [&, released](int fd)
        {
            nettest::readRequest(fd);
            requested.set_value();
            released.wait_for(std::chrono::seconds(10));
            nettest::sendAll(fd, response("200 OK", R"({"ttl": 5})"));
        });
    download(server, "/slow.json");
    ASSERT_EQ(std::future_status::ready, requested.get_future().wait_for(std::chrono::seconds(10)));
    // A weak reference watches the only pending download without keeping it alive.
    std::weak_ptr<BackgroundResult> result = host->getInstalledGames().downloads()[0];
    app.reset();
    host = nullptr;
    // The download still runs: the host's end did not wait for it.
    EXPECT_FALSE(result.expired());
    // Released after the host is gone, the download finishes and the result expires, checked for
    // at most 10 s.
    release.set_value();
    const std::int64_t deadline = platform::MonotonicClock::instance().millis() + 10000;
    while (!result.expired() && platform::MonotonicClock::instance().millis() < deadline)
        platform::MonotonicClock::instance().sleepMillis(2);
    EXPECT_TRUE(result.expired());
}

} // namespace
} // namespace test
