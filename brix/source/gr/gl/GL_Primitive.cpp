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

// render indexes this by m_type, so the entries must follow the order of the PrimitiveType values.
const GLenum PRIMITIVE_MODES[] = {GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};

} // namespace

GL_Primitive::GL_Primitive(const VertexFormat& format, GL_Context* device, PrimitiveType type, int vertexCapacity,
                           int indexCapacity) :
    m_device(device),
    m_type(type), m_updateFlags(0)
{
    // Storage is allocated from a copy of the format with 4-byte element alignment, so the stream
    // layout and strides follow the aligned format and not the one passed in.
    VertexFormat aligned = format;
    aligned.setElementAlignment(4);
    allocateStorage(aligned, vertexCapacity, indexCapacity);
}

GL_Primitive::~GL_Primitive()
{
}

// Enables one attribute for each data type that the vertex format holds, the current program reads
// and the stream can be locked for. It writes each location to enabled and returns how many there
// are. Needs a current program, and enabled needs room for DT_SIZE entries.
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
        // -1 means the linked program has no attribute for this data type, so its stream is left
        // unfed.
        const int location = program->getAttributeLocation(dt);
        if (location == -1)
            continue;
        void* data = nullptr;
        int stride = 0;
        lockVertexStream(dt, &data, &stride);
        if (!data)
            continue;
        const GL_State::ElementLayout layout = GL_State::elementLayout(dt, df);
        // A layout type of 0 marks formats that must be widened. The converted copy lives in
        // m_converted[t] and is read with a 16-byte stride, which is four floats per vertex.
        if (layout.type == 0)
        {
            // Widen to floats first: OpenGL 2.0 has no half floats, and V4_5
            // is one packed word, not four components.
            const float* floats = GL_State::widenElement(df, data, stride, getVertexCapacity(), m_converted[t]);
            GL_State::enableAttribute(location, layout.components, GL_FLOAT, false, 16, floats);
        }
        else
        {
            GL_State::enableAttribute(location, layout.components, layout.type, layout.normalized, stride, data);
        }
        enabled[count++] = location;
    }
    return count;
}

void GL_Primitive::render()
{
    // The device is told about the primitive whenever a shader is set, even if the draw below is
    // skipped.
    if (m_shader)
        m_device->sortForShader(*this, m_type, *m_shader);
    // Without a pass begun there are no attribute locations to feed.
    if (!GL_Shader_Platform::getCurrent())
        return;
    // With no buffer bound, the attribute and index pointers below are read as client memory
    // addresses.
    GL_State::unbindBuffers();
    // At most one location per data type is enabled, so DT_SIZE entries are enough.
    int enabled[VertexFormat::DT_SIZE];
    const int count = feedAttributes(enabled);
    const GLenum mode = PRIMITIVE_MODES[m_type];
    if (getIndexCapacity() > 0)
    {
        uint16_t* indices = nullptr;
        int stride = 0;
        lockIndices(&indices, &stride);
        // Draws the index range from getFirstIndex up to getEndIndex. For example, first 6 and end
        // 12 draws 6 indices starting at indices + 6.
        GL_State::drawElements(mode, getEndIndex() - getFirstIndex(), indices + getFirstIndex());
    }
    else
    {
        GL_State::drawArrays(mode, getFirstVertex(), getEndVertex() - getFirstVertex());
    }
    // Turning each enabled array off again keeps a later primitive from reading this primitive's
    // pointers.
    for (int i = 0; i < count; ++i)
        GL_State::disableAttribute(enabled[i]);
}

} // namespace gr
