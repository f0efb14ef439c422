// Geometry of the OpenGL 2.0 device, drawn from client memory.
#include <gr/gl/GL_Primitive.h>

#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_Shader_Platform.h>
#include <gr/gl/GL_State.h>

#include <GL/glew.h>

namespace gr
{

namespace
{

const GLenum PRIMITIVE_MODES[] = {GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};

// How OpenGL reads an element kept in that encoding; type 0 for the
// encodings it cannot read directly (halves and the packed V4_5 word).
struct AttributeLayout
{
    GLenum type;
    int components;
};

AttributeLayout layoutOf(VertexFormat::DataType dt, VertexFormat::DataFormat df)
{
    const int components = VertexFormat::getComponentCount(df);
    switch (df)
    {
    case VertexFormat::S_32:
    case VertexFormat::V2_32:
    case VertexFormat::V3_32:
    case VertexFormat::V4_32:
        return {GL_FLOAT, components};
    case VertexFormat::S_16:
    case VertexFormat::V2_16:
    case VertexFormat::V3_16:
    case VertexFormat::V4_16:
        return {GL_SHORT, components};
    case VertexFormat::S_8:
    case VertexFormat::V2_8:
    case VertexFormat::V3_8:
    case VertexFormat::V4_8:
        return {dt == VertexFormat::DT_DIFFUSE ? static_cast<GLenum>(GL_UNSIGNED_BYTE) : static_cast<GLenum>(GL_BYTE),
                components};
    default:
        return {0, components};
    }
}

} // namespace

GL_Primitive::GL_Primitive(const VertexFormat& format, GL_Context* device, PrimitiveType type, int vertexCapacity,
                           int indexCapacity) :
    m_device(device),
    m_type(type), m_updateFlags(0)
{
    VertexFormat aligned = format;
    aligned.setElementAlignment(4);
    allocateStorage(aligned, vertexCapacity, indexCapacity);
}

GL_Primitive::~GL_Primitive()
{
}

void GL_Primitive::sortForEffect()
{
    const int mode = m_shader->getSortMode();
    const int triangles = getIndexCapacity() > 0 ? getIndexCapacity() / 3 : getVertexCapacity() / 3;
    if (mode == Shader::SORT_NONE || m_type != PRIM_TRIANGLELIST || triangles <= 0)
        return;
    lang::Ptr<GL_Primitive> hold(this);
    lang::Array<uint8_t>& scratch = m_device->getSortScratch();
    switch (mode)
    {
    case Shader::SORT_BACKTOFRONT:
        sortBackToFront(scratch, m_device->getCameraPosition(), m_device->getWorldMatrix(),
                        m_device->getBoneMatrices());
        break;
    case Shader::SORT_FRONTTOBACK:
        sortFrontToBack(scratch, m_device->getCameraPosition(), m_device->getWorldMatrix(),
                        m_device->getBoneMatrices());
        break;
    case Shader::SORT_INSIDEOUT:
        sortInsideOut(scratch);
        break;
    case Shader::SORT_OUTSIDEIN:
        sortOutsideIn(scratch);
        break;
    default:
        break;
    }
    commit();
}

int GL_Primitive::feedAttributes(int* enabled)
{
    const GL_Shader_Platform* program = GL_Shader_Platform::getCurrent();
    int count = 0;
    const VertexFormat& format = getVertexFormat();
    for (int t = 0; t < VertexFormat::DT_SIZE; ++t)
    {
        const VertexFormat::DataType dt = static_cast<VertexFormat::DataType>(t);
        const VertexFormat::DataFormat df = format.getDataFormat(dt);
        if (df == VertexFormat::NONE)
            continue;
        const int location = program->getAttributeLocation(dt);
        if (location == -1)
            continue;
        void* data = nullptr;
        int stride = 0;
        lockVertexStream(dt, &data, &stride);
        if (!data)
            continue;
        const AttributeLayout layout = layoutOf(dt, df);
        if (layout.type == 0)
        {
            // Widen to floats first: OpenGL 2.0 has no half floats, and V4_5
            // is one packed word, not four components.
            lang::Array<float>& floats = m_converted[t];
            const int vertices = getVertexCapacity();
            floats.resize(vertices * 4);
            for (int v = 0; v < vertices; ++v)
                VertexFormat::readElement(df, static_cast<const uint8_t*>(data) + static_cast<size_t>(v) * stride,
                                          floats.data() + 4 * v);
            GL_State::enableAttribute(location, layout.components, GL_FLOAT, false, 16, floats.data());
        }
        else
        {
            const bool normalized = layout.type == GL_BYTE || layout.type == GL_UNSIGNED_BYTE;
            GL_State::enableAttribute(location, layout.components, layout.type, normalized, stride, data);
        }
        enabled[count++] = location;
    }
    return count;
}

void GL_Primitive::render()
{
    if (m_shader)
        sortForEffect();
    // Without a pass begun there are no attribute locations to feed.
    if (!GL_Shader_Platform::getCurrent())
        return;
    GL_State::unbindBuffers();
    int enabled[VertexFormat::DT_SIZE];
    const int count = feedAttributes(enabled);
    const GLenum mode = PRIMITIVE_MODES[m_type];
    if (getIndexCapacity() > 0)
    {
        uint16_t* indices = nullptr;
        int stride = 0;
        lockIndices(&indices, &stride);
        GL_State::drawElements(mode, getEndIndex() - getFirstIndex(), indices + getFirstIndex());
    }
    else
    {
        GL_State::drawArrays(mode, getFirstVertex(), getEndVertex() - getFirstVertex());
    }
    for (int i = 0; i < count; ++i)
        GL_State::disableAttribute(enabled[i]);
}

} // namespace gr
