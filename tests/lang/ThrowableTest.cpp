// The exception classes: hierarchy, throw helpers, the creation log line and
// the "C++ Exception Generated!" report with its three answers.
#include <gtest/gtest.h>

#include <gr/GraphicsException.h>
#include <io/FileNotFoundException.h>
#include <lang/Exception.h>
#include <lang/FormatException.h>
#include <lang/OutOfMemoryException.h>
#include <lang/ThreadInterruptedException.h>
#include <lang/Throwable.h>
#include <lua/LuaException.h>

#include "support/DebugCapture.h"
#include "support/Environment.h"

#include <cstdlib>
#include <string>

using lang::Format;
using lang::Throwable;

namespace
{

// Uses the String's explicit length rather than a terminator, so the whole message is compared
// byte for byte.
std::string message(const Throwable& e)
{
    lang::String s = e.getMessage().toString();
    return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

// Sets BRIX_MSGBOX for one scope and restores the previous value.
class ScopedMessageBoxAnswer
{
public:
    // Saves the current value before overwriting it, so the destructor can put it back.
    explicit ScopedMessageBoxAnswer(const char* answer)
    {
        const char* old = getenv("BRIX_MSGBOX");
        // m_had tells an unset variable apart from one set to an empty string.
        m_had = old != nullptr;
        if (old)
            m_old = old;
        test::setEnv("BRIX_MSGBOX", answer);
    }
    // Restores the earlier value, or removes the variable if it was unset before.
    ~ScopedMessageBoxAnswer()
    {
        if (m_had)
            test::setEnv("BRIX_MSGBOX", m_old.c_str());
        else
            test::unsetEnv("BRIX_MSGBOX");
    }

private:
    bool m_had;
    std::string m_old;
};

} // namespace

TEST(Throwable, CreationLogsTheMessageCutTo255)
{
    DebugCapture capture;
    // Constructing a Throwable writes one debug line quoting its formatted message.
    Throwable t(Format("Failed to open {0} with errno {1}", "save.lua", 13));
    EXPECT_EQ("Created Throwable( \"Failed to open save.lua with errno 13\" )\n", capture.text());
    capture.clear();

    // A 300-character message is logged as its first 255 characters only.
    const std::string longText(300, 'm');
    Throwable big(Format("{0}", lang::String(longText.c_str())));
    EXPECT_EQ("Created Throwable( \"" + std::string(255, 'm') + "\" )\n", capture.text());
    EXPECT_EQ(longText, message(big)) << "the message itself is not cut";
    capture.clear();

    // Copy construction writes no debug line.
    Throwable copy(big);
    EXPECT_EQ("", capture.text()) << "copies do not log";
}

TEST(Throwable, ThrowHelpersThrowTheirClassWithTheMessage)
{
    DebugCapture capture;
    const Throwable cause(Format("reason {0}", 1));
    // Clears the creation line of cause, so only what the helpers log is checked below.
    capture.clear();
    try
    {
        // The FormatException handler comes first, so it catches a thrown FormatException before
        // the more general lang::Exception handler can.
        lang::throwException(cause);
    }
    catch (const lang::FormatException&)
    {
        FAIL() << "wrong class";
    }
    catch (const lang::Exception& e)
    {
        EXPECT_EQ("reason 1", message(e));
    }
    EXPECT_THROW(lang::throwFormatException(cause), lang::FormatException);
    EXPECT_THROW(lang::throwOutOfMemoryException(cause), lang::OutOfMemoryException);
    EXPECT_EQ("", capture.text()) << "helpers rethrow without a second log line";

    try
    {
        // Takes no message: the exception's message is empty and nothing is logged.
        lang::throwOutOfMemory();
    }
    catch (const lang::OutOfMemoryException& e)
    {
        EXPECT_EQ("", message(e));
    }
    EXPECT_EQ("", capture.text()) << "out of memory is thrown without a log line";
}

TEST(Throwable, HierarchyOfEveryNamespace)
{
    DebugCapture capture;
    const Format f("x");
    // Each thrown class must be caught as its base; FormatException is checked against Throwable
    // only.
    EXPECT_THROW(throw io::FileNotFoundException(f), io::IOException);
    EXPECT_THROW(throw io::IOException(f), lang::Exception);
    EXPECT_THROW(throw gr::GraphicsException(f), lang::Exception);
    EXPECT_THROW(throw lua::LuaException(f), lang::Exception);
    EXPECT_THROW(throw lang::ThreadInterruptedException(f), lang::Exception);
    EXPECT_THROW(throw lang::OutOfMemoryException(f), lang::Exception);
    EXPECT_THROW(throw lang::FormatException(f), lang::Throwable);
}

TEST(Throwable, MalformedMessageThrowsTheFormatExceptionInstead)
{
    DebugCapture capture;
    try
    {
        // "Bad {0" has no closing brace. Format throws its own FormatException while building the
        // message, so no lang::Exception ever reaches the handlers.
        throw lang::Exception(Format("Bad {0"));
    }
    catch (const lang::FormatException& e)
    {
        EXPECT_EQ("Failed to format \"Bad {0\", '}' not found after 5", message(e));
    }
    catch (...)
    {
        FAIL() << "expected the formatter's own exception";
    }
}

TEST(Throwable, ShowMessageBoxRetryAndIgnoreReturn)
{
    DebugCapture capture;
    const lang::Exception e(Format("script {0} failed", "menu.lua"));
    // Both retry and ignore must return to the caller, and each run is checked the same way.
    for (const char* answer : {"retry", "ignore"})
    {
        // showMessageBox reads its answer from BRIX_MSGBOX; the scope object restores the variable
        // after each run.
        ScopedMessageBoxAnswer scoped(answer);
        // The stdout line and the stderr report are captured separately, so each stream is checked
        // on its own.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Throwable::showMessageBox(e);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ("EXCEPTION: script menu.lua failed\n", out);
        EXPECT_NE(std::string::npos, err.find("C++ Exception Generated!")) << err;
        EXPECT_NE(std::string::npos, err.find("script menu.lua failed")) << err;
    }
}

// The abort answer must end the process with exit code -1 and write the report to stderr.
TEST(ThrowableDeathTest, ShowMessageBoxAbortEndsTheProcessWithMinusOne)
{
    // The parent sees -1 as the system keeps it: all 32 bits on Windows, the
    // low 8 (255) in a POSIX wait status.
#ifdef _WIN32
    const int minusOneAsSeen = -1;
#else
    // The low 8 bits of -1 are 255.
    const int minusOneAsSeen = 255;
#endif
    // The threadsafe style runs the statement in a freshly started copy of the test program rather
    // than a forked one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // exit(0) is reached only if showMessageBox returns, and exit code 0 then fails
    // ExitedWithCode. The plus signs are escaped because the last argument is a regular
    // expression.
    EXPECT_EXIT(
        {
            test::setEnv("BRIX_MSGBOX", "abort");
            lang::setDebugSink(nullptr, nullptr);
            Throwable::showMessageBox(lang::Exception(Format("fatal {0}", 1)));
            exit(0);
        },
        testing::ExitedWithCode(minusOneAsSeen), "C\\+\\+ Exception Generated!");
}
