// The log-and-go-on helper: which exceptions it stops, the text it hands on,
// and what it lets through.
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/catchFailures.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace
{

// catchFailures returns true when the work ends normally. For a lang::Exception or a
// std::runtime_error it returns false and passes that exception's message text to the callback
// exactly once. A Format-built message arrives already filled in.
TEST(CatchFailures, EngineAndStandardFailuresHandOnTheirTextAndEndTheStep)
{
    struct Case
    {
        const char* shows;
        std::function<void()> work;
        bool finished;
        const char* message;
    };
    const Case cases[] = {
        {"a step that ends normally", [] {}, true, ""},
        {"an engine failure", [] { throw lang::Exception(lang::Format("Saving {0} failed", "settings.lua")); }, false,
         "Saving settings.lua failed"},
        {"a standard failure", [] { throw std::runtime_error("no window"); }, false, "no window"},
    };
    for (const Case& c : cases)
    {
        // Labels any failing expectation with the case it came from.
        SCOPED_TRACE(c.shows);
        std::string heard;
        int calls = 0;
        const bool finished = lang::catchFailures(c.work,
                                                  [&](const char* message)
                                                  {
                                                      heard = message;
                                                      ++calls;
                                                  });
        EXPECT_EQ(c.finished, finished);
        EXPECT_EQ(c.message, heard);
        // The callback must stay silent on success and be called once on failure, never twice.
        EXPECT_EQ(c.finished ? 0 : 1, calls);
    }
}

// A thrown int is neither kind of failure, so it leaves catchFailures unchanged and the callback
// is never called.
TEST(CatchFailures, OtherThrowsPassThroughForTheCallersOwnWord)
{
    bool reported = false;
    EXPECT_THROW(lang::catchFailures([] { throw 7; }, [&](const char*) { reported = true; }), int);
    EXPECT_FALSE(reported);
}

} // namespace
