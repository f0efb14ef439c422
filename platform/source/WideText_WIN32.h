// UTF-8 to and from the system's UTF-16, and the system's paths in the form
// the engine builds them. Private to the platform layer on Windows.
#ifndef PLATFORM_WIDETEXT_WIN32_H
#define PLATFORM_WIDETEXT_WIN32_H

#include <string>

namespace platform
{

// Texts shown to the player are UTF-8. Paths are in the system's ANSI code
// page, because that is what the C library's fopen takes: a path handed to or
// taken from a wide call is converted in that page.
enum class Narrow
{
    Utf8,
    AnsiPath
};

// Text that is not valid in the source encoding converts to an empty string;
// a character the ANSI page lacks becomes its default character.
std::wstring toWide(const std::string& text, Narrow encoding);
std::string fromWide(const std::wstring& text, Narrow encoding);

// Backslashes become "/": paths the system hands out are taken as the
// engine's own paths are built.
std::string withForwardSlashes(std::string path);

// The system's text for an error code of GetLastError or WSAGetLastError,
// without the trailing line break.
std::string systemErrorText(unsigned long code);

} // namespace platform

#endif
