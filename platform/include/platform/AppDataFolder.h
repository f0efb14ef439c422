// The per-user folder for an application's data:
// ${XDG_DATA_HOME:-$HOME/.local/share}/<publisher>/<product>, made when missing
// (on Windows the user's roaming application-data folder in its place).
#ifndef PLATFORM_APPDATAFOLDER_H
#define PLATFORM_APPDATAFOLDER_H

#include <string>

namespace platform
{

// The folder's path in folder, with "/" between its parts, creating every
// missing part. False (folder left empty) when either name is empty, ".",
// ".." or holds a "/" (on Windows also a "\\"), when no home folder is
// known, or when the folder cannot be made.
bool appDataFolder(const std::string& publisher, const std::string& product, std::string& folder);

} // namespace platform

#endif
