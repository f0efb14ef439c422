// The per-user folder for an application's data: the user's roaming
// application-data folder with publisher\product below it, made by the shell
// when missing.
#include <platform/AppDataFolder.h>

#include "WideText_WIN32.h"

#include <windows.h>

#include <shlobj.h>

namespace platform
{

namespace
{

// A name must stay one folder below its parent, whichever separator it uses.
bool isFolderName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

bool appDataFolder(const std::string& publisher, const std::string& product, std::string& folder)
{
    folder.clear();
    if (!isFolderName(publisher) || !isFolderName(product))
        return false;
    const std::string subFolder = publisher + "\\" + product;
    char path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathAndSubDirA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                         subFolder.c_str(), path)))
        return false;
    folder = withForwardSlashes(path);
    return true;
}

} // namespace platform
