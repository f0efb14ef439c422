// The 2D batch's items and their primitive, shared by both OpenGL devices.
#include <gr/glcommon/GL_BatchBase.h>

#include <gr/Context.h>
#include <gr/Image.h>
#include <gr/Primitive.h>
#include <gr/Shader.h>
#include <gr/ShaderPassScope.h>
#include <gr/ShaderScope.h>

#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gr
{

namespace
{

// The corners of a quad's two triangles.
const uint16_t QUAD_CORNERS[6] = {0, 1, 2, 2, 1, 3};

// Grows an array by count floats and returns where they go.
float* grow(lang::Array<float>& array, int count)
{
    const int used = array.size();
    if (used + count > array.capacity())
        array.setCapacity((used + count) * 2);
    array.resize(used + count);
    return array.data() + used;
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

GL_BatchBase::GL_BatchBase(Context* device) :
    m_mode(MODE_TEXTURED), m_device(device), m_image(nullptr), m_shader(nullptr), m_lineWidth(1), m_ready(true),
    m_flushCount(0)
{
    keepFreedHeapMemory();
}

GL_BatchBase::~GL_BatchBase()
{
}

bool GL_BatchBase::accepts(int mode, const Image* image, const Shader* shader, int lineWidth) const
{
    if (isEmpty())
        return true;
    const RenderState& current = m_device->getRenderState();
    return mode == m_mode && (mode != MODE_LINES || lineWidth == m_lineWidth) && image == m_image &&
           shader == m_shader && current.clipEquals(m_renderState) && current.alpha == m_renderState.alpha &&
           (mode == MODE_LINES || m_positions.size() < 3 * 4 * MAX_QUADS);
}

void GL_BatchBase::append(int mode, const math::float3* positions, const math::float2* texCoords,
                          const math::float4* colours, Image* image, Shader* shader, int lineWidth)
{
    if (mode != MODE_LINES && m_positions.size() >= 3 * 4 * MAX_QUADS)
        flush();
    if (isEmpty())
    {
        m_shader = shader;
        m_image = image;
        m_mode = mode;
        m_renderState = m_device->getRenderState();
        m_lineWidth = lineWidth;
    }
    const int vertices = mode == MODE_LINES ? 2 : 4;
    std::memcpy(grow(m_positions, 3 * vertices), positions, 3 * vertices * sizeof(float));
    if (texCoords)
        std::memcpy(grow(m_texCoords, 2 * vertices), texCoords, 2 * vertices * sizeof(float));
    if (colours)
        std::memcpy(grow(m_colours, 4 * vertices), colours, 4 * vertices * sizeof(float));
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
        discard();
        throw;
    }
    discard();
    ++m_flushCount;
}

Primitive* GL_BatchBase::fillPrimitive()
{
    const int n = m_positions.size() / 3;
    VertexFormat format;
    format.addPosition(VertexFormat::V3_32);
    if (m_texCoords.size() > 0)
        format.addTexCoords(VertexFormat::V2_32);
    if (m_colours.size() > 0)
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
    if (m_texCoords.size() > 0)
        primitive->setVertexData(VertexFormat::DT_TEX0, 0, m_texCoords.data(), VertexFormat::V2_32, n);
    if (m_colours.size() > 0)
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

void GL_BatchBase::discard()
{
    m_positions.resize(0);
    m_texCoords.resize(0);
    m_colours.resize(0);
    m_image = nullptr;
    m_shader = nullptr;
    m_ready = true;
}

} // namespace gr
