// An OpenGL context made by SDL for an SDL window.
#ifndef PLATFORM_SDLGLCONTEXT_H
#define PLATFORM_SDLGLCONTEXT_H

#include <platform/GLContext.h>

struct SDL_Window;

namespace platform
{

class SdlGLContext : public GLContext
{
public:
    // Creates the context and makes it current; throws std::runtime_error
    // with SDL's reason when it cannot.
    explicit SdlGLContext(SDL_Window* window);
    ~SdlGLContext() override;

    bool makeCurrent() override;
    void swapBuffers() override;
    bool setSwapInterval(int interval) override;
    int depthBits() const override;
    std::string errorText() const override;

private:
    SDL_Window* m_window;
    void* m_context;
    int m_depthBits = 0;
};

} // namespace platform

#endif
