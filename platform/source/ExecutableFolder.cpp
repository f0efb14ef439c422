// The folder of the executable, from its path, on every system.
#include <platform/ExecutablePath.h>

namespace platform
{

std::string executableFolder()
{
    std::string path = executablePath();
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // A drive's root keeps its slash: "C:" alone means that drive's current folder.
    if (slash == 2 && path[0] != '/' && path[1] == ':')
        return path.substr(0, 3);
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace platform
