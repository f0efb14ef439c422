// Starts programs with posix_spawn and opens documents with xdg-open.
#ifndef PLATFORM_POSIXPROCESSLAUNCHER_H
#define PLATFORM_POSIXPROCESSLAUNCHER_H

#include <platform/ProcessLauncher.h>

namespace platform
{

class PosixProcessLauncher : public ProcessLauncher
{
public:
    std::unique_ptr<Process> start(const std::string& program, const std::vector<std::string>& arguments,
                                   int* error) override;
    bool openDocument(const std::string& name) override;

    static PosixProcessLauncher& instance();
};

} // namespace platform

#endif
