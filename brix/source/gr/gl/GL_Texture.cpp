// The OpenGL 2.0 device's texture bindings and its record of blits.
#include <gr/gl/GL_Texture.h>

#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_State.h>
#include <lang/debugPrint.h>

#include <GL/glew.h>

namespace gr
{

// Creates the GL texture object and registers it with the device, and the destructor unregisters
// it before releasing its objects. When the device handles context loss, recordBlit keeps each
// blit as a ShadowingSurfaceData with its own pixel copy. rebuild recreates the object and replays
// those blits, with m_restoring set so the replays are not recorded a second time. The remaining
// helpers change texture bindings and clear state through GL_State so its shadow stays right.
GL_Texture::GL_Texture(GL_Context* device, int width, int height, int mipLevels, const SurfaceFormat& format,
                       int usage) :
    GL_TextureBase(device, width, height, mipLevels, format, usage),
    m_device(device), m_restoring(false)
{
    create();
    m_device->addTexture(this);
}

GL_Texture::~GL_Texture()
{
    m_device->removeTexture(this);
    releaseObjects();
}

void GL_Texture::bindOnUnit0(unsigned texture)
{
    GL_State::bindTexture(0, texture);
}

void GL_Texture::unbindActiveUnit()
{
    const int unit = GL_State::activeTextureUnit();
    if (GL_State::boundTexture(unit) != 0)
        GL_State::bindTexture(unit, 0);
}

void GL_Texture::unbindEverywhere()
{
    // Every unit is left empty, whatever it held.
    int units = GL_State::getInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    // Units beyond the shadow array are not visited, because GL_State cannot track them.
    if (units > GL_StateBlock::TEXTURE_UNITS)
        units = GL_StateBlock::TEXTURE_UNITS;
    // Counting down leaves unit 0 active at the end.
    for (int unit = units - 1; unit >= 0; --unit)
    {
        GL_State::setActiveTextureUnit(unit);
        if (GL_State::boundTexture(unit) != 0)
            GL_State::bindTexture(unit, 0);
    }
}

void GL_Texture::clearNewTarget()
{
    // The depth mask must be on for the depth clear to take effect. It is switched off again
    // afterwards.
    GL_State::setDepthWrite(true);
    GL_State::setClearColour(1.0f, 0.0f, 1.0f, 0.0f);
    GL_State::clear(true, true, false);
    GL_State::setDepthWrite(false);
}

void GL_Texture::logUnsupportedFormat(const SurfaceFormat& format) const
{
    lang::debugPrint("Trying to create texture with unsupported color format: %s\n", format.toString());
}

void GL_Texture::recordBlit(int x, int y, const void* pixels, int pitch, int level, int width, int height,
                            const SurfaceFormat& format, const SurfaceFormat* extra)
{
    // Skipping while m_restoring is set keeps a rebuild from adding its own replays to the list.
    if (m_device->hasContextLossHandling() && !m_restoring)
        m_shadows.add(new ShadowingSurfaceData(x, y, pixels, pitch, level, width, height, format,
                                               extra ? *extra : SurfaceFormat()));
}

void GL_Texture::rebuild()
{
    create();
    for (const lang::Ptr<ShadowingSurfaceData>& shadow : m_shadows)
    {
        m_restoring = true;
        try
        {
            blit(shadow->x, shadow->y, shadow->pixels.data(), shadow->pitch, shadow->level, shadow->width,
                 shadow->height, shadow->format, nullptr, &shadow->extra);
        }
        catch (...)
        {
            // The flag is cleared before rethrowing, so later blits are recorded again.
            m_restoring = false;
            throw;
        }
        m_restoring = false;
    }
}

} // namespace gr
