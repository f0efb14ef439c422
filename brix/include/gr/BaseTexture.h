// Common base of the texture types; it adds no operation of its own.
#ifndef GR_BASETEXTURE_H
#define GR_BASETEXTURE_H

namespace gr
{

class BaseTexture
{
protected:
    BaseTexture() {}
    ~BaseTexture() {}
};

} // namespace gr

#endif
