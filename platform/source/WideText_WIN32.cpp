// UTF-8 to and from UTF-16 for the wide system calls.
#include "WideText_WIN32.h"

#include <windows.h>

#include <algorithm>

namespace platform
{

namespace
{

UINT codePage(Narrow encoding)
{
    // AnsiPath uses the system's current ANSI page.
    return encoding == Narrow::Utf8 ? CP_UTF8 : CP_ACP;
}

// Only UTF-8 may refuse invalid input; the ANSI pages take every byte.
DWORD toWideFlags(Narrow encoding)
{
    return encoding == Narrow::Utf8 ? MB_ERR_INVALID_CHARS : 0;
}

DWORD fromWideFlags(Narrow encoding)
{
    return encoding == Narrow::Utf8 ? WC_ERR_INVALID_CHARS : 0;
}

} // namespace

std::wstring toWide(const std::string& text, Narrow encoding)
{
    if (text.empty())
        return std::wstring();
    const int size = static_cast<int>(text.size());
    // The first call, with no output buffer, only measures. The length is passed explicitly, so no
    // terminator is counted or stored. Zero means invalid UTF-8 or a failure, and the result is
    // then empty.
    const int length = MultiByteToWideChar(codePage(encoding), toWideFlags(encoding), text.data(), size, nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    // Same input and same length as the measuring call, so this fills the string exactly.
    MultiByteToWideChar(codePage(encoding), toWideFlags(encoding), text.data(), size, &wide[0], length);
    return wide;
}

std::string fromWide(const std::wstring& text, Narrow encoding)
{
    if (text.empty())
        return std::string();
    const int size = static_cast<int>(text.size());
    // The same two steps as toWide: measure without a buffer, then convert into a string of
    // exactly that size.
    const int length = WideCharToMultiByte(codePage(encoding), fromWideFlags(encoding), text.data(), size, nullptr, 0,
                                           nullptr, nullptr);
    if (length <= 0)
        return std::string();
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage(encoding), fromWideFlags(encoding), text.data(), size, &narrow[0], length, nullptr,
                        nullptr);
    return narrow;
}

std::string withForwardSlashes(std::string path)
{
    // Only backslashes change: "C:\a\b" becomes "C:/a/b".
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string systemErrorText(unsigned long code)
{
    wchar_t* buffer = nullptr;
    // The system allocates the buffer, which is why LocalFree follows. The length does not count
    // the terminator.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = length > 0 ? fromWide(std::wstring(buffer, length), Narrow::Utf8) : std::string();
    LocalFree(buffer);
    // Trailing line breaks, spaces and dots go, so "The system cannot find the file
    // specified.\r\n" ends at "specified".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    // A code the system has no text for still gives something to show, for example "error 12345".
    if (text.empty())
        text = "error " + std::to_string(code);
    return text;
}

} // namespace platform
