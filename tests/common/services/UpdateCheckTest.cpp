// The update check without a script host, on a scripted launcher: the
// answer of the updater's exit, the updating mode, and a check on its own
// thread that its owner waits for (the thread sanitizer run, make tsan,
// covers the hand-off).
#include "services/UpdateCheck.h"

#include "support/RecordingLauncher.h"

#include <platform/ExecutablePath.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace
{

const std::string UPDATER = platform::executableFolder() + "/updater.exe";

// The answer waiting in result: "true", "false" or "none".
std::string answerIn(UpdateCheckResult& result)
{
    bool available = false;
    if (!result.take(available))
        return "none";
    return available ? "true" : "false";
}

TEST(UpdateCheck, TheUpdatersExitAnswers)
{
    struct Case
    {
        const char* what;
        bool starts;
        test::ScriptedProcess process;
        const char* answer;
    };
    const Case cases[] = {
        {"exit code 0: an update", true, {true, 0}, "true"},
        {"exit code 1: none", true, {true, 1}, "false"},
        {"still running: no answer, and an earlier one is dropped", true, {false, 0}, "none"},
        {"not started: the same", false, {true, 0}, "none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        test::RecordingLauncher launcher;
        launcher.starts = c.starts;
        launcher.process = c.process;
        UpdateCheckResult result;
        result.answer(true);
        UpdateCheck::run(result, 0);
        EXPECT_EQ(c.answer, answerIn(result));
        EXPECT_EQ("none", answerIn(result));
        ASSERT_EQ(1u, launcher.started().size());
        EXPECT_EQ(UPDATER + " [updater.exe] [/justcheck]", launcher.started()[0]);
    }
}

TEST(UpdateCheck, TheUpdaterInUpdatingModeAndAFailedStartDropsTheAnswer)
{
    test::RecordingLauncher launcher;
    UpdateCheck check;
    check.result()->answer(true);
    check.startUpdater();
    ASSERT_EQ(1u, launcher.started().size());
    EXPECT_EQ(UPDATER + " [updater.exe] [/checknow]", launcher.started()[0]);
    EXPECT_EQ("true", answerIn(*check.result()));

    check.result()->answer(true);
    launcher.starts = false;
    check.startUpdater();
    EXPECT_EQ("none", answerIn(*check.result()));
}

TEST(UpdateCheck, AChecksThreadEndsBeforeTheNextAndBeforeItsOwner)
{
    test::RecordingLauncher launcher;
    std::atomic<bool> ended{false};
    launcher.process = {true, 1, &ended};
    std::shared_ptr<UpdateCheckResult> result;
    {
        UpdateCheck check;
        result = check.result();
        check.start();
        ended.store(true, std::memory_order_relaxed);
        check.start();
    }
    // Both ran, and the owner waited for the last one, which answered.
    EXPECT_EQ(2u, launcher.started().size());
    EXPECT_EQ(1, result.use_count());
    EXPECT_EQ("false", answerIn(*result));
}

} // namespace
