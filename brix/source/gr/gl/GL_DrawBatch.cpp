// The 2D draw batch of the OpenGL 2.0 device.
#include <gr/gl/GL_DrawBatch.h>

#include <gr/Image.h>
#include <gr/Primitive.h>
#include <gr/Shader.h>
#include <gr/ShaderPassScope.h>
#include <gr/ShaderScope.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_State.h>

#include <cstring>

namespace gr
{

namespace
{

// The corners of a quad's two triangles.
const int QUAD_CORNERS[6] = {0, 1, 2, 2, 1, 3};

bool sameClip(const RenderState& a, const RenderState& b)
{
    return a.clipLeft == b.clipLeft && a.clipTop == b.clipTop && a.clipRight == b.clipRight &&
           a.clipBottom == b.clipBottom;
}

// Grows an array by count floats and returns where they go.
float* grow(lang::Array<float>& array, int count)
{
    const int used = array.size();
    if (used + count > array.capacity())
        array.setCapacity((used + count) * 2);
    array.resize(used + count);
    return array.data() + used;
}

} // namespace

GL_DrawBatch::GL_DrawBatch(GL_Context* device) :
    m_mode(MODE_TEXTURED), m_device(device), m_image(nullptr), m_effect(nullptr), m_lineWidth(1), m_ready(true),
    m_flushCount(0)
{
}

bool GL_DrawBatch::accepts(int mode, const Image* image, const Shader* effect, int lineWidth) const
{
    if (isEmpty())
        return true;
    const RenderState& current = m_device->getRenderState();
    return mode == m_mode && (mode != MODE_LINES || lineWidth == m_lineWidth) && image == m_image &&
           effect == m_effect && sameClip(current, m_renderState) && current.alpha == m_renderState.alpha;
}

void GL_DrawBatch::append(int mode, const math::float3* positions, const math::float2* texCoords,
                          const math::float4* colours, Image* image, Shader* effect, int lineWidth)
{
    if (isEmpty())
    {
        m_effect = effect;
        m_image = image;
        m_mode = mode;
        m_renderState = m_device->getRenderState();
        m_lineWidth = lineWidth;
    }
    const int vertices = mode == MODE_LINES ? 2 : 6;
    float* p = grow(m_positions, 3 * vertices);
    float* t = texCoords ? grow(m_texCoords, 2 * vertices) : nullptr;
    float* c = colours ? grow(m_colours, 4 * vertices) : nullptr;
    for (int v = 0; v < vertices; ++v)
    {
        const int corner = mode == MODE_LINES ? v : QUAD_CORNERS[v];
        std::memcpy(p + 3 * v, &positions[corner], 3 * sizeof(float));
        if (t)
            std::memcpy(t + 2 * v, &texCoords[corner], 2 * sizeof(float));
        if (c)
            std::memcpy(c + 4 * v, &colours[corner], 4 * sizeof(float));
    }
}

void GL_DrawBatch::add(int mode, const math::float3* positions, const math::float2* texCoords,
                       const math::float4* colours, Image* image, Shader* effect, int lineWidth)
{
    if (!accepts(mode, image, effect, lineWidth))
        flush();
    append(mode, positions, texCoords, colours, image, effect, lineWidth);
}

void GL_DrawBatch::flush()
{
    if (!m_ready || (!m_image && !m_effect))
        return;
    m_ready = false;
    try
    {
        draw();
    }
    catch (...)
    {
        clearItems();
        throw;
    }
    clearItems();
    ++m_flushCount;
}

void GL_DrawBatch::draw()
{
    const int n = m_positions.size() / 3;
    VertexFormat format;
    format.addPosition(VertexFormat::V3_32);
    if (m_texCoords.size() > 0)
        format.addTexCoords(VertexFormat::V2_32);
    if (m_colours.size() > 0)
        format.addDiffuse(VertexFormat::V4_8);
    Primitive* primitive = m_device->getPooledPrimitive(
        m_mode == MODE_LINES ? Primitive::PRIM_LINELIST : Primitive::PRIM_TRIANGLELIST, format, n, 0);
    primitive->setFlags(2);
    primitive->setVertexData(VertexFormat::DT_POSITION, 0, m_positions.data(), VertexFormat::V3_32, n);
    if (m_texCoords.size() > 0)
        primitive->setVertexData(VertexFormat::DT_TEX0, 0, m_texCoords.data(), VertexFormat::V2_32, n);
    if (m_colours.size() > 0)
        primitive->setVertexData(VertexFormat::DT_DIFFUSE, 0, m_colours.data(), VertexFormat::V4_32, n);
    primitive->setFirstVertex(0);
    primitive->setEndVertex(n);
    primitive->commit();

    const RenderState& rs = m_renderState;
    m_device->setScissor(Rect(rs.clipLeft, rs.clipTop, rs.clipRight, rs.clipBottom));
    m_device->resetProjectionTransform();
    if (m_mode == MODE_LINES)
        GL_State::setLineWidth(static_cast<float>(m_lineWidth));

    m_effect->setFloat("ALPHA_FACTOR", rs.alpha);
    if (m_image)
        m_effect->setTexture("BASEMAP", m_image->getTexture());
    primitive->setShader(m_effect);
    const int passes = m_effect->begin();
    ShaderScope effectScope(m_effect);
    m_effect->setMatrix(Shader::PT_PROJTM, m_device->getProjectionTransform());
    for (int i = 0; i < passes; ++i)
    {
        m_effect->beginPass(i);
        ShaderPassScope passScope(m_effect);
        primitive->render();
    }
}

void GL_DrawBatch::clearItems()
{
    m_positions.resize(0);
    m_texCoords.resize(0);
    m_colours.resize(0);
    m_image = nullptr;
    m_effect = nullptr;
    m_ready = true;
}

void GL_DrawBatch::discard()
{
    clearItems();
}

} // namespace gr
