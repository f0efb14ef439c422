// The version of the running system, read from the kernel's release text.
#include <platform/SystemVersion.h>

#include <sys/utsname.h>

namespace platform
{

SystemVersion SystemVersion::query()
{
    utsname name{};
    if (uname(&name) != 0)
    {
        return SystemVersion{};
    }
    return parse(name.release);
}

} // namespace platform
