// OpenGL textures and render targets of both OpenGL devices.
#include <gr/glcommon/GL_TextureBase.h>

#include <gr/convertSurface.h>
#include <gr/glcommon/GL_Calls.h>
#include <gr/glcommon/GL_ContextBase.h>
#include <gr/textureRowPitch.h>
#include <gr/throwGraphicsException.h>
#include <lang/Array.h>
#include <lang/Format.h>

#include <GL/glew.h>

#include <string>

namespace gr
{

namespace
{

// "8x1", "10, 0": two numbers for messages.
lang::String pairText(int a, const char* separator, int b)
{
    // Joins two numbers with a separator for error messages, so pairText(8, "x", 1) gives "8x1".
    lang::String text(std::to_string(a).c_str());
    text += separator;
    text += std::to_string(b).c_str();
    return text;
}

} // namespace

// Maps a surface format to OpenGL's format and type pair. Both byte orders of 24-bit and 32-bit
// colour map to the same pair, and P8 goes up as luminance. Any other format gives {0, 0}, and
// callers test the format member against 0 to detect that.
GL_TextureBase::GLFormat GL_TextureBase::glFormatOf(const SurfaceFormat& format)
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

// Returns the index of the last level of a full mip chain, which is floor(log2) of the longer
// side. For 256x64, level rises while 2 << level <= 256, stopping at 8, so the chain has levels 0
// to 8. Sides of 0 or 1 give 0, and the loop stops at 30.
int GL_TextureBase::fullLevelOf(int width, int height)
{
    const int side = width > height ? width : height;
    int level = 0;
    while (level < 30 && (2 << level) <= side)
        ++level;
    return level;
}

// Only stores the request and creates no OpenGL objects; create() does that. A zero side is stored
// as 1, but a negative side is stored as given and then rejected below.
GL_TextureBase::GL_TextureBase(GL_ContextBase* device, int width, int height, int mipLevels,
                               const SurfaceFormat& format, int usage) :
    m_texture(0),
    m_framebuffer(0), m_renderbuffer(0), m_width(width == 0 ? 1 : width), m_height(height == 0 ? 1 : height),
    m_format(format), m_device(device), m_mipLevels(mipLevels), m_usage(usage)
{
    if (width < 0 || height < 0)
        throwGraphicsException(lang::Format("Invalid texture size {0}x{1}", width, height));
}

GL_TextureBase::~GL_TextureBase()
{
}

SurfaceFormat& GL_TextureBase::getFormat(SurfaceFormat& out) const
{
    out = m_format;
    return out;
}

Rect& GL_TextureBase::getRect(Rect& out) const
{
    out = Rect(0, 0, m_width, m_height);
    return out;
}

// Runs before any OpenGL object is made. It checks the driver's maximum texture size, the mip
// range, format support, and frame buffer support for render targets.
void GL_TextureBase::checkCreation() const
{
    const int fullLevel = fullLevelOf(m_width, m_height);
    const int maxSize = GL_Calls::getInteger(GL_MAX_TEXTURE_SIZE);
    if (m_width > maxSize || m_height > maxSize)
        throwGraphicsException(lang::Format("Texture is too large: {0}x{1}, maximum supported size: {2}x{3}", m_width,
                                            m_height, maxSize, maxSize));
    // m_mipLevels is the index of the last level, so 0 means the base level alone. For a 256x64
    // texture the limit is 8.
    if (m_mipLevels < 0 || m_mipLevels > fullLevel)
        throwGraphicsException(lang::Format("Mip level {0} is outside 0 to {1} for a {2}x{3} texture", m_mipLevels,
                                            fullLevel, m_width, m_height));
    if (glFormatOf(m_format).format == 0)
    {
        logUnsupportedFormat(m_format);
        throwGraphicsException(lang::Format("Texture format {0} is not supported", m_format.toString()));
    }
    if ((m_usage & renderTargetUsage()) && !GL_Calls::hasFramebuffers())
        throwGraphicsException(lang::Format("Render targets need frame buffer objects, which the driver lacks"));
}

void GL_TextureBase::create()
{
    // Releasing first lets create() run again on the same texture, replacing its objects instead
    // of leaking them.
    releaseObjects();
    checkCreation();
    m_texture = GL_Calls::createTexture();
    bindOnUnit0(m_texture);
    const GLFormat gl = glFormatOf(m_format);
    const int fullLevel = fullLevelOf(m_width, m_height);
    // A mipmapped minification filter is chosen only when the chain reaches the last level. A
    // shorter chain uses plain linear filtering, so no sampling relies on levels that were never
    // defined.
    GL_Calls::setTextureFilters(m_mipLevels == fullLevel ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR, GL_LINEAR);
    for (int i = 0; i <= m_mipLevels; ++i)
    {
        // Each level halves the sides and clamps them to 1. For example, level 7 of 256x64 is 2x0,
        // which becomes 2x1.
        const int w = m_width >> i;
        const int h = m_height >> i;
        GL_Calls::defineTextureLevel(i, gl.format, w > 0 ? w : 1, h > 0 ? h : 1, gl.type);
    }
    if (m_usage & renderTargetUsage())
    {
        // If the render target fails, the texture made above is deleted as well, so the object is
        // left holding no OpenGL names before the exception goes on.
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
    unbindActiveUnit();
    GL_Calls::checkErrors("texture creation");
}

void GL_TextureBase::createRenderTarget()
{
    // The caller's frame buffer binding is saved here and restored on both the failure path and
    // the success path.
    const unsigned previous = GL_Calls::boundFramebuffer();
    m_framebuffer = GL_Calls::createFramebuffer();
    GL_Calls::attachColourTexture(m_texture);
    // The depth buffer gets the same size as the colour texture, which the attachment needs in
    // order to be complete.
    m_renderbuffer = GL_Calls::createDepthRenderbuffer(m_width, m_height);
    const unsigned status = GL_Calls::framebufferStatus();
    if (status != GL_Calls::framebufferComplete())
    {
        // The binding is restored before throwing. The objects already made are deleted by
        // create()'s catch.
        GL_Calls::bindFramebuffer(previous);
        throwGraphicsException(lang::Format("Render target {0}x{1} ({2}) is incomplete: frame buffer status {3}",
                                            m_width, m_height, m_format.toString(), status));
    }
    GL_Calls::setTextureClampToEdge();
    // The whole target starts in the device's colour, whatever the scissor.
    const bool scissor = GL_Calls::isScissorTestEnabled();
    GL_Calls::setScissorTest(false);
    clearNewTarget();
    GL_Calls::setScissorTest(scissor);
    GL_Calls::bindFramebuffer(previous);
}

// Unbinds the texture wherever it is bound before deleting it. Zeroing the names afterwards makes
// a second call do nothing.
void GL_TextureBase::releaseObjects()
{
    if (m_texture)
    {
        unbindEverywhere();
        GL_Calls::deleteTexture(m_texture);
    }
    if (m_renderbuffer)
        GL_Calls::deleteRenderbuffer(m_renderbuffer);
    if (m_framebuffer)
        GL_Calls::deleteFramebuffer(m_framebuffer);
    m_texture = 0;
    m_renderbuffer = 0;
    m_framebuffer = 0;
}

// Level sizes are halved and clamped to 1 as in create(). The test x > levelWidth - width avoids
// computing x + width. For example, a 64x32 texture at level 2 is 16x8, so an 8x8 blit at (10, 0)
// fails because 10 > 8. Pixels may be null only when the rectangle is empty.
void GL_TextureBase::checkBlit(int x, int y, const void* pixels, int level, int width, int height) const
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

void GL_TextureBase::blit(int x, int y, const void* pixels, int pitch, int level, int width, int height,
                          const SurfaceFormat& format, const Palette*, const SurfaceFormat* extra)
{
    checkBlit(x, y, pixels, level, width, height);
    // A compressed source skips this test. When its format differs from the texture's, it takes
    // the conversion path below.
    if (!format.isCompressed() && glFormatOf(format).format == 0)
        throwGraphicsException(lang::Format("Blit from unsupported format {0}", format.toString()));
    recordBlit(x, y, pixels, pitch, level, width, height, format, extra);
    bindOnUnit0(m_texture);
    const GLFormat gl = glFormatOf(m_format);
    // When the formats match, the pixels are uploaded as given.
    if (format == m_format)
    {
        GL_Calls::writeTextureRect(level, x, y, width, height, gl.format, gl.type, pixels);
    }
    else
    {
        // OpenGL reads both byte orders of a table row alike and has no
        // block formats here: another source layout is converted to the
        // texture's first.
        lang::Array<uint8_t> converted(surfaceSize(m_format, width, height), 0);
        convertSurface(converted.data(), format, m_format, surfaceSize(m_format, width, 1), pixels,
                       textureRowPitch(format, width), SurfaceFormat(), nullptr, width, height);
        GL_Calls::writeTextureRect(level, x, y, width, height, gl.format, gl.type, converted.data());
    }
    // The upload is flushed and the unit is unbound on both paths.
    GL_Calls::flush();
    unbindActiveUnit();
}

} // namespace gr
