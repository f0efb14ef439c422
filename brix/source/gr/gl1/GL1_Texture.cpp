// The OpenGL 1.x device's texture bindings.
#include <gr/gl1/GL1_Texture.h>

#include <gr/gl1/GL1_Context.h>
#include <gr/gl1/GL1_State.h>
#include <lang/debugPrint.h>

namespace gr
{

GL1_Texture::GL1_Texture(GL1_Context* device, int width, int height, int mipLevels, const SurfaceFormat& format,
                         int usage) :
    GL_TextureBase(device, width, height, mipLevels, format, usage)
{
    // The GL objects are created before the texture registers with the device; the destructor
    // unregisters the texture first and then releases them.
    create();
    device->addTexture(this);
}

GL1_Texture::~GL1_Texture()
{
    device()->removeTexture(this);
    releaseObjects();
}

void GL1_Texture::bindOnUnit0(unsigned texture)
{
    // Unit 0 is left active after the bind.
    GL1_State::setActiveTexture(0);
    GL1_State::bindTexture(texture);
}

void GL1_Texture::unbindActiveUnit()
{
    // The active unit is unbound only when the record shows a texture bound there.
    if (GL1_State::boundTexture(GL1_State::activeTextureUnit()) != 0)
        GL1_State::bindTexture(0);
}

void GL1_Texture::unbindEverywhere()
{
    GL1_State::forgetTexture(getTextureName());
}

// glClear respects the depth mask, so depth writes are turned on for the clear and left off
// afterwards; the clear colour also stays magenta.
void GL1_Texture::clearNewTarget()
{
    GL1_State::setDepthMask(true);
    gl1ClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    GL1_State::clear(true, true, false);
    GL1_State::setDepthMask(false);
}

void GL1_Texture::logUnsupportedFormat(const SurfaceFormat& format) const
{
    lang::debugPrint("Trying to create texture with undefined color format: %s\n", format.toString());
}

} // namespace gr
