// A table of A8R8G8B8 colour entries of the OpenGL 1.x device.
#ifndef GR_GL1_PALETTE_H
#define GR_GL1_PALETTE_H

#include <gr/glcommon/ArgbPalette.h>

namespace gr
{

class GL1_Palette : public ArgbPalette
{
public:
    using ArgbPalette::ArgbPalette;
};

} // namespace gr

#endif
