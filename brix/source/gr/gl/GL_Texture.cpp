// OpenGL textures and render targets of the OpenGL 2.0 device.
#include <gr/gl/GL_Texture.h>

#include <gr/convertSurface.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_State.h>
#include <gr/textureRowPitch.h>
#include <gr/throwGraphicsException.h>
#include <lang/Format.h>
#include <lang/debugPrint.h>

#include <GL/glew.h>

#include <string>

namespace gr
{

namespace
{

// "8x1", "10, 0": two numbers for messages.
lang::String pairText(int a, const char* separator, int b)
{
    lang::String text(std::to_string(a).c_str());
    text += separator;
    text += std::to_string(b).c_str();
    return text;
}

} // namespace

GL_Texture::GLFormat GL_Texture::glFormatOf(const SurfaceFormat& format)
{
    switch (format.type())
    {
    case SurfaceFormat::R8G8B8:
    case SurfaceFormat::B8G8R8:
        return {GL_RGB, GL_UNSIGNED_BYTE};
    case SurfaceFormat::A8R8G8B8:
    case SurfaceFormat::A8B8G8R8:
        return {GL_RGBA, GL_UNSIGNED_BYTE};
    case SurfaceFormat::R5G6B5:
        return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case SurfaceFormat::P8:
    case SurfaceFormat::L8:
        return {GL_LUMINANCE, GL_UNSIGNED_BYTE};
    case SurfaceFormat::A8L8:
        return {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
    case SurfaceFormat::R4G4B4A4:
        return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case SurfaceFormat::R5G5B5A1:
        return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    default:
        return {0, 0};
    }
}

int GL_Texture::fullLevelOf(int width, int height)
{
    const int side = width > height ? width : height;
    int level = 0;
    while (level < 30 && (2 << level) <= side)
        ++level;
    return level;
}

GL_Texture::GL_Texture(GL_Context* device, int width, int height, int mipLevels, const SurfaceFormat& format,
                       int usage) :
    m_texture(0),
    m_framebuffer(0), m_renderbuffer(0), m_width(width == 0 ? 1 : width), m_height(height == 0 ? 1 : height),
    m_format(format), m_followsOrientation(false), m_device(device), m_mipLevels(mipLevels), m_usage(usage),
    m_restoring(false)
{
    if (width < 0 || height < 0)
        throwGraphicsException(lang::Format("Invalid texture size {0}x{1}", width, height));
    create();
    m_device->addTexture(this);
}

GL_Texture::~GL_Texture()
{
    m_device->removeTexture(this);
    releaseObjects();
}

SurfaceFormat& GL_Texture::getFormat(SurfaceFormat& out) const
{
    out = m_format;
    return out;
}

Rect& GL_Texture::getRect(Rect& out) const
{
    out = Rect(0, 0, m_width, m_height);
    return out;
}

void GL_Texture::checkCreation() const
{
    const int fullLevel = fullLevelOf(m_width, m_height);
    const int maxSize = GL_State::getInteger(GL_MAX_TEXTURE_SIZE);
    if (m_width > maxSize || m_height > maxSize)
        throwGraphicsException(lang::Format("Texture is too large: {0}x{1}, maximum supported size: {2}x{3}", m_width,
                                            m_height, maxSize, maxSize));
    if (m_mipLevels < 0 || m_mipLevels > fullLevel)
        throwGraphicsException(lang::Format("Mip level {0} is outside 0 to {1} for a {2}x{3} texture", m_mipLevels,
                                            fullLevel, m_width, m_height));
    if (glFormatOf(m_format).format == 0)
    {
        lang::debugPrint("Trying to create texture with unsupported color format: %s\n", m_format.toString());
        throwGraphicsException(lang::Format("Texture format {0} is not supported", m_format.toString()));
    }
    if ((m_usage & (USAGE_RENDER_TARGET | USAGE_RENDER_TARGET_UNROTATED)) && !GL_State::hasFramebuffers())
        throwGraphicsException(lang::Format("Render targets need frame buffer objects, which the driver lacks"));
}

void GL_Texture::create()
{
    releaseObjects();
    checkCreation();
    const bool renderTarget = (m_usage & (USAGE_RENDER_TARGET | USAGE_RENDER_TARGET_UNROTATED)) != 0;
    m_followsOrientation = renderTarget && !(m_usage & USAGE_RENDER_TARGET_UNROTATED);

    m_texture = GL_State::createTexture();
    GL_State::bindTexture(0, m_texture);
    const GLFormat gl = glFormatOf(m_format);
    const int fullLevel = fullLevelOf(m_width, m_height);
    GL_State::setTextureFilters(m_mipLevels == fullLevel ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR, GL_LINEAR);
    for (int i = 0; i <= m_mipLevels; ++i)
    {
        const int w = m_width >> i;
        const int h = m_height >> i;
        GL_State::defineTextureLevel(i, gl.format, w > 0 ? w : 1, h > 0 ? h : 1, gl.type);
    }
    if (renderTarget)
    {
        try
        {
            createRenderTarget();
        }
        catch (...)
        {
            releaseObjects();
            throw;
        }
    }
    unbindFromActiveUnit(m_texture);
    GL_State::checkErrors("texture creation");
}

void GL_Texture::createRenderTarget()
{
    const unsigned previous = GL_State::boundFramebuffer();
    m_framebuffer = GL_State::createFramebuffer();
    GL_State::attachColourTexture(m_texture);
    m_renderbuffer = GL_State::createDepthRenderbuffer(m_width, m_height);
    const unsigned status = GL_State::framebufferStatus();
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        GL_State::bindFramebuffer(previous);
        throwGraphicsException(lang::Format("Render target {0}x{1} ({2}) is incomplete: frame buffer status {3}",
                                            m_width, m_height, m_format.toString(), status));
    }
    GL_State::setTextureClampToEdge();
    // The whole target starts magenta with alpha 0, whatever the scissor.
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
    GL_State::setScissorTest(false);
    GL_State::setDepthWrite(true);
    GL_State::setClearColour(1.0f, 0.0f, 1.0f, 0.0f);
    GL_State::clear(true, true, false);
    GL_State::setDepthWrite(false);
    GL_State::setScissorTest(scissor);
    GL_State::bindFramebuffer(previous);
}

void GL_Texture::unbindFromActiveUnit(unsigned texture)
{
    const int unit = GL_State::activeTextureUnit();
    if (texture && GL_State::boundTexture(unit) != 0)
        GL_State::bindTexture(unit, 0);
}

void GL_Texture::releaseObjects()
{
    if (m_texture)
    {
        int units = GL_State::getInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
        if (units > GL_StateBlock::TEXTURE_UNITS)
            units = GL_StateBlock::TEXTURE_UNITS;
        for (int unit = units - 1; unit >= 0; --unit)
        {
            GL_State::setActiveTextureUnit(unit);
            if (GL_State::boundTexture(unit) != 0)
                GL_State::bindTexture(unit, 0);
        }
        GL_State::deleteTexture(m_texture);
    }
    if (m_renderbuffer)
        GL_State::deleteRenderbuffer(m_renderbuffer);
    if (m_framebuffer)
        GL_State::deleteFramebuffer(m_framebuffer);
    m_texture = 0;
    m_renderbuffer = 0;
    m_framebuffer = 0;
}

void GL_Texture::checkBlit(int x, int y, const void* pixels, int level, int width, int height) const
{
    if (level < 0 || level > m_mipLevels)
        throwGraphicsException(
            lang::Format("Blit to mip level {0} of a texture with levels 0 to {1}", level, m_mipLevels));
    int levelWidth = m_width >> level;
    int levelHeight = m_height >> level;
    levelWidth = levelWidth > 0 ? levelWidth : 1;
    levelHeight = levelHeight > 0 ? levelHeight : 1;
    if (x < 0 || y < 0 || width < 0 || height < 0 || x > levelWidth - width || y > levelHeight - height)
        throwGraphicsException(lang::Format("Blit of {0} at ({1}) is outside level {2} of {3}",
                                            pairText(width, "x", height), pairText(x, ", ", y), level,
                                            pairText(levelWidth, "x", levelHeight)));
    if (!pixels && width > 0 && height > 0)
        throwGraphicsException(lang::Format("Blit of {0}x{1} without pixels", width, height));
}

void GL_Texture::blit(int x, int y, const void* pixels, int pitch, int level, int width, int height,
                      const SurfaceFormat& format, const Palette*, const SurfaceFormat* extra)
{
    checkBlit(x, y, pixels, level, width, height);
    if (!format.isCompressed() && glFormatOf(format).format == 0)
        throwGraphicsException(lang::Format("Blit from unsupported format {0}", format.toString()));
    if (m_device->hasContextLossHandling() && !m_restoring)
        m_shadows.add(new ShadowingSurfaceData(x, y, pixels, pitch, level, width, height, format,
                                               extra ? *extra : SurfaceFormat()));
    GL_State::bindTexture(0, m_texture);
    const GLFormat gl = glFormatOf(m_format);
    if (format == m_format)
    {
        GL_State::writeTextureRect(level, x, y, width, height, gl.format, gl.type, pixels);
    }
    else
    {
        // OpenGL reads both byte orders of a table row alike and has no
        // block formats here: another source layout is converted to the
        // texture's first.
        lang::Array<uint8_t> converted(surfaceSize(m_format, width, height), 0);
        convertSurface(converted.data(), format, m_format, surfaceSize(m_format, width, 1), pixels,
                       textureRowPitch(format, width), SurfaceFormat(), nullptr, width, height);
        GL_State::writeTextureRect(level, x, y, width, height, gl.format, gl.type, converted.data());
    }
    GL_State::flush();
    unbindFromActiveUnit(m_texture);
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
            m_restoring = false;
            throw;
        }
        m_restoring = false;
    }
}

} // namespace gr
