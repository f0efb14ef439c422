// Display names of the renderer kinds.
#include <gr/Context.h>

namespace gr
{

namespace
{

// Display names indexed by the renderer type value.
const char* const RENDERER_NAMES[Context::RENDERER_COUNT] = {
    "DirectX",       "OpenGL ES 1.1", "Playstation Portable", "Software Renderer", "Nokia N3D",
    "OpenGL ES 2.0", "OpenGL 1.4",    "OpenGL 2.0",           "OpenVG 1.1",
};

} // namespace

const char* Context::getRendererName(int rendererType)
{
    // A type below zero or at RENDERER_COUNT or above gives an empty string.
    return rendererType >= 0 && rendererType < RENDERER_COUNT ? RENDERER_NAMES[rendererType] : "";
}

} // namespace gr
