// The version of the running system as three numbers (major, minor, build),
// read from the kernel's release text (on Windows, the kernel's version).
#ifndef PLATFORM_SYSTEMVERSION_H
#define PLATFORM_SYSTEMVERSION_H

#include <string>

namespace platform
{

struct SystemVersion
{
    int major = 0;
    int minor = 0;
    int build = 0;

    // The running system's version (uname's release; RtlGetVersion).
    static SystemVersion query();
    // The leading numbers of a release text such as "6.1.0-13-amd64"; numbers
    // that are missing count as 0.
    static SystemVersion parse(const std::string& release);
    // "major.minor.build".
    std::string text() const;
};

} // namespace platform

#endif
