// The two system steps of replacing a file whole: bytes already written made
// durable, and the new file put in the old one's place in one step. Also
// whether a name is a folder, which some systems' fopen does not say.
#ifndef PLATFORM_FILEREPLACE_H
#define PLATFORM_FILEREPLACE_H

#include <string>

namespace platform
{

// Flushes the file's written bytes to the disk; 0, or the errno code.
int syncFileToDisk(const std::string& path);

// Renames from to to, replacing a file that is there in one step (on
// Windows also written through before it returns); 0, or the errno code.
int renameReplacing(const std::string& from, const std::string& to);

// True when the name is an existing folder.
bool isFolder(const std::string& path);

} // namespace platform

#endif
