// Starts programs with posix_spawn and opens documents with xdg-open.
#include <platform/PosixProcessLauncher.h>

#include <platform/PosixProcess.h>

#include "SystemLauncher.h"

#include <signal.h>
#include <spawn.h>

// environ is declared here because spawn passes it as the child's environment, so each child gets
// this process's variables as they stand when it starts.
extern char** environ;

namespace platform
{

namespace
{

// The child starts with no blocked signals and SIGPIPE at its default,
// whatever this process did with them.
int spawn(pid_t& pid, const std::string& program, const std::vector<std::string>& arguments, bool search)
{
    // The pointers borrow the caller's strings, so arguments must stay alive until the spawn
    // returns; the trailing nullptr ends the list as exec requires.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& a : arguments)
    {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    // A failing init returns its error number at once, with no attribute object left to destroy.
    if (int e = posix_spawnattr_init(&attr))
    {
        return e;
    }
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // The mask and default set take effect only with these flags; without them the child would
    // keep this process's blocked signals and its handling of SIGPIPE.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // search picks posix_spawnp, which looks a bare name up on PATH; otherwise program is used as
    // a path.
    int e = search ? posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv.data(), environ)
                   : posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    return e;
}

} // namespace

std::unique_ptr<Process> PosixProcessLauncher::start(const std::string& program,
                                                     const std::vector<std::string>& arguments, int* error)
{
    pid_t pid = 0;
    // With no arguments the program name alone becomes argv[0]; otherwise arguments[0] is argv[0]
    // and program only names the file run, e.g. start("/bin/ls", {}) runs it with argv
    // {"/bin/ls"}.
    int e = spawn(pid, program, arguments.empty() ? std::vector<std::string>{program} : arguments, false);
    // error receives the posix_spawn result, 0 on success, whenever the caller asks for it.
    if (error)
    {
        *error = e;
    }
    if (e != 0)
    {
        return nullptr;
    }
    return std::make_unique<PosixProcess>(pid);
}

bool PosixProcessLauncher::openDocument(const std::string& name)
{
    pid_t pid = 0;
    if (spawn(pid, "xdg-open", {"xdg-open", name}, true) != 0)
    {
        return false;
    }
    // No Process object is handed out for the opener, so a detached waiter reaps it instead of
    // leaving a zombie.
    PosixProcess::reapLater(pid);
    return true;
}

PosixProcessLauncher& PosixProcessLauncher::instance()
{
    static PosixProcessLauncher launcher;
    return launcher;
}

ProcessLauncher& systemLauncher()
{
    return PosixProcessLauncher::instance();
}

} // namespace platform
