// Cube-map texture: a type the resource manager caches by name; no device creates one.
#ifndef GR_CUBETEXTURE_H
#define GR_CUBETEXTURE_H

#include <gr/BaseTexture.h>
#include <gr/ContextObject.h>

namespace gr
{

class CubeTexture : public BaseTexture, public ContextObject
{
};

} // namespace gr

#endif
