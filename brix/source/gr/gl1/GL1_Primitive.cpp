// Geometry of the OpenGL 1.x device, drawn through client arrays.
#include <gr/gl1/GL1_Primitive.h>

#include <gr/gl1/GL1_Context.h>
#include <gr/gl1/GL1_State.h>

#include <GL/glew.h>

namespace gr
{

namespace
{

// Holds geometry for the OpenGL 1.x device in DIPrimitive storage. When GL1_State reports buffer
// objects and the creation flags allow it, the storage is mirrored into one index buffer and one
// buffer per vertex stream. commit uploads the locked data into those buffers. render sorts first
// if the shader asks, binds each stream to its fixed-function array through setArray, loads the
// texture matrices, draws indexed or non-indexed, and then disables the arrays again.
// PRIMITIVE_MODES is indexed by m_type, so entry i serves type value i.
const GLenum PRIMITIVE_MODES[] = {GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};

// Anything from DT_TEX0 through DT_TEX3 counts as a texture coordinate set, including any values
// between them.
bool isTexCoordSet(int t)
{
    return t >= VertexFormat::DT_TEX0 && t <= VertexFormat::DT_TEX3;
}

} // namespace

GL1_Primitive::GL1_Primitive(const VertexFormat& format, GL1_Context* device, PrimitiveType type, int vertexCapacity,
                             int indexCapacity, int creationFlags) :
    m_device(device),
    m_indexBuffer(0), m_vertexBuffers(), m_type(type), m_updateFlags(0),
    m_creationFlags(GL1_State::hasBufferObjects() ? creationFlags : CLIENT_ARRAYS)
{
    VertexFormat aligned = format;
    // Elements are aligned to 4 bytes before storage is allocated.
    aligned.setElementAlignment(4);
    allocateStorage(aligned, vertexCapacity, indexCapacity);
}

GL1_Primitive::~GL1_Primitive()
{
    deleteBuffers();
}

void GL1_Primitive::allocateStorage(const VertexFormat& format, int vertexCount, int indexCount)
{
    // Old buffers are deleted first, so reallocating does not keep the previous names.
    deleteBuffers();
    DIPrimitive::allocateStorage(format, vertexCount, indexCount);
    if (!usesBufferObjects())
        return;
    // An index buffer is made only when there are indices, plus one buffer for each data type
    // present in the format.
    if (indexCount > 0)
        m_indexBuffer = GL1_State::createBuffer();
    for (int t = 0; t < VertexFormat::DT_SIZE; ++t)
    {
        if (format.getDataFormat(static_cast<VertexFormat::DataType>(t)) != VertexFormat::NONE)
            m_vertexBuffers[t] = GL1_State::createBuffer();
    }
}

void GL1_Primitive::freeStorage()
{
    deleteBuffers();
    DIPrimitive::freeStorage();
}

void GL1_Primitive::deleteBuffers()
{
    GL1_State::deleteBuffer(m_indexBuffer);
    m_indexBuffer = 0;
    for (unsigned& buffer : m_vertexBuffers)
    {
        GL1_State::deleteBuffer(buffer);
        buffer = 0;
    }
}

void GL1_Primitive::commit()
{
    // Uploads happen only when bit 2 of m_updateFlags is set, and index data is skipped when bit 4
    // is also set.
    if (usesBufferObjects() && (m_updateFlags & 2))
    {
        if (!(m_updateFlags & 4) && m_indexBuffer)
        {
            uint16_t* indices = nullptr;
            int stride = 0;
            lockIndices(&indices, &stride);
            GL1_State::bindIndexBuffer(m_indexBuffer);
            // The whole capacity is sent at 2 bytes per index; for example, 300 indices give 600
            // bytes.
            GL1_State::indexBufferData(getIndexCapacity() * 2, indices);
            GL1_State::bindIndexBuffer(0);
        }
        for (int t = 0; t < VertexFormat::DT_SIZE; ++t)
        {
            if (!m_vertexBuffers[t])
                continue;
            void* data = nullptr;
            int stride = 0;
            lockVertexStream(static_cast<VertexFormat::DataType>(t), &data, &stride);
            if (!data)
                continue;
            GL1_State::bindArrayBuffer(m_vertexBuffers[t]);
            // The whole capacity times the stride is sent; for example, 100 vertices with stride
            // 12 give 1200 bytes.
            GL1_State::arrayBufferData(getVertexCapacity() * stride, data);
        }
        GL1_State::bindArrayBuffer(0);
    }
    // The flags are cleared whether or not anything was uploaded.
    m_updateFlags = 0;
}

bool GL1_Primitive::setArray(VertexFormat::DataType dt, VertexFormat::DataFormat df)
{
    // Only position, normal, diffuse and texture sets map to fixed-function arrays. Other types
    // return false and stay unbound.
    unsigned array = 0;
    if (dt == VertexFormat::DT_POSITION)
        array = GL_VERTEX_ARRAY;
    else if (dt == VertexFormat::DT_NORMAL)
        array = GL_NORMAL_ARRAY;
    else if (dt == VertexFormat::DT_DIFFUSE)
        array = GL_COLOR_ARRAY;
    else if (isTexCoordSet(dt))
        array = GL_TEXTURE_COORD_ARRAY;
    else
        return false;
    void* data = nullptr;
    int stride = 0;
    lockVertexStream(dt, &data, &stride);
    if (!data)
        return false;
    GL_Calls::ElementLayout layout = GL1_State::elementLayout(dt, df);
    const void* pointer = data;
    // A layout type of 0 means the element has no direct GL form. It is widened to floats in
    // m_converted with a 16-byte stride and read from client memory, so the array buffer is
    // unbound.
    if (layout.type == 0)
    {
        // Widened in client memory, whatever the creation flags.
        pointer = GL1_State::widenElement(df, data, stride, getVertexCapacity(), m_converted[dt]);
        layout.type = GL_FLOAT;
        stride = 16;
        GL1_State::bindArrayBuffer(0);
    }
    else if (usesBufferObjects())
    {
        GL1_State::bindArrayBuffer(m_vertexBuffers[dt]);
        // With the stream's buffer bound, a null pointer means offset 0 into it.
        pointer = nullptr;
    }
    if (isTexCoordSet(dt))
        GL1_State::setClientActiveTexture(dt - VertexFormat::DT_TEX0);
    gl1EnableClientState(array);
    switch (dt)
    {
    case VertexFormat::DT_POSITION:
        GL1_State::vertexPointer(layout.components, layout.type, stride, pointer);
        break;
    case VertexFormat::DT_NORMAL:
        GL1_State::normalPointer(layout.type, stride, pointer);
        break;
    case VertexFormat::DT_DIFFUSE:
        GL1_State::colorPointer(layout.components, layout.type, stride, pointer);
        break;
    default:
        GL1_State::texCoordPointer(layout.components, layout.type, stride, pointer);
        break;
    }
    return true;
}

void GL1_Primitive::loadTextureMatrix(int set) const
{
    math::float4x4 m = math::float4x4::identity();
    // x scales both coordinates, and y and z go into the last column of the first two rows.
    if (!isTexCoordScaleBiasIdentity())
    {
        const math::float4& sb = getTexCoordScaleBias();
        m.m[0][0] = sb.x;
        m.m[1][1] = sb.x;
        m.m[0][3] = sb.y;
        m.m[1][3] = sb.z;
    }
    // The active texture unit decides which unit's texture matrix is loaded.
    GL1_State::setActiveTexture(set);
    GL1_State::requestMatrixMode(GL_TEXTURE);
    gl1LoadMatrix(m);
}

// Disables by format, so an array is switched off even if setArray declined it.
void GL1_Primitive::disableArrays()
{
    const VertexFormat& format = getVertexFormat();
    for (int t = 0; t < VertexFormat::DT_SIZE; ++t)
    {
        const VertexFormat::DataType dt = static_cast<VertexFormat::DataType>(t);
        if (format.getDataFormat(dt) == VertexFormat::NONE)
            continue;
        if (dt == VertexFormat::DT_POSITION)
            gl1DisableClientState(GL_VERTEX_ARRAY);
        else if (dt == VertexFormat::DT_NORMAL)
            gl1DisableClientState(GL_NORMAL_ARRAY);
        else if (dt == VertexFormat::DT_DIFFUSE)
            gl1DisableClientState(GL_COLOR_ARRAY);
        else if (isTexCoordSet(t))
        {
            GL1_State::setClientActiveTexture(t - VertexFormat::DT_TEX0);
            gl1DisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
}

void GL1_Primitive::render()
{
    // A shader with a sort mode lets the device reorder the geometry before the streams are bound.
    if (m_shader && m_shader->getSortMode() != Shader::SORT_NONE)
    {
        setFlags(3);
        m_device->sortForShader(*this, m_type, *m_shader);
    }
    // With client arrays no array buffer may be bound, or the pointers would be read as offsets.
    if (!usesBufferObjects())
        GL1_State::bindArrayBuffer(0);
    const VertexFormat& format = getVertexFormat();
    for (int t = 0; t < VertexFormat::DT_SIZE; ++t)
    {
        const VertexFormat::DataType dt = static_cast<VertexFormat::DataType>(t);
        const VertexFormat::DataFormat df = format.getDataFormat(dt);
        // A texture matrix is loaded only for a set that setArray actually bound.
        if (df != VertexFormat::NONE && setArray(dt, df) && isTexCoordSet(t))
            loadTextureMatrix(t - VertexFormat::DT_TEX0);
    }
    const GLenum mode = PRIMITIVE_MODES[m_type];
    if (getIndexCapacity() > 0)
    {
        // With buffer objects, the first index becomes a byte offset of two bytes per index; for
        // example, first 6 gives offset 12.
        const int count = getEndIndex() - getFirstIndex();
        if (usesBufferObjects())
        {
            GL1_State::bindIndexBuffer(m_indexBuffer);
            GL1_State::drawElements(mode, count,
                                    reinterpret_cast<const void*>(static_cast<uintptr_t>(getFirstIndex()) * 2));
        }
        else
        {
            GL1_State::bindIndexBuffer(0);
            uint16_t* indices = nullptr;
            int stride = 0;
            lockIndices(&indices, &stride);
            // With client arrays, the index pointer is advanced by the first index instead.
            GL1_State::drawElements(mode, count, indices + getFirstIndex());
        }
    }
    else
    {
        // Non-indexed draws cover first vertex up to end vertex.
        GL1_State::drawArrays(mode, getFirstVertex(), getEndVertex() - getFirstVertex());
    }
    // Arrays are switched off afterwards so the next primitive's format starts from none enabled.
    disableArrays();
}

} // namespace gr
