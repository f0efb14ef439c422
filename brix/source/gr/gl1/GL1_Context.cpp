// The OpenGL 1.x device: opening, its state record's calls, the built-in
// shaders, the fixed-function matrices and tiled images.
#include <gr/gl1/GL1_Context.h>

#include <gr/gl1/GL1_Image.h>
#include <gr/gl1/GL1_Palette.h>
#include <gr/gl1/GL1_Primitive.h>
#include <gr/gl1/GL1_Shader_Default.h>
#include <gr/gl1/GL1_State.h>
#include <gr/gl1/GL1_Texture.h>
#include <gr/throwGraphicsException.h>
#include <io/PathName.h>
#include <lang/Format.h>
#include <lang/debugPrint.h>

#include <GL/glew.h>

#include <cmath>

namespace gr
{

namespace
{

struct Template
{
    const char* name;
    int flags;
    unsigned blendSrc;
    unsigned blendDst;
};

// createShader matches these names. The flags go to GL1_Shader_Default unchanged, and the blend
// factors are stored in each shader's shared state.
const Template TEMPLATES[] = {
    {"unlit-plain", 0x1000, GL_ONE, GL_ZERO},
    {"unlit-tex", 0x4000, GL_ONE, GL_ZERO},
    {"unlit-tex-alpha", 0xC000, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {"diff-plain", 0x3000, GL_ONE, GL_ZERO},
    {"diff-tex", 0x6000, GL_ONE, GL_ZERO},
    // Lit, constant colour and blended, without the texture bit.
    {"diff-tex-alpha", 0xB000, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {"sprite", 0x1C000, GL_ONE, GL_ZERO},
    {"sprite-alpha", 0x1C000, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
    {"sprite-straightalpha", 0x1C000, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {"sprite-plain", 0x19000, GL_ONE, GL_ZERO},
    {"sprite-alphaplain", 0x19000, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {"lines-debug", 0x9000, GL_ONE, GL_ZERO},
};

// Index order is relied on: flatShader uses 0 and 1, imageShader uses 2 and 3.
const char* const DRAW_SHADERS[4] = {"sprite-plain", "sprite-alphaplain", "sprite", "sprite-alpha"};

} // namespace

GL1_Context::GL1_Context(platform::Window& window, int orientation) :
    m_batch(this), m_view(math::float4x4::identity()), m_modelView(math::float4x4::identity()), m_modelViewDirty(true)
{
    openContext(window);
    initGlew();
    if (!GLEW_VERSION_1_3)
        throwGraphicsException(lang::Format("OpenGL 1.3 is not supported"));
    // The record may still describe an earlier context.
    GL1_State::reset();
    GL1_State::setFrontFace(getFrontFace());
    takeWindowSize(window);
    setOrientation(orientation);
}

GL1_Context::~GL1_Context()
{
    // The batch, the cached draw shaders and the templates are released before closeContext runs.
    m_batch.discard();
    for (lang::Ptr<Shader>& shader : m_drawShaders)
        shader = nullptr;
    m_templates.resize(0);
    closeContext();
    GL1_State::forgetCapabilities();
}

void GL1_Context::createBuiltinShaders()
{
    for (const Template& t : TEMPLATES)
    {
        lang::Ptr<GL1_Shader_Default> shader = new GL1_Shader_Default(this, t.name, t.flags);
        shader->shared().blendSrc = t.blendSrc;
        shader->shared().blendDst = t.blendDst;
        m_templates.add(shader);
    }
}

Shader* GL1_Context::createShader(const lang::String& name, int)
{
    // Only the base name is compared, so the directory drawShader adds does not affect the lookup.
    const lang::String base = io::PathName(name).getBaseName();
    for (const lang::Ptr<GL1_Shader_Default>& shader : m_templates)
    {
        if (shader->getName() == base)
        {
            // Each request gets a fresh clone and is counted under SHADERS_CREATED; the template
            // itself is never handed out.
            Shader* copy = shader->clone();
            add(SHADERS_CREATED);
            return copy;
        }
    }
    // An unknown name throws instead of returning null.
    throwGraphicsException(lang::Format("Shader template {0} not found", name));
}

Shader* GL1_Context::drawShader(int index)
{
    // Built on first use. index must lie in 0..3, and nothing checks it.
    if (!m_drawShaders[index])
        m_drawShaders[index] = createShader(io::PathName(getShaderPath(), DRAW_SHADERS[index]).toString(), 0);
    return m_drawShaders[index].get();
}

Shader* GL1_Context::flatShader(bool translucent)
{
    return drawShader(translucent ? 1 : 0);
}

Shader* GL1_Context::imageShader(bool translucent)
{
    return drawShader(translucent ? 3 : 2);
}

float GL1_Context::vertexAlphaScale() const
{
    // The colour array replaces the current colour that carries ALPHA_FACTOR.
    return renderState().alpha;
}

Palette* GL1_Context::createPalette(int entries)
{
    return new GL1_Palette(entries);
}

Texture* GL1_Context::newTexture(int width, int height, int mipLevels, const SurfaceFormat& format, int usage)
{
    return new GL1_Texture(this, width, height, mipLevels, format, usage);
}

Image* GL1_Context::newImage(int width, int height, int mipLevels, const SurfaceFormat& format, int reserved)
{
    return new GL1_Image(this, width, height, mipLevels, format, reserved);
}

Primitive* GL1_Context::createPrimitive(Primitive::PrimitiveType type, const VertexFormat& format, int vertexCount,
                                        int indexCount, int creationFlags)
{
    return new GL1_Primitive(format, this, type, vertexCount, indexCount, creationFlags);
}

Primitive* GL1_Context::newPooledPrimitive(Primitive::PrimitiveType type, const VertexFormat& format, int vertices,
                                           int indices)
{
    return new GL1_Primitive(format, this, type, vertices, indices, GL1_Primitive::CLIENT_ARRAYS);
}

void GL1_Context::sendViewport(int x, int y, int width, int height)
{
    gl1Viewport(x, y, width, height);
}

void GL1_Context::sendScissor(int x, int y, int width, int height)
{
    gl1Scissor(x, y, width, height);
}

void GL1_Context::sendFrontFace(unsigned mode)
{
    GL1_State::setFrontFace(mode);
}

void GL1_Context::sendClearColour(float red, float green, float blue, float alpha)
{
    gl1ClearColor(red, green, blue, alpha);
}

void GL1_Context::clearBuffers(bool colour, bool depth, bool stencil)
{
    // The depth mask governs clears, so it is switched on just for the clear. A depth clear
    // therefore always leaves it off.
    if (depth)
        GL1_State::setDepthMask(true);
    GL1_State::clear(colour, depth, stencil);
    // Depth writes stay off until a pass switches them on.
    if (depth)
        GL1_State::setDepthMask(false);
}

void GL1_Context::projectionChanged()
{
    GL1_State::requestMatrixMode(GL_PROJECTION);
    gl1LoadMatrix(getProjectionTransform());
}

void GL1_Context::setWorldTransform(const math::float4x4& world)
{
    setWorldMatrix(world);
    // Only marks the product stale; uploadModelView multiplies it out.
    m_modelViewDirty = true;
}

void GL1_Context::setViewTransform(const math::float4x4& view)
{
    m_view = view;
    m_modelViewDirty = true;
}

void GL1_Context::uploadModelView(const math::float4& scaleBias)
{
    if (m_modelViewDirty)
    {
        // view * world, so for column vectors the world transform applies first.
        m_modelView = m_view * getWorldMatrix();
        m_modelViewDirty = false;
    }
    math::float4x4 m = m_modelView;
    // Only a nonzero y, z or w adds a translation, and only x other than 1 adds a scale. The
    // result is m = MV * T * S, so a point is scaled and then offset. For example, x = 2 and
    // offset (1,0,0) take (1,0,0) to (2,0,0) and then to (3,0,0) before MV.
    if (scaleBias.y != 0.0f || scaleBias.z != 0.0f || scaleBias.w != 0.0f)
    {
        math::float4x4 offset = math::float4x4::identity();
        offset.setColumn(3, math::float4(scaleBias.y, scaleBias.z, scaleBias.w, 1.0f));
        m = m * offset;
    }
    if (scaleBias.x != 1.0f)
    {
        math::float4x4 scale = math::float4x4::identity();
        scale.m[0][0] = scaleBias.x;
        scale.m[1][1] = scaleBias.x;
        scale.m[2][2] = scaleBias.x;
        m = m * scale;
    }
    // glLoadMatrix acts on the current matrix mode, so the mode is requested first.
    GL1_State::requestMatrixMode(GL_MODELVIEW);
    gl1LoadMatrix(m);
}

void GL1_Context::drawImage(Image* image, const float tiling[4], int x, int y, int width, int height)
{
    if (!image || !tiling)
        return;
    const float tileWidth = tiling[0];
    const float tileHeight = tiling[1];
    // A tile of no size, or of none that can be divided by, would give
    // infinite or undefined texture coordinates.
    if (!(std::isfinite(tileWidth) && std::isfinite(tileHeight) && tileWidth != 0.0f && tileHeight != 0.0f))
        return;
    const RenderState& rs = renderState();
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float lx[4] = {0.0f, static_cast<float>(width), 0.0f, static_cast<float>(width)};
    const float ly[4] = {0.0f, 0.0f, static_cast<float>(height), static_cast<float>(height)};
    const Texture* texture = image->getTexture();
    // The span is one tile measured in texture coordinates of the image's texture. For example, a
    // tile 32 wide and an image 100 wide in a 128 texture give 25, so placed.x 50 with no offset
    // gives u = 2.
    const float uSpan = tileWidth * static_cast<float>(image->getWidth()) / static_cast<float>(texture->getWidth());
    const float vSpan = tileHeight * static_cast<float>(image->getHeight()) / static_cast<float>(texture->getHeight());
    math::float3 corners[4];
    math::float2 uv[4];
    Bounds bounds;
    for (int i = 0; i < 4; ++i)
    {
        const math::float2 placed = rs.placePoint(fx, fy, lx[i], ly[i]);
        corners[i] = rs.toDevice(placed, getWidth(), getHeight());
        // Coordinates come from the placed point, with the offsets tiling[2] and tiling[3] added
        // before dividing.
        uv[i] = math::float2((placed.x + tiling[2]) / uSpan, (placed.y + tiling[3]) / vSpan);
        bounds.add(corners[i]);
    }
    // A quad whose bounds are reported as not visible is never queued.
    if (!bounds.visible())
        return;
    SurfaceFormat format;
    texture->getFormat(format);
    // The shader is chosen by whether the texture format and the current alpha make the image
    // translucent.
    m_batch.add(GL_BatchBase::MODE_TEXTURED, corners, uv, nullptr, image,
                imageShader(isTranslucentImage(format, rs.alpha)), 1);
}

void GL1_Context::releaseContext()
{
    lang::debugPrint("Before release:\n");
    lang::debugPrint("After release:\n");
}

void GL1_Context::resumeContext()
{
    lang::debugPrint("resumeContext\n");
}

GL1_Context* GL1_createContext(platform::Window& window, int orientation)
{
    GL1_Context* device = new GL1_Context(window, orientation);
    try
    {
        // The device is deleted if shader creation throws, so the caller never receives a
        // half-built device.
        device->createBuiltinShaders();
    }
    catch (...)
    {
        delete device;
        throw;
    }
    return device;
}

} // namespace gr
