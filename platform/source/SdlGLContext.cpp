// An OpenGL context made by SDL for an SDL window.
#include <platform/SdlGLContext.h>

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace platform
{

SdlGLContext::SdlGLContext(SDL_Window* window) : window_(window), context_(SDL_GL_CreateContext(window))
{
    if (!context_)
    {
        throw std::runtime_error(std::string("Could not create an OpenGL context: ") + SDL_GetError());
    }
    // The visual was fixed when the window was made; read back what it has.
    if (SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits_) != 0)
    {
        depthBits_ = 0;
    }
}

SdlGLContext::~SdlGLContext()
{
    if (SDL_GL_GetCurrentContext() == context_)
    {
        SDL_GL_MakeCurrent(window_, nullptr);
    }
    SDL_GL_DeleteContext(context_);
}

bool SdlGLContext::makeCurrent()
{
    return SDL_GL_MakeCurrent(window_, context_) == 0;
}

void SdlGLContext::swapBuffers()
{
    SDL_GL_SwapWindow(window_);
}

bool SdlGLContext::setSwapInterval(int interval)
{
    return SDL_GL_SetSwapInterval(interval) == 0;
}

int SdlGLContext::depthBits() const
{
    return depthBits_;
}

std::string SdlGLContext::errorText() const
{
    return SDL_GetError();
}

} // namespace platform
