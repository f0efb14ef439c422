// The GL driver is loaded once and stays for the life of the process, as in a
// game that makes its context at start. Unloaded when the last GL window
// closes, it would take with it the only pointers to the blocks it keeps for
// good (on some processors the driver keeps a cache-topology mask from its
// first start), and the leak checker would blame them on an unknown module;
// loading it again for the next window would also repeat its start-up.
#include "GLDriver.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace platform
{

namespace
{

// The GL stack's pieces that are loaded on demand: the vendor library and the
// driver it picks when the first context is made.
bool isLoadedGLDriver(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    size_t length = std::strlen(name);
    const char DRIVER_SUFFIX[] = "_dri.so";
    size_t suffixLength = sizeof(DRIVER_SUFFIX) - 1;
    bool driver = length > suffixLength && std::strcmp(name + length - suffixLength, DRIVER_SUFFIX) == 0;
    return driver || std::strncmp(name, "libGLX_", 7) == 0 || std::strncmp(name, "libglapi", 8) == 0;
}

int pinIfGLDriver(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name && info->dlpi_name[0] && isLoadedGLDriver(info->dlpi_name))
    {
        // NOLOAD only adds a reference to what is already mapped; NODELETE
        // keeps it mapped after the last dlclose.
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

} // namespace

void pinLoadedGLDrivers()
{
    dl_iterate_phdr(pinIfGLDriver, nullptr);
}

} // namespace platform
