// The host's data utilities: the debug log, screen captures, dates under a
// fixed time zone, JSON import, export, hash and difference, Base64, the
// installed-games list reaching the scripts and the update check on a
// scripted launcher.
#include "HostFixture.h"
#include "services/InstalledGames.h"
#include "services/UpdateCheck.h"

#include "support/DebugCapture.h"
#include "support/Failures.h"
#include "support/FixedTimeZone.h"
#include "support/RecordingLauncher.h"

#include <lang/Exception.h>
#include <lua/LuaException.h>
#include <platform/ExecutablePath.h>
#include <platform/MonotonicClock.h>

#include <atomic>
#include <ctime>
#include <string>

namespace test
{
namespace
{

// The debug output after the line every engine exception writes when it is made.
std::string afterCreation(const std::string& log)
{
    // If the log starts with the creation line, everything up to and including its closing `" )`
    // and newline is dropped (hence +4). For example, `Created Throwable( "x" )\nAN EXCEPTION WAS
    // THROWN\n` becomes `AN EXCEPTION WAS THROWN\n`. A log without the prefix or without the
    // terminator is returned whole.
    const std::string created = "Created Throwable(";
    if (log.compare(0, created.size(), created) != 0)
        return log;
    size_t end = log.find("\" )\n");
    return end == std::string::npos ? log : log.substr(end + 4);
}

// Every test starts on a running host whose script has the two callbacks below, with an empty
// trace.
class GameLuaDataTest : public HostTest
{
protected:
    // The fixed time zone lives as long as the fixture, so it covers SetUp, each test and
    // TearDown.
    FixedTimeZone zone;

    void SetUp() override
    {
        // The callbacks are added before HostTest::SetUp() and start(), so they are part of the
        // script the host loads. Each one notes its argument in the trace.
        gamelogic += R"(
function updateAvailable(flag) note("updateAvailable " .. (flag and "true" or "false")) end
function setInstalledAppsOffline(list) note("offline [" .. list .. "]") end
)";
        HostTest::SetUp();
        start();
        eval("trace = ''");
    }

    // Waits (bounded) until no update-check thread holds the result any more.
    void waitForUpdateCheck()
    {
        // Two owners are expected once checks are idle: this local copy and one other. Any further
        // owner counts as a check thread still running. Polling runs every 1 ms for at most 10 s,
        // and the assert fails the test if the count never drops.
        auto result = host->getUpdateCheck().result();
        const std::int64_t deadline = platform::MonotonicClock::instance().millis() + 10000;
        while (result.use_count() > 2 && platform::MonotonicClock::instance().millis() < deadline)
            platform::MonotonicClock::instance().sleepMillis(1);
        ASSERT_EQ(2, result.use_count());
    }
};

TEST_F(GameLuaDataTest, PrintWritesTheTextAsItIs)
{
    DebugCapture log;
    // The printf-like directives pass through as literal text; the Lua escape \n ends the line.
    eval("print('100%d %s done\\n')");
    EXPECT_EQ("100%d %s done\n", log.text());
}

TEST_F(GameLuaDataTest, ACaptureIsTakenOfTheNextFrameBeforeItIsPresented)
{
    // Two captures are asked for before one frame. Only the later one, shot.png, is taken, just
    // before present. The substring from the first "capture" would begin with first.png if that
    // capture had also run.
    eval("captureScreen('first.png') captureScreen('shot.png')");
    device.clearCalls();
    frame(0.01f);
    EXPECT_EQ("capture(shot.png) present ", device.frameCalls().substr(device.frameCalls().find("capture")));
    device.clearCalls();
    frame(0.01f);
    // The request is used up by that frame, so the next frame captures nothing.
    EXPECT_EQ(std::string::npos, device.frameCalls().find("capture"));
}

TEST_F(GameLuaDataTest, TheCurrentTimeIsLocal)
{
    // The time is read before and after the script call, so a second that ticks over during eval
    // still matches one of the two texts.
    std::time_t before = std::time(nullptr);
    std::string now = eval("local t = getCurrentTime() return string.format('%d-%02d-%02d %02d:%02d:%02d', "
                           "t.year, t.month, t.day, t.hour, t.minutes, t.seconds)");
    std::time_t after = std::time(nullptr);
    char expected[2][32];
    for (int i = 0; i < 2; ++i)
    {
        std::time_t at = i == 0 ? before : after;
        // No other thread reads the clock meanwhile.
        const std::tm local = *std::localtime(&at);
        // strftime is given the same layout as the script's string.format, so equal times give
        // equal texts.
        std::strftime(expected[i], sizeof expected[i], "%Y-%m-%d %H:%M:%S", &local);
    }
    EXPECT_TRUE(now == expected[0] || now == expected[1]) << now;
}

TEST_F(GameLuaDataTest, DateDifferences)
{
    struct Case
    {
        const char* what;
        const char* first;
        const char* second;
        const char* difference; // days hours minutes seconds
        const char* seconds;
    };
    // The rules of dates are CalendarDate's (tests/common/data); these rows show
    // the fields read from the tables and the results' shape.
    const Case cases[] = {
        {"every field, a left-out time of day", "{year=2013, month=3, day=2, hour=1, minutes=1, seconds=1}",
         "{year=2013, month=3, day=1}", "1 1 1 1", "90061"},
        {"the first argument is the later date", "{year=2012, month=1, day=1, hour=0, minutes=0, seconds=0}",
         "{year=2012, month=1, day=1, hour=0, minutes=0, seconds=10}", "0 0 0 10", "-10"},
        {"a time of day that is no number is 0", "{year=2013, month=3, day=1, hour='soon', minutes=true}",
         "{year=2013, month=3, day=1}", "0 0 0 0", "0"},
        {"a text Lua reads as a number is one", "{year='2013', month=3, day=1, hour='2'}",
         "{year=2013, month=3, day=1}", "0 2 0 0", "7200"},
    };
    // The first row's gap is 1 day, 1 hour, 1 minute and 1 second, which is 86400+3600+60+1 =
    // 90061 s. In the second row the first date is earlier: the fields stay positive (0 0 0 10)
    // while the seconds are negative (-10).
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string arguments = std::string(c.first) + ", " + c.second;
        EXPECT_EQ(c.difference, eval("local d = getTimeDifference(" + arguments +
                                     ") return d.days .. ' ' .. d.hours .. ' ' .. d.minutes .. ' ' .. d.seconds"));
        // '%d' prints the seconds as a whole number.
        EXPECT_EQ(c.seconds, eval("return string.format('%d', getTimeDifferenceInSeconds(" + arguments + "))"));
    }
    // A number where the second table should be fails the type check at stack position 2. Only the
    // first line of the failure is compared.
    EXPECT_EQ("getTimeDifference: Excepted type TABLE at stack position 2 but found NUMBER",
              firstLine(failureOf([&] { eval("getTimeDifference({}, 5)"); })));
}

TEST_F(GameLuaDataTest, JsonImportAndExport)
{
    eval("data = {keep = 'yes', a = 0}");
    // The import merges into the existing table: keep stays, a is overwritten with 1, an object
    // becomes a nested table and an array becomes a 1-based list.
    eval(R"(importJSONToLuaTable('{"a": 1, "b": {"c": "x"}, "list": [true, null, 2.5]}', 'data'))");
    EXPECT_EQ("yes 1 x true 2.5", eval("return data.keep .. ' ' .. data.a .. ' ' .. data.b.c .. ' ' .. "
                                       "tostring(data.list[1]) .. ' ' .. data.list[3]"));

    // Importing into a global that does not exist fails instead of creating it.
    EXPECT_EQ("Tried to get value missing from table, but type was NIL instead of TABLE",
              firstLine(failureOf([&] { eval("importJSONToLuaTable('{}', 'missing')"); })));
    // A truncated document fails with a message that begins with the parser's prefix.
    EXPECT_EQ(0u,
              failureOf([&] { eval("importJSONToLuaTable('{\"a\": ', 'data')"); }).find("JSON parsing failed here: "));

    eval("small = {list = {1, 'two', {q = 'a\"b'}}}");
    // The export is compact, with no spaces, and an inner quote is escaped as \".
    EXPECT_EQ("{\"list\":[1,\"two\",{\"q\":\"a\\\"b\"}]}", eval("return exportLuaTableAsJSON('small')"));
    // A missing name, a number and a table with both list and named entries each export as an
    // empty string. The error goes only to the debug log, not back to the script.
    for (const char* field : {"missing", "keep_number", "mixed"})
    {
        SCOPED_TRACE(field);
        // The globals are set again in each round, so every field is checked against the same
        // values.
        eval("keep_number = 3 mixed = {1, x = 2}");
        DebugCapture log;
        EXPECT_EQ("", eval(std::string("return exportLuaTableAsJSON('") + field + "')"));
        EXPECT_EQ("AN EXCEPTION WAS THROWN\n", afterCreation(log.text()));
    }
}

TEST_F(GameLuaDataTest, JsonHashIgnoresMemberOrder)
{
    // The same members in another order give the same hash, and a changed value gives a different
    // one.
    std::string first = eval(R"(return getJSONHash('{"a": 1, "b": [1, 2], "c": {"d": "e"}}'))");
    std::string reordered = eval(R"(return getJSONHash('{"c": {"d": "e"}, "b": [1, 2], "a": 1}'))");
    std::string other = eval(R"(return getJSONHash('{"a": 2, "b": [1, 2], "c": {"d": "e"}}'))");
    EXPECT_EQ(first, reordered);
    EXPECT_NE(first, other);
    EXPECT_EQ(0u, failureOf([&] { eval("getJSONHash('not json')"); }).find("JSON parsing failed here: "));
}

TEST_F(GameLuaDataTest, JsonHashIsWholeSignedDecimalText)
{
    // A rounded text would give two documents one hash.
    struct Case
    {
        const char* document;
        const char* hash;
    };
    const Case cases[] = {
        {R"({})", "0"},
        {R"({"a":"b"})", "3105"},
        {R"({"x":[1,2]})", "233866"},
        {R"({"m":[[5],[6]]})", "6596740"},
        {R"({"t":true,"f":false,"n":null})", "-1166900097"},
        {R"({"k":"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"})", "620022379"},
    };
    // The hash is compared as exact text, including the sign of a negative value.
    for (const Case& c : cases)
        EXPECT_EQ(c.hash, eval(std::string("return getJSONHash('") + c.document + "')")) << c.document;
}

TEST_F(GameLuaDataTest, JsonDifferences)
{
    struct Case
    {
        const char* before;
        const char* after;
        const char* difference;
        const char* log;
    };
    // The difference itself is util::diffJSONText's (tests/util/JSONDiffTest.cpp).
    const Case cases[] = {
        {"{a = 1, b = 'x'}", "{b = 'x', a = 2}", "{\"a\":2}", ""},
        {"nil", "{a = 1}", "{}", "AN EXCEPTION WAS THROWN\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        // old and new are set again for each case so the rows stay apart.
        eval(std::string("old = ") + c.before + " new = " + c.after);
        DebugCapture log;
        EXPECT_EQ(c.difference, eval("return GetJSONDiff('old', 'new')"));
        EXPECT_EQ(c.log, afterCreation(log.text()));
    }
}

TEST_F(GameLuaDataTest, Base64)
{
    // Where the text ends is util::decodeBase64Text's (tests/util/Base64Test.cpp).
    struct Case
    {
        const char* text;
        const char* decoded;
    };
    // A character outside the Base64 alphabet gives an empty result.
    const Case cases[] = {{"aGVsbG8=", "hello"}, {"aGVsbG8AeHl6", "hello"}, {"a$Vs", ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.decoded, eval(std::string("return decodeBase64('") + c.text + "')"));
    }
}

TEST_F(GameLuaDataTest, AnOfflineListReachesTheScriptsAndKeepsItsNumber)
{
    eval(R"(checkInstalledAppsOffline('{"ttl": 12, "gameCount": 1, "game_0": {"name": "x"}}'))");
    // The script receives an empty list text, while the host keeps the ttl of 12 as its number.
    EXPECT_EQ("offline [] ", eval("return trace"));
    EXPECT_EQ(12, host->getInstalledGames().number());
}

TEST_F(GameLuaDataTest, TheUpdateCheckAnswersOnlyWhenTheUpdaterEnds)
{
    struct Case
    {
        const char* what;
        bool starts;
        ScriptedProcess process;
        const char* trace;
    };
    // Exit code 0 reports an update and exit code 1 reports none. A process still running, or one
    // that never started, reports nothing.
    const Case cases[] = {
        {"exit code 0: an update", true, {true, 0}, "updateAvailable true update "},
        {"exit code 1: none", true, {true, 1}, "updateAvailable false update "},
        {"still running", true, {false, 0}, "update "},
        {"not started", false, {true, 0}, "update "},
    };
    const std::string updater = platform::executableFolder() + "/updater.exe";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new launcher for each case, so started() holds only this case's launch.
        RecordingLauncher launcher;
        launcher.starts = c.starts;
        launcher.process = c.process;
        eval("checkForUpdates()");
        // The check thread has finished before the frames run, so the answer is ready for the
        // first frame.
        waitForUpdateCheck();
        eval("trace = ''");
        frame(0.01f);
        frame(0.01f);
        // Two frames give two update notes. The answer appears only once, before the first of
        // them, so it is delivered a single time.
        EXPECT_EQ(std::string(c.trace) + "update ", eval("return trace"));
        ASSERT_EQ(1u, launcher.started().size());
        // The launcher records the program path, then each argument in brackets. A check passes
        // /justcheck.
        EXPECT_EQ(updater + " [updater.exe] [/justcheck]", launcher.started()[0]);
    }
}

TEST_F(GameLuaDataTest, TheUpdateCheckStartedBeforeAnAnswerIsTakenGivesItsOwnAnswerLater)
{
    // The second check answers after the frame took the first answer, with
    // nothing between the threads to order the two: under the thread
    // sanitizer (make tsan) they must not meet in one unguarded answer.
    RecordingLauncher launcher;
    // The first check uses the launcher's default process, and it answers true on the first frame
    // below.
    eval("checkForUpdates()");
    waitForUpdateCheck();
    std::atomic<bool> ended{false};
    // The second check's process keeps running until `ended` is set, then exits with 1.
    launcher.process = {true, 1, &ended};
    eval("checkForUpdates()");
    eval("trace = ''");
    // The frame takes the first answer while the second check is still running.
    frame(0.01f);
    EXPECT_EQ("updateAvailable true update ", eval("return trace"));
    // Once released, the second check ends and its own answer, false, arrives on a later frame.
    ended.store(true, std::memory_order_relaxed);
    waitForUpdateCheck();
    eval("trace = ''");
    frame(0.01f);
    EXPECT_EQ("updateAvailable false update ", eval("return trace"));
}

TEST_F(GameLuaDataTest, TheUpdaterStartsInUpdatingModeAndALaterFailureDropsAPendingAnswer)
{
    RecordingLauncher launcher;
    eval("callVersionUpdater()");
    ASSERT_EQ(1u, launcher.started().size());
    // Starting the updater itself passes /checknow instead of /justcheck.
    EXPECT_EQ(platform::executableFolder() + "/updater.exe [updater.exe] [/checknow]", launcher.started()[0]);

    eval("checkForUpdates()");
    waitForUpdateCheck();
    launcher.starts = false;
    // A failed updater launch after an answered check drops that pending answer, so the frame
    // shows only its update note.
    eval("callVersionUpdater()");
    eval("trace = ''");
    frame(0.01f);
    EXPECT_EQ("update ", eval("return trace"));

    // A check whose updater is still running after an answered one.
    launcher.starts = true;
    eval("checkForUpdates()");
    waitForUpdateCheck();
    // The later check's process does not end, and its pending state replaces the earlier answer,
    // so nothing is delivered.
    launcher.process.ends = false;
    eval("checkForUpdates()");
    waitForUpdateCheck();
    eval("trace = ''");
    frame(0.01f);
    EXPECT_EQ("update ", eval("return trace"));
}

} // namespace
} // namespace test
