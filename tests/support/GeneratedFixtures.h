// Test helper shared by the test folders: runs a fixture generator script once
// per version of the script into a folder under the temp dir (a lock keeps
// parallel test processes from making it twice) and names that folder.
#ifndef TESTS_SUPPORT_GENERATEDFIXTURES_H
#define TESTS_SUPPORT_GENERATEDFIXTURES_H

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <unistd.h>

// The folder the script wrote, or "" when it could not run. The script is
// called as: python3 SCRIPT FOLDER. prefix names the folder.
inline std::string generatedFixtures(const std::string& script, const std::string& prefix)
{
    std::ifstream in(script, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    if (content.str().empty())
        return "";
    const std::string folder =
        (std::filesystem::temp_directory_path() /
         (prefix + "-" + std::to_string(getuid()) + "-" + std::to_string(std::hash<std::string>()(content.str()))))
            .string();
    const std::string done = folder + "/.complete";
    const int lock = open((folder + ".lock").c_str(), O_CREAT | O_RDWR, 0600);
    if (lock >= 0)
        flock(lock, LOCK_EX);
    if (!std::filesystem::exists(done))
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        const std::string command = "python3 '" + script + "' '" + folder + "'";
        if (std::system(command.c_str()) == 0)
            std::ofstream(done) << "ok\n";
    }
    if (lock >= 0)
        close(lock);
    return std::filesystem::exists(done) ? folder : "";
}

#endif
