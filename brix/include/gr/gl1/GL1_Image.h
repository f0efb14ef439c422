// A picture of any size on a power-of-two texture of the OpenGL 1.x device,
// drawn through the device's immediate batch.
#ifndef GR_GL1_IMAGE_H
#define GR_GL1_IMAGE_H

#include <gr/glcommon/GL_ImageBase.h>

namespace gr
{

class GL1_Image : public GL_ImageBase
{
public:
    using GL_ImageBase::GL_ImageBase;
};

} // namespace gr

#endif
