// The per-user folder for an application's data, made when missing.
#include <platform/AppDataFolder.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform
{

namespace
{

// A name must stay one folder below its parent.
bool isFolderName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
    {
        return home;
    }
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
    {
        return found->pw_dir;
    }
    return std::string();
}

// Like mkdir -p; new folders are private to the user, as the data home
// itself should be.
bool makeFolders(const std::string& path)
{
    for (std::size_t i = 1; i <= path.size(); ++i)
    {
        if (i != path.size() && path[i] != '/')
        {
            continue;
        }
        std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
        {
            return false;
        }
    }
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool appDataFolder(const std::string& publisher, const std::string& product, std::string& folder)
{
    folder.clear();
    if (!isFolderName(publisher) || !isFolderName(product))
    {
        return false;
    }
    // A relative data home is to be ignored, as if it were not set.
    std::string base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
    {
        base = dataHome;
    }
    else
    {
        std::string home = homeFolder();
        if (home.empty())
        {
            return false;
        }
        base = home + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/')
    {
        base.pop_back();
    }
    std::string path = (base == "/" ? std::string() : base) + "/" + publisher + "/" + product;
    if (!makeFolders(path))
    {
        return false;
    }
    folder = path;
    return true;
}

} // namespace platform
