// A picture of any size on a power-of-two texture of the OpenGL 2.0 device.
#ifndef GR_GL_IMAGE_H
#define GR_GL_IMAGE_H

#include <gr/glcommon/GL_ImageBase.h>

namespace gr
{

class GL_Image : public GL_ImageBase
{
public:
    using GL_ImageBase::GL_ImageBase;
};

} // namespace gr

#endif
