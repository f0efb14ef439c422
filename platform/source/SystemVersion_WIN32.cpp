// The version of the running system, as the kernel reports it.
#include <platform/SystemVersion.h>

#include <windows.h>

namespace platform
{

namespace
{

typedef LONG(WINAPI* GetVersionCall)(OSVERSIONINFOW*);

} // namespace

SystemVersion SystemVersion::query()
{
    // GetVersionEx answers what the program's manifest declares, not what
    // runs; the kernel's own call answers the truth.
    HMODULE kernel = GetModuleHandleW(L"ntdll.dll");
    FARPROC found = kernel ? GetProcAddress(kernel, "RtlGetVersion") : nullptr;
    if (!found)
        return SystemVersion{};
    GetVersionCall getVersion = reinterpret_cast<GetVersionCall>(reinterpret_cast<void*>(found));
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (getVersion(&info) != 0)
        return SystemVersion{};
    SystemVersion v;
    v.major = static_cast<int>(info.dwMajorVersion);
    v.minor = static_cast<int>(info.dwMinorVersion);
    v.build = static_cast<int>(info.dwBuildNumber);
    return v;
}

} // namespace platform
