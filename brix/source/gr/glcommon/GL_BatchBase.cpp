// The 2D batch's items and their primitive, shared by both OpenGL devices.
#include <gr/glcommon/GL_BatchBase.h>

#include <gr/Context.h>
#include <gr/Image.h>
#include <gr/Primitive.h>
#include <gr/Shader.h>
#include <gr/ShaderPassScope.h>
#include <gr/ShaderScope.h>
#include <gr/Texture.h>
#include <gr/glcommon/GL_Calls.h>
#include <gr/glcommon/GL_ContextBase.h>
#include <gr/glcommon/GL_TextureBase.h>
#include <lang/OutOfMemoryException.h>

#include <GL/glew.h>

#include <cfloat>
#include <cmath>
#include <new>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gr
{

namespace
{

// The corners of a quad's two triangles.
const uint16_t QUAD_CORNERS[6] = {0, 1, 2, 2, 1, 3};

// How far from a whole pixel or texel a corner may lie and still count as on
// it: the error of the float mapping to device coordinates and back, far
// below a filter weight that could change an 8-bit channel.
const float GRID_TOLERANCE = 1.0f / 1024.0f;

// Rounded by adding and taking away 1.5 * 2^23, which leaves a float below
// 2^22 in size at its nearest whole number, rather than by std::round, a
// library call on the batch's per-quad path. Where the rounding of halves
// differs, both wholes lie half a unit away, off the grid either way. Far
// corners count as off the grid.
bool onGrid(float v)
{
    static_assert(FLT_EVAL_METHOD == 0, "the rounding needs every float sum rounded to a float");
    const float ROUNDER = 12582912.0f;
    const float whole = (v + ROUNDER) - ROUNDER;
    return (std::fabs(v) < 1.0e6f) & (std::fabs(v - whole) <= GRID_TOLERANCE);
}

bool closeTo(float a, float b)
{
    return std::fabs(a - b) <= GRID_TOLERANCE;
}

// Appends count floats of an item's corners; the storage doubles when it
// grows, and failing to grow throws as the engine's arrays do.
void appendFloats(std::vector<float>& array, const float* values, int count)
{
    try
    {
        array.insert(array.end(), values, values + count);
    }
    catch (const std::bad_alloc&)
    {
        lang::throwOutOfMemory();
    }
}

// The software rasteriser bins each frame into a few megabytes it allocates
// while the batch draws and frees at the present. glibc gives the top of its
// heap back to the system as soon as 128 KiB lie free there, so the kernel
// mapped and zeroed those pages anew every frame (a quarter of a frame of
// 20,000 sprites). Up to 64 MiB of freed memory are kept instead; blocks
// below 32 MiB stay on the heap too, as setting one threshold switches off
// glibc's adaptive choice of the other.
void keepFreedHeapMemory()
{
#if defined(__GLIBC__)
    static const bool kept = []
    {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)kept;
#endif
}

} // namespace

GL_BatchBase::GL_BatchBase(GL_ContextBase* device) :
    m_mode(MODE_TEXTURED), m_device(device), m_image(nullptr), m_shader(nullptr), m_lineWidth(1), m_ready(true),
    m_flushCount(0), m_texelExact(true)
{
    keepFreedHeapMemory();
}

GL_BatchBase::~GL_BatchBase()
{
}

Context* GL_BatchBase::device() const
{
    return m_device;
}

bool GL_BatchBase::accepts(int mode, const Image* image, const Shader* shader, int lineWidth) const
{
    if (isEmpty())
        return true;
    const RenderState& current = m_device->getRenderState();
    return mode == m_mode && (mode != MODE_LINES || lineWidth == m_lineWidth) && image == m_image &&
           shader == m_shader && current.clipEquals(m_renderState) && current.alpha == m_renderState.alpha &&
           (mode == MODE_LINES || m_positions.size() < 3 * 4 * static_cast<size_t>(MAX_QUADS));
}

void GL_BatchBase::append(int mode, const math::float3* positions, const math::float2* texCoords,
                          const math::float4* colours, Image* image, Shader* shader, int lineWidth)
{
    if (mode != MODE_LINES && m_positions.size() >= 3 * 4 * static_cast<size_t>(MAX_QUADS))
        flush();
    if (isEmpty())
    {
        m_shader = shader;
        m_image = image;
        m_mode = mode;
        m_renderState = m_device->getRenderState();
        m_lineWidth = lineWidth;
        m_texelExact = true;
    }
    if (m_texelExact && mode == MODE_TEXTURED)
        m_texelExact = texCoords && image && texelExact(positions, texCoords, image);
    const int vertices = mode == MODE_LINES ? 2 : 4;
    appendFloats(m_positions, reinterpret_cast<const float*>(positions), 3 * vertices);
    if (texCoords)
        appendFloats(m_texCoords, reinterpret_cast<const float*>(texCoords), 2 * vertices);
    if (colours)
        appendFloats(m_colours, reinterpret_cast<const float*>(colours), 4 * vertices);
}

void GL_BatchBase::add(int mode, const math::float3* positions, const math::float2* texCoords,
                       const math::float4* colours, Image* image, Shader* shader, int lineWidth)
{
    if (!accepts(mode, image, shader, lineWidth))
        flush();
    append(mode, positions, texCoords, colours, image, shader, lineWidth);
}

void GL_BatchBase::flush()
{
    if (!m_ready || (!m_image && !m_shader))
        return;
    m_ready = false;
    try
    {
        draw(fillPrimitive());
    }
    catch (...)
    {
        releaseTexture();
        discard();
        throw;
    }
    releaseTexture();
    discard();
    ++m_flushCount;
}

void GL_BatchBase::releaseTexture()
{
    if (m_image && m_shader)
        m_shader->setTexture("BASEMAP", nullptr);
}

Primitive* GL_BatchBase::fillPrimitive()
{
    const int n = static_cast<int>(m_positions.size() / 3);
    VertexFormat format;
    format.addPosition(VertexFormat::V3_32);
    if (!m_texCoords.empty())
        format.addTexCoords(VertexFormat::V2_32);
    if (!m_colours.empty())
        format.addDiffuse(VertexFormat::V4_8);
    const bool quads = m_mode != MODE_LINES;
    const int quadCount = quads ? n / 4 : 0;
    Primitive* primitive = m_device->getPooledPrimitive(quads ? Primitive::PRIM_TRIANGLELIST : Primitive::PRIM_LINELIST,
                                                        format, n, 6 * quadCount);
    primitive->setFlags(2);
    if (quads)
    {
        // Pooled primitives are shared: the pattern is written each time,
        // from a table that only grows.
        for (int q = m_quadIndices.size() / 6; q < quadCount; ++q)
            for (int i = 0; i < 6; ++i)
                m_quadIndices.add(static_cast<uint16_t>(4 * q + QUAD_CORNERS[i]));
        primitive->setIndices(0, m_quadIndices.data(), Primitive::INDEX_16, 6 * quadCount);
    }
    primitive->setVertexData(VertexFormat::DT_POSITION, 0, m_positions.data(), VertexFormat::V3_32, n);
    if (!m_texCoords.empty())
        primitive->setVertexData(VertexFormat::DT_TEX0, 0, m_texCoords.data(), VertexFormat::V2_32, n);
    if (!m_colours.empty())
        primitive->setVertexData(VertexFormat::DT_DIFFUSE, 0, m_colours.data(), VertexFormat::V4_32, n);
    primitive->setFirstVertex(0);
    primitive->setEndVertex(n);
    if (quads)
    {
        primitive->setFirstIndex(0);
        primitive->setEndIndex(6 * quadCount);
    }
    primitive->commit();
    return primitive;
}

void GL_BatchBase::draw(Primitive* primitive)
{
    const RenderState& rs = m_renderState;
    m_device->setScissor(Rect(rs.clipLeft, rs.clipTop, rs.clipRight, rs.clipBottom));
    m_device->resetProjectionTransform();
    m_shader->setFloat("ALPHA_FACTOR", rs.alpha);
    if (m_image)
        m_shader->setTexture("BASEMAP", m_image->getTexture());
    prepareShader(m_shader);
    // The texture's own filters come back after the draw, also when it throws.
    struct NearestSampling
    {
        GL_BatchBase& batch;
        GL_TextureBase* texture;
        unsigned minFilter = GL_LINEAR;
        unsigned magFilter = GL_LINEAR;

        NearestSampling(GL_BatchBase& drawing, GL_TextureBase* exact) : batch(drawing), texture(exact)
        {
            if (!texture)
                return;
            batch.bindOnUnit0(texture->getTextureName());
            GL_Calls::getTextureFilters(minFilter, magFilter);
            GL_Calls::setTextureFilters(GL_NEAREST, GL_NEAREST);
        }
        ~NearestSampling()
        {
            if (!texture)
                return;
            batch.bindOnUnit0(texture->getTextureName());
            GL_Calls::setTextureFilters(minFilter, magFilter);
        }
        NearestSampling(const NearestSampling&) = delete;
        NearestSampling& operator=(const NearestSampling&) = delete;
    };
    GL_TextureBase* exact = nullptr;
    if (m_mode == MODE_TEXTURED && m_texelExact && m_image && devicePixelsAreDrawnPixels())
    {
        exact = dynamic_cast<GL_TextureBase*>(m_image->getTexture());
        exact = exact && exact->getTextureName() != 0 ? exact : nullptr;
    }
    const NearestSampling sampling(*this, exact);
    primitive->setShader(m_shader);
    const int passes = m_shader->begin();
    ShaderScope shaderScope(m_shader);
    shaderBegun(m_shader);
    for (int i = 0; i < passes; ++i)
    {
        m_shader->beginPass(i);
        ShaderPassScope passScope(m_shader);
        primitive->render();
    }
}

bool GL_BatchBase::devicePixelsAreDrawnPixels() const
{
    // The viewport's integer corners keep whole pixels whole; only its spans
    // can scale them. A window's viewport turns with the screen as the
    // projection does; a render target's does not, so there a projection
    // that turns by a quarter lays the device's width along the target's
    // height.
    const Rect& viewport = m_device->getViewport();
    int across = viewport.width();
    int down = viewport.height();
    const math::float4x4& projection = m_device->getProjectionTransform();
    if (m_device->getRenderTarget() && std::fabs(projection.m[0][0]) < 0.5f)
        std::swap(across, down);
    return across == m_device->getWidth() && down == m_device->getHeight();
}

bool GL_BatchBase::texelExact(const math::float3* positions, const math::float2* texCoords, const Image* image) const
{
    const Texture* texture = image->getTexture();
    if (!texture)
        return false;
    const float halfWidth = 0.5f * static_cast<float>(m_device->getWidth());
    const float halfHeight = 0.5f * static_cast<float>(m_device->getHeight());
    const float texelsX = static_cast<float>(texture->getWidth());
    const float texelsY = static_cast<float>(texture->getHeight());
    // An unturned quad, as drawImageQuad makes one, repeats the x and u of
    // its left and right columns and the y and v of its top and bottom rows
    // exactly; the repeated values map to the same pixels and texels, so
    // testing them once gives what testing every corner gives.
    const math::float3* p = positions;
    const math::float2* t = texCoords;
    if (p[2].x == p[0].x && p[3].x == p[1].x && p[1].y == p[0].y && p[3].y == p[2].y && t[2].x == t[0].x &&
        t[3].x == t[1].x && t[1].y == t[0].y && t[3].y == t[2].y)
    {
        const float left = (p[0].x + 1.0f) * halfWidth;
        const float right = (p[1].x + 1.0f) * halfWidth;
        const float top = (1.0f - p[0].y) * halfHeight;
        const float bottom = (1.0f - p[2].y) * halfHeight;
        const float u0 = t[0].x * texelsX;
        const float u1 = t[1].x * texelsX;
        const float v0 = t[0].y * texelsY;
        const float v1 = t[2].y * texelsY;
        return onGrid(left) & onGrid(right) & onGrid(top) & onGrid(bottom) & onGrid(u0) & onGrid(u1) & onGrid(v0) &
               onGrid(v1) & closeTo(std::fabs(right - left), std::fabs(u1 - u0)) &
               closeTo(std::fabs(bottom - top), std::fabs(v1 - v0));
    }
    float px[4], py[4], tx[4], ty[4];
    for (int i = 0; i < 4; ++i)
    {
        px[i] = (p[i].x + 1.0f) * halfWidth;
        py[i] = (1.0f - p[i].y) * halfHeight;
        tx[i] = t[i].x * texelsX;
        ty[i] = t[i].y * texelsY;
        if (!onGrid(px[i]) || !onGrid(py[i]) || !onGrid(tx[i]) || !onGrid(ty[i]))
            return false;
    }
    // Corners top-left, top-right, bottom-left, bottom-right: rows share y
    // and v, columns share x and u, and the spans match.
    return closeTo(py[0], py[1]) && closeTo(py[2], py[3]) && closeTo(px[0], px[2]) && closeTo(px[1], px[3]) &&
           closeTo(ty[0], ty[1]) && closeTo(ty[2], ty[3]) && closeTo(tx[0], tx[2]) && closeTo(tx[1], tx[3]) &&
           closeTo(std::fabs(px[1] - px[0]), std::fabs(tx[1] - tx[0])) &&
           closeTo(std::fabs(py[2] - py[0]), std::fabs(ty[2] - ty[0]));
}

void GL_BatchBase::discard()
{
    m_positions.clear();
    m_texCoords.clear();
    m_colours.clear();
    m_image = nullptr;
    m_shader = nullptr;
    m_ready = true;
    m_texelExact = true;
}

} // namespace gr
