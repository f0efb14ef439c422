// An OpenGL context made by SDL for an SDL window.
#include <platform/SdlGLContext.h>

#include <SDL.h>

#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <stdexcept>
#include <string>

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

// The GL driver is loaded once and stays for the life of the process, as in a
// game that makes its context at start. Unloaded when the display closes, it
// would take with it the only pointers to the blocks it keeps for good, and
// the leak checker would blame them on an unknown module.
void pinLoadedGLDrivers()
{
    dl_iterate_phdr(pinIfGLDriver, nullptr);
}

} // namespace

SdlGLContext::SdlGLContext(SDL_Window* window) : m_window(window), m_context(SDL_GL_CreateContext(window))
{
    if (!m_context)
    {
        throw std::runtime_error(std::string("Could not create an OpenGL context: ") + SDL_GetError());
    }
    pinLoadedGLDrivers();
    // The visual was fixed when the window was made; read back what it has.
    if (SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &m_depthBits) != 0)
    {
        m_depthBits = 0;
    }
}

SdlGLContext::~SdlGLContext()
{
    if (SDL_GL_GetCurrentContext() == m_context)
    {
        SDL_GL_MakeCurrent(m_window, nullptr);
    }
    SDL_GL_DeleteContext(m_context);
}

bool SdlGLContext::makeCurrent()
{
    return SDL_GL_MakeCurrent(m_window, m_context) == 0;
}

void SdlGLContext::swapBuffers()
{
    SDL_GL_SwapWindow(m_window);
}

bool SdlGLContext::setSwapInterval(int interval)
{
    return SDL_GL_SetSwapInterval(interval) == 0;
}

int SdlGLContext::depthBits() const
{
    return m_depthBits;
}

std::string SdlGLContext::errorText() const
{
    return SDL_GetError();
}

} // namespace platform
