// Replacing files on POSIX: fsync through any handle, rename replaces.
#include <platform/FileReplace.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform
{

int syncFileToDisk(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return errno;
    // errno is captured before close, which could otherwise overwrite it.
    int error = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return error;
}

int renameReplacing(const std::string& from, const std::string& to)
{
    // POSIX rename replaces an existing target in one step.
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool isFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace platform
