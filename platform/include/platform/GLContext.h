// An OpenGL rendering context bound to one window: the device makes it
// current, presents frames with it and asks for vertical synchronisation.
#ifndef PLATFORM_GLCONTEXT_H
#define PLATFORM_GLCONTEXT_H

#include <string>

namespace platform
{

class GLContext
{
public:
    virtual ~GLContext();

    // False when the context cannot be made current; errorText() says why.
    virtual bool makeCurrent() = 0;
    virtual void swapBuffers() = 0;
    // Some servers (Xvfb among them) cannot set the interval: the answer is
    // false then, and callers may ignore it.
    virtual bool setSwapInterval(int interval) = 0;
    // Depth bits the window's visual actually has (32 or the 24 fallback).
    virtual int depthBits() const = 0;
    virtual std::string errorText() const = 0;

protected:
    GLContext() = default;
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;
};

} // namespace platform

#endif
