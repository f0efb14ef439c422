// Where the running program's executable lies (from the module's file name).
#include <platform/ExecutablePath.h>

#include "WideText_WIN32.h"

#include <windows.h>

#include <vector>

namespace platform
{

std::string executablePath()
{
    // The wide call, because the narrow one cuts long paths at MAX_PATH.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;)
    {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return std::string();
        // A name that does not fit comes back cut, filling the buffer.
        if (n < buffer.size())
            return withForwardSlashes(fromWide(std::wstring(buffer.data(), n), Narrow::AnsiPath));
        if (buffer.size() >= 1u << 16)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace platform
