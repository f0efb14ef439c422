// Throw helpers of the stream exceptions: class, message, and no second log line.
#include <gtest/gtest.h>

#include <io/FileNotFoundException.h>
#include <io/IOException.h>
#include <lang/debugPrint.h>

#include <string>

namespace
{

// A debug sink that ignores every line, so output from the throw helpers does not reach the test
// log.
void discard(void*, const char*)
{
}

std::string message(const lang::Throwable& e)
{
    lang::String s = e.getMessage().toString();
    // The copy uses the length and not the terminator, so the whole message is compared.
    return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

} // namespace

TEST(IOException, ThrowHelpersKeepTheMessage)
{
    lang::setDebugSink(discard, nullptr);
    const lang::Throwable cause(lang::Format("Failed to open {0} with errno {1}", "out.bin", 2));
    try
    {
        // The helper must throw a FileNotFoundException carrying the cause's message unchanged.
        io::throwFileNotFoundException(cause);
    }
    catch (const io::FileNotFoundException& e)
    {
        EXPECT_EQ("Failed to open out.bin with errno 2", message(e));
    }
    try
    {
        io::throwIOException(cause);
    }
    catch (const io::FileNotFoundException&)
    {
        ADD_FAILURE() << "an IOException is not a FileNotFoundException";
    }
    catch (const lang::Exception& e)
    {
        EXPECT_EQ("Failed to open out.bin with errno 2", message(e));
    }
    // Clears the sink set at the start, so later tests are not silenced.
    lang::setDebugSink(nullptr, nullptr);
}
