// This test program started again as a child that runs one helper case,
// told what to do through its environment: how the Windows forms are seen
// from another process.
#ifndef TESTS_PLATFORM_CHILDPROGRAM_WIN32_H
#define TESTS_PLATFORM_CHILDPROGRAM_WIN32_H

#include <platform/ExecutablePath.h>
#include <platform/ProcessLauncher.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace test
{

// The environment variable that names the helper case a child runs.
const char CHILD_CASE[] = "BRIX_TEST_CHILD_CASE";

// Starts this program running only the helper case, with the variables set
// for it (and cleared again here: only the child sees them).
inline std::unique_ptr<platform::Process> startChild(const std::string& helperCase,
                                                     const std::vector<std::pair<std::string, std::string>>& variables,
                                                     std::vector<std::string> extraArguments = {})
{
    // The filter goes through the environment, so that the command line
    // holds only the arguments asked for.
    SetEnvironmentVariableA("GTEST_FILTER", helperCase.c_str());
    SetEnvironmentVariableA(CHILD_CASE, helperCase.c_str());
    for (const auto& v : variables)
        SetEnvironmentVariableA(v.first.c_str(), v.second.c_str());
    const std::string program = platform::executablePath();
    std::vector<std::string> arguments = {program};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    int error = 0;
    std::unique_ptr<platform::Process> child = platform::ProcessLauncher::current().start(program, arguments, &error);
    SetEnvironmentVariableA("GTEST_FILTER", nullptr);
    SetEnvironmentVariableA(CHILD_CASE, nullptr);
    for (const auto& v : variables)
        SetEnvironmentVariableA(v.first.c_str(), nullptr);
    return child;
}

// True in the child started for this helper case.
inline bool isChildFor(const char* helperCase)
{
    char name[256] = {};
    const DWORD n = GetEnvironmentVariableA(CHILD_CASE, name, sizeof name);
    return n > 0 && n < sizeof name && std::string(name) == helperCase;
}

inline std::string variable(const char* name)
{
    char value[4096] = {};
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

// Generous: a child under an emulator may take seconds to start.
const int CHILD_WAIT_MS = 60000;

} // namespace test

#endif
