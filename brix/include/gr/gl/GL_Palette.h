// A table of A8R8G8B8 colour entries of the OpenGL 2.0 device.
#ifndef GR_GL_PALETTE_H
#define GR_GL_PALETTE_H

#include <gr/glcommon/ArgbPalette.h>

namespace gr
{

class GL_Palette : public ArgbPalette
{
public:
    using ArgbPalette::ArgbPalette;
};

} // namespace gr

#endif
