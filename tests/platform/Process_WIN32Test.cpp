// Programs started on Windows: the exit code comes back, every argument
// reaches the child as it was given (spaces, quotes, backslashes), and a
// program that is not there is an error, not a process.
#include <gtest/gtest.h>

#include <platform/ProcessLauncher.h>

#include "ChildProgram_WIN32.h"

#include <cstdlib>
#include <stdlib.h>

using namespace platform;

namespace
{

// Names of the variables that the parent passes to the child through startChild and that the child
// reads back with test::variable.
const char EXIT_CODE[] = "BRIX_TEST_EXIT_CODE";
const char EXPECTED[] = "BRIX_TEST_EXPECTED_ARGUMENTS";
// Ends each argument in both the expected string and the seen string, so an empty argument still
// adds one separator and is counted.
const char SEPARATOR = '\x1f';
const int ARGUMENTS_DIFFER = 3;

TEST(ProcessChild, ExitsWithTheCodeAsked)
{
    if (!test::isChildFor("ProcessChild.ExitsWithTheCodeAsked"))
        GTEST_SKIP() << "runs only as a child";
    std::exit(std::atoi(test::variable(EXIT_CODE).c_str()));
}

TEST(ProcessChild, ComparesItsArguments)
{
    if (!test::isChildFor("ProcessChild.ComparesItsArguments"))
        GTEST_SKIP() << "runs only as a child";
    // The arguments as the C run-time split the command line.
    std::string seen;
    // __argv is the C run-time's split of the command line. It is joined in the same form as the
    // expected string, so any change in count, order or content makes the two differ.
    for (int i = 1; i < __argc; ++i)
        seen += std::string(__argv[i]) + SEPARATOR;
    std::exit(seen == test::variable(EXPECTED) ? 0 : ARGUMENTS_DIFFER);
}

TEST(ProcessTest, TheExitCodeComesBack)
{
    // 1000 does not fit in a byte, so the full exit code must come back, not just its low 8 bits.
    for (int code : {0, 1, 7, 255, 1000})
    {
        SCOPED_TRACE(code);
        std::unique_ptr<Process> child =
            test::startChild("ProcessChild.ExitsWithTheCodeAsked", {{EXIT_CODE, std::to_string(code)}});
        ASSERT_TRUE(child);
        int seen = -1;
        EXPECT_FALSE(child->exitCode(seen)) << "no code before the wait saw the end";
        ASSERT_TRUE(child->waitForExit(test::CHILD_WAIT_MS));
        ASSERT_TRUE(child->exitCode(seen));
        EXPECT_EQ(code, seen);
        EXPECT_GT(child->id(), 0);
    }
}

TEST(ProcessTest, EveryArgumentArrivesWhole)
{
    // Empty strings, embedded quotes, a trailing backslash and backslashes before a quote are the
    // cases where Windows command-line quoting can lose or merge arguments.
    const std::vector<std::string> arguments = {
        "/justcheck", "two words", "", "say \"hi\"", "C:\\Folder With Space\\", "a\\\\\"b", "tab\there",
    };
    std::string expected;
    for (const std::string& a : arguments)
        expected += a + SEPARATOR;
    std::unique_ptr<Process> child =
        test::startChild("ProcessChild.ComparesItsArguments", {{EXPECTED, expected}}, arguments);
    ASSERT_TRUE(child);
    ASSERT_TRUE(child->waitForExit(test::CHILD_WAIT_MS));
    int code = -1;
    ASSERT_TRUE(child->exitCode(code));
    EXPECT_EQ(0, code);
}

TEST(ProcessTest, AMissingProgramIsTheSystemsError)
{
    int error = 0;
    std::unique_ptr<Process> p =
        ProcessLauncher::current().start("C:/no/such/folder/updater.exe", {"updater.exe", "/justcheck"}, &error);
    EXPECT_FALSE(p);
    // The folder itself is missing, so the system reports ERROR_PATH_NOT_FOUND, not a missing
    // file.
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, error);
}

} // namespace
