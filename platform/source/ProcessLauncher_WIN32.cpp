// Starting programs with CreateProcessW and opening documents with the
// shell's "open" verb.
#include <platform/CommandLine.h>
#include <platform/Process.h>

#include "SystemLauncher.h"
#include "WideText_WIN32.h"

#include <windows.h>

#include <shellapi.h>

#include <climits>

namespace platform
{

namespace
{

// A started program, waited for on its process handle.
class WindowsProcess : public Process
{
public:
    // Takes ownership of the process handle; the destructor closes it.
    WindowsProcess(HANDLE process, DWORD id) : m_process(process), m_id(id) {}

    ~WindowsProcess() override { CloseHandle(m_process); }

    bool waitForExit(int timeoutMs) override
    {
        if (m_ended)
            return true;
        // A negative timeout checks once without waiting, as a zero wait does.
        const DWORD wait = timeoutMs < 0 ? 0 : static_cast<DWORD>(timeoutMs);
        // A timeout and a failed wait both answer false, leaving the process counted as running.
        if (WaitForSingleObject(m_process, wait) != WAIT_OBJECT_0)
            return false;
        DWORD code = 0;
        // If the code can't be read the wait reports false, and a later call waits and tries
        // again.
        if (!GetExitCodeProcess(m_process, &code))
            return false;
        // Exit codes above INT_MAX wrap to negative values in the int.
        m_code = static_cast<int>(code);
        m_ended = true;
        return true;
    }

    bool exitCode(int& code) const override
    {
        if (!m_ended)
            return false;
        code = m_code;
        return true;
    }

    int id() const override { return static_cast<int>(m_id); }

private:
    HANDLE m_process;
    DWORD m_id;
    bool m_ended = false;
    int m_code = 0;
};

class WindowsProcessLauncher : public ProcessLauncher
{
public:
    std::unique_ptr<Process> start(const std::string& program, const std::vector<std::string>& arguments,
                                   int* error) override
    {
        // The program is named, never searched for; the command line only
        // carries the arguments, argv[0] first as the child reads them.
        const std::wstring application = toWide(program, Narrow::AnsiPath);
        std::wstring line =
            toWide(commandLine(arguments.empty() ? std::vector<std::string>{program} : arguments), Narrow::AnsiPath);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION started{};
        // CreateProcessW may write into the command line.
        line.push_back(L'\0');
        // No handles are inherited (FALSE), and the child gets this process's environment and
        // current directory (the nullptrs).
        const BOOL made = CreateProcessW(application.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                         &startup, &started);
        // GetLastError is read straight after the failed call, before anything else can change it;
        // 0 stands for success.
        const DWORD code = made ? 0 : GetLastError();
        if (error)
            *error = static_cast<int>(code);
        if (!made)
            return nullptr;
        // The thread handle is not needed; only the process handle is kept, for waiting and the
        // exit code.
        CloseHandle(started.hThread);
        return std::make_unique<WindowsProcess>(started.hProcess, started.dwProcessId);
    }

    bool openDocument(const std::string& name) override
    {
        SHELLEXECUTEINFOA info{};
        info.cbSize = sizeof(info);
        // SEE_MASK_NOASYNC makes the call finish its work before returning, so the name's buffer
        // need only live for the call.
        info.fMask = SEE_MASK_NOASYNC;
        info.lpVerb = "open";
        info.lpFile = name.c_str();
        info.nShow = SW_SHOWNORMAL;
        // The name goes to the shell as narrow text, unlike start, which converts to wide
        // characters first.
        return ShellExecuteExA(&info) != 0;
    }
};

} // namespace

ProcessLauncher& systemLauncher()
{
    // One launcher for the whole program, made on first use; ProcessLauncher::current returns it
    // when no other launcher is installed.
    static WindowsProcessLauncher launcher;
    return launcher;
}

} // namespace platform
