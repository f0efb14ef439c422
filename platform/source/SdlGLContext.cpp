// An OpenGL context made by SDL for an SDL window.
#include <platform/SdlGLContext.h>

#include "GLDriver.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace platform
{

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
