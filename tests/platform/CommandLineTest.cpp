// Argument vectors joined into one Windows command line: what needs quotes,
// and how quotes and the backslashes before them are escaped.
#include <gtest/gtest.h>

#include <platform/CommandLine.h>

using namespace platform;

namespace
{

TEST(CommandLineTest, QuotesOnlyWhatTheSplitterWouldBreak)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> arguments;
        std::string line;
    };
    // Backslashes double only where a quote follows them. "a\\\"b" (a, backslash, quote, b)
    // becomes a, three backslashes, quote, b inside quotes: the original backslash is doubled and
    // the quote gets its own. A trailing backslash doubles before the closing quote so that it
    // does not escape it. An empty argument is written as "" so it keeps its position.
    const Case cases[] = {
        {"plain words", {"updater.exe", "/justcheck"}, "updater.exe /justcheck"},
        {"a path with backslashes stays", {"C:\\Games\\up.exe"}, "C:\\Games\\up.exe"},
        {"a space", {"C:\\Program Files\\up.exe", "x"}, "\"C:\\Program Files\\up.exe\" x"},
        {"a tab", {"a\tb"}, "\"a\tb\""},
        {"an empty argument keeps its place", {"a", "", "b"}, "a \"\" b"},
        {"a quote is escaped", {"say \"hi\""}, "\"say \\\"hi\\\"\""},
        {"backslashes before a quote double", {"a\\\"b"}, "\"a\\\\\\\"b\""},
        {"trailing backslashes double before the closing quote", {"C:\\My Folder\\"}, "\"C:\\My Folder\\\\\""},
        {"backslashes inside stay single", {"a b\\c"}, "\"a b\\c\""},
        {"no arguments", {}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.line, commandLine(c.arguments));
    }
}

} // namespace
