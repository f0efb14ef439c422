// Starting programs and opening documents with the desktop's handler. Code
// asks for the current launcher; tests install one of their own.
#ifndef PLATFORM_PROCESSLAUNCHER_H
#define PLATFORM_PROCESSLAUNCHER_H

#include <platform/Process.h>

#include <memory>
#include <string>
#include <vector>

namespace platform
{

class ProcessLauncher
{
public:
    virtual ~ProcessLauncher();

    // Starts the program at this path (no search, no shell) with this
    // argument vector, argv[0] first. Null on failure, with the errno code
    // in *error when error is given (on Windows, the system's error code).
    virtual std::unique_ptr<Process> start(const std::string& program, const std::vector<std::string>& arguments,
                                           int* error) = 0;
    // Hands a document, folder or address to the desktop's opener; true when
    // the opener started. Nobody waits for it.
    virtual bool openDocument(const std::string& name) = 0;

    // The launcher in force: the system's own unless a test installed another.
    static ProcessLauncher& current();
    // Installs a launcher (not owned); null restores the system's. Returns
    // the one installed before.
    static ProcessLauncher* install(ProcessLauncher* launcher);

protected:
    ProcessLauncher() = default;
    ProcessLauncher(const ProcessLauncher&) = delete;
    ProcessLauncher& operator=(const ProcessLauncher&) = delete;
};

} // namespace platform

#endif
