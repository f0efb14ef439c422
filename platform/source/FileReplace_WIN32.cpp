// Replacing files on Windows: flushing needs a handle opened for writing,
// and rename does not replace, so the move is asked to.
#include <platform/FileReplace.h>

#include "WideText_WIN32.h"

#include <windows.h>

#include <cerrno>

namespace platform
{

namespace
{

// The errno the C library would give for the system's code.
int errnoFor(DWORD code)
{
    switch (code)
    {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    default:
        return EIO;
    }
}

} // namespace

int syncFileToDisk(const std::string& path)
{
    // Others may hold the file open to read it meanwhile.
    HANDLE file = CreateFileW(toWide(path, Narrow::AnsiPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return errnoFor(GetLastError());
    const int error = FlushFileBuffers(file) ? 0 : errnoFor(GetLastError());
    CloseHandle(file);
    return error;
}

int renameReplacing(const std::string& from, const std::string& to)
{
    if (MoveFileExW(toWide(from, Narrow::AnsiPath).c_str(), toWide(to, Narrow::AnsiPath).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return errnoFor(GetLastError());
}

bool isFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(toWide(path, Narrow::AnsiPath).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace platform
