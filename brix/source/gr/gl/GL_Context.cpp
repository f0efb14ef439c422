// The OpenGL 2.0 device: opening and its driver checks, its state shadow's
// calls, effects and their cache, circles, and release and resume.
#include <gr/gl/GL_Context.h>

#include <gr/gl/GL_Image.h>
#include <gr/gl/GL_Palette.h>
#include <gr/gl/GL_Primitive.h>
#include <gr/gl/GL_Shader.h>
#include <gr/gl/GL_Shader_Platform.h>
#include <gr/gl/GL_State.h>
#include <gr/gl/GL_Texture.h>
#include <gr/throwGraphicsException.h>
#include <io/PathName.h>
#include <lang/Format.h>
#include <lang/debugPrint.h>

#include <GL/glew.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace gr
{

namespace
{

// 32 steps of this size add up to about 6.2832 radians, so the 32 segments of drawCircle close the
// ring.
const float CIRCLE_STEP = 0.19634955f;
// 16 steps of this size add up to about 6.2832 radians, one full turn for the 16 wedges of
// fillCircle.
const float DISC_STEP = 0.3926991f;

} // namespace

GL_Context::GL_Context(platform::Window& window) : m_contextLossHandling(false), m_batch(this)
{
    // The context has to be open before checkDriver, because GLEW initialisation and the version
    // string query need a current context.
    openContext(window);
    checkDriver();
    // The shadow may still describe an earlier context: start from its
    // defaults before the first shadowed change.
    GL_State::reset();
    takeWindowSize(window);
    // Pushes the device's front-face setting through the shadow so that GL and the shadow agree
    // from the start.
    GL_State::frontFace(getFrontFace());
}

// Throws a graphics exception for a driver below OpenGL 2.0 or GLSL 1.20.
void GL_Context::checkDriver()
{
    initGlew();
    if (!GLEW_VERSION_2_0)
        throwGraphicsException(lang::Format("OpenGL 2.0 is not supported"));
    if (!isGLSLVersionSupported(GL_State::getString(GL_SHADING_LANGUAGE_VERSION)))
        throwGraphicsException(lang::Format("GLSL 1.20 is not supported"));
}

bool GL_Context::isGLSLVersionSupported(const char* version)
{
    // A driver without a GLSL version string has no usable GLSL.
    if (!version)
        return false;
    const char* dot = std::strchr(version, '.');
    // A version string without a dot is accepted.
    if (!dot)
        return true;
    // Example: "1.10" gives major 1 and minor 10 and is rejected. "1.20 vendor text" and "4.60"
    // are accepted.
    const long major = std::strtol(version, nullptr, 10);
    const long minor = std::strtol(dot + 1, nullptr, 10);
    return !(major < 1 || (major == 1 && minor < 20));
}

GL_Context::~GL_Context()
{
    // The batch and every effect reference held here are dropped before closeContext, while the
    // context is still open.
    m_batch.discard();
    for (lang::Ptr<Shader>& effect : m_builtInEffects)
        effect = nullptr;
    m_effectCache.clear();
    m_handedOutEffects.resize(0);
    closeContext();
    // Clears the platform's current-program pointer so it no longer refers to a program of this
    // context.
    GL_Shader_Platform::setCurrent(nullptr);
}

void GL_Context::sendViewport(int x, int y, int width, int height)
{
    GL_State::setViewport(x, y, width, height);
}

void GL_Context::sendScissor(int x, int y, int width, int height)
{
    GL_State::setScissor(x, y, width, height);
}

void GL_Context::sendFrontFace(unsigned mode)
{
    GL_State::frontFace(mode);
}

void GL_Context::sendClearColour(float red, float green, float blue, float alpha)
{
    GL_State::setClearColour(red, green, blue, alpha);
}

void GL_Context::clearBuffers(bool colour, bool depth, bool stencil)
{
    // glClear leaves the depth buffer alone while depth writes are masked off, so the mask is
    // opened for the clear.
    GL_State::setDepthWrite(true);
    GL_State::clear(colour, depth, stencil);
    // The next effect pass sets depth writes again from its block.
    GL_State::setDepthWrite(false);
}

bool GL_Context::rotatesProjection(const GL_TextureBase* target) const
{
    // A null target is the window's back buffer, which always follows the orientation.
    return !target || static_cast<const GL_Texture*>(target)->followsOrientation();
}

Texture* GL_Context::newTexture(int width, int height, int mipLevels, const SurfaceFormat& format, int usage)
{
    return new GL_Texture(this, width, height, mipLevels, format, usage);
}

Image* GL_Context::newImage(int width, int height, int mipLevels, const SurfaceFormat& format, int reserved)
{
    return new GL_Image(this, width, height, mipLevels, format, reserved);
}

Palette* GL_Context::createPalette(int entries)
{
    return new GL_Palette(entries);
}

Primitive* GL_Context::createPrimitive(Primitive::PrimitiveType type, const VertexFormat& format, int vertexCount,
                                       int indexCount, int)
{
    return new GL_Primitive(format, this, type, vertexCount, indexCount);
}

Primitive* GL_Context::newPooledPrimitive(Primitive::PrimitiveType type, const VertexFormat& format, int vertices,
                                          int indices)
{
    return new GL_Primitive(format, this, type, vertices, indices);
}

void GL_Context::releaseContext()
{
    lang::debugPrint("Before release:\n");
    // Does nothing unless context-loss handling is on. Otherwise it unbinds every texture unit,
    // releases each texture's GL objects and waits for GL to finish.
    if (m_contextLossHandling)
    {
        for (int unit = 0; unit < GL_StateBlock::TEXTURE_UNITS; ++unit)
            GL_State::bindTexture(unit, 0);
        GL_State::setActiveTextureUnit(0);
        for (GL_TextureBase* texture : getTextures())
            texture->releaseObjects();
        GL_State::finish();
    }
    lang::debugPrint("After release:\n");
}

void GL_Context::resumeContext()
{
    lang::debugPrint("resumeContext\n");
    if (m_contextLossHandling)
    {
        // Each texture recreates its GL objects. This is the counterpart of the release in
        // releaseContext.
        for (GL_TextureBase* texture : getTextures())
            static_cast<GL_Texture*>(texture)->rebuild();
        GL_State::finish();
    }
}

Shader* GL_Context::createShader(const lang::String& name, int flags)
{
    const io::PathName path(name);
    // Cached effects are keyed by base name alone, so two names that differ only in folder share
    // one cache entry.
    const lang::String key = path.getBaseName();
    lang::Ptr<GL_Shader> effect;
    if (lang::Ptr<GL_Shader>* cached = m_effectCache.find(key))
    {
        // A cached effect is handed out as a clone, and only the first request reads the file,
        // which is what SHADER_FILES_READ counts.
        effect = static_cast<GL_Shader*>((*cached)->clone());
    }
    else
    {
        // The file read is the key plus ".fx", in the folder of the given name.
        const lang::String fileName = io::PathName(path.getParent().toString(), key + ".fx").toString();
        effect = new GL_Shader(this, fileName, key, flags);
        m_effectCache[key] = effect;
        add(SHADER_FILES_READ);
    }
    // The handed-out list keeps each returned effect alive. The caller receives a raw pointer.
    m_handedOutEffects.add(effect);
    add(SHADERS_CREATED);
    return effect.get();
}

void GL_Context::reloadShaders()
{
    // The cache is rebuilt from the handed-out effects, the first effect with each name taking its
    // slot. Every effect is reset before any is reloaded.
    m_effectCache.clear();
    for (const lang::Ptr<GL_Shader>& effect : m_handedOutEffects)
    {
        if (!m_effectCache.containsKey(effect->getName()))
            m_effectCache[effect->getName()] = effect;
        effect->reset();
    }
    // Every effect gets its chance; the first failure is reported after.
    lang::String firstFailure;
    bool failed = false;
    for (const lang::Ptr<GL_Shader>& effect : m_handedOutEffects)
    {
        try
        {
            effect->reload();
        }
        catch (const lang::Throwable& e)
        {
            if (!failed)
                firstFailure = e.getMessage().toString();
            failed = true;
        }
    }
    if (failed)
        throwGraphicsException(lang::Format("{0}", firstFailure));
}

// Created on first use through createShader, so built-in effects are cached and counted like any
// other effect.
Shader* GL_Context::builtInEffect(int index, const char* name)
{
    if (!m_builtInEffects[index])
        m_builtInEffects[index] = createShader(io::PathName(getShaderPath(), name).toString(), 0);
    return m_builtInEffects[index].get();
}

Shader* GL_Context::getVertexColorEffect()
{
    return builtInEffect(0, "2d-vertexcolor");
}

Shader* GL_Context::getVertexColorAlphaEffect()
{
    return builtInEffect(1, "2d-vertexcolor-alpha");
}

Shader* GL_Context::getSpriteEffect()
{
    return builtInEffect(2, "2d-sprite");
}

Shader* GL_Context::getSpriteAlphaEffect()
{
    return builtInEffect(3, "2d-sprite-alpha");
}

Shader* GL_Context::flatShader(bool translucent)
{
    return translucent ? getVertexColorAlphaEffect() : getVertexColorEffect();
}

Shader* GL_Context::imageShader(bool translucent)
{
    return translucent ? getSpriteAlphaEffect() : getSpriteEffect();
}

void GL_Context::drawCircle(uint32_t colour, int x, int y, int radius, int width)
{
    const math::float3 centre = toDevice(static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f);
    // Converts the radius to device units, whose span across the screen is 2. A radius of 100 on
    // an 800-wide target at scale 1 gives 0.25. ry is negated because screen y runs down while
    // device y runs up.
    const float rx = static_cast<float>(radius) * 2.0f * getRenderState().scaleX / static_cast<float>(getWidth());
    const float ry = static_cast<float>(radius) * -2.0f * getRenderState().scaleY / static_cast<float>(getHeight());
    math::float3 points[64];
    Bounds bounds;
    float a = 0.0f;
    for (int k = 0; k < 32; ++k)
    {
        const float b = a + CIRCLE_STEP;
        points[2 * k] = math::float3(centre.x + std::cos(a) * rx, centre.y + std::sin(a) * ry, 0.001f);
        points[2 * k + 1] = math::float3(centre.x + std::cos(b) * rx, centre.y + std::sin(b) * ry, 0.001f);
        bounds.add(points[2 * k]);
        bounds.add(points[2 * k + 1]);
        a = b;
    }
    // A circle whose points all fall outside the view adds nothing to the batch.
    if (!bounds.visible())
        return;
    const math::float4 c = vertexColour(colour, 1.0f);
    const math::float4 colours[2] = {c, c};
    Shader* effect = flatShader(colour);
    // Each of the 32 segments is queued as its own two-point line in the given width.
    for (int k = 0; k < 32; ++k)
        m_batch.add(GL_BatchBase::MODE_LINES, points + 2 * k, nullptr, colours, nullptr, effect, width);
}

void GL_Context::fillCircle(uint32_t colour, int x, int y, int radius)
{
    const math::float3 centre = toDevice(static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f);
    const float rx = static_cast<float>(radius) * 2.0f * getRenderState().scaleX / static_cast<float>(getWidth());
    const float ry = static_cast<float>(radius) * -2.0f * getRenderState().scaleY / static_cast<float>(getHeight());
    // A rim point at angle b, at the same small depth as drawCircle's points.
    auto rim = [&](float b) { return math::float3(centre.x + std::cos(b) * rx, centre.y + std::sin(b) * ry, 0.001f); };
    math::float3 quads[64];
    Bounds bounds;
    float a = 0.0f;
    for (int k = 0; k < 16; ++k)
    {
        math::float3* q = quads + 4 * k;
        // Each wedge is four points: the rim at its start, the centre, the rim half a step on, and
        // the rim at its end.
        q[0] = rim(a);
        q[1] = centre;
        q[2] = rim(a + DISC_STEP / 2.0f);
        q[3] = rim(a + DISC_STEP);
        for (int i = 0; i < 4; ++i)
            bounds.add(q[i]);
        a += DISC_STEP;
    }
    if (!bounds.visible())
        return;
    const math::float4 c = vertexColour(colour, 1.0f);
    const math::float4 colours[4] = {c, c, c, c};
    Shader* effect = flatShader(colour);
    // Queued in the flat mode, one wedge per call, with line width 1.
    for (int k = 0; k < 16; ++k)
        m_batch.add(GL_BatchBase::MODE_FLAT, quads + 4 * k, nullptr, colours, nullptr, effect, 1);
}

GL_Context* GL_createContext(platform::Window& window)
{
    return new GL_Context(window);
}

} // namespace gr
