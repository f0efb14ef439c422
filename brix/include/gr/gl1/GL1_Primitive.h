// Geometry of the OpenGL 1.x device: the system-memory streams of
// gr::DIPrimitive, drawn through the fixed-function client arrays, either
// straight from memory (creation flags 4) or from one buffer object per
// element and one for the indices, uploaded on commit.
#ifndef GR_GL1_PRIMITIVE_H
#define GR_GL1_PRIMITIVE_H

#include <gr/DIPrimitive.h>
#include <gr/Shader.h>
#include <lang/Array.h>
#include <lang/Ptr.h>

namespace gr
{

class GL1_Context;

class GL1_Primitive : public DIPrimitive
{
public:
    // Creation flags that keep the vertices in client memory.
    static const int CLIENT_ARRAYS = 4;

    // Other creation flags become CLIENT_ARRAYS when the driver has no
    // buffer objects.
    GL1_Primitive(const VertexFormat& format, GL1_Context* device, PrimitiveType type, int vertexCapacity,
                  int indexCapacity, int creationFlags);
    ~GL1_Primitive() override;

    void setFlags(int flags) override { m_updateFlags = flags; }
    // With buffer objects and update flag 2: uploads the indices (unless
    // flag 4 is also set) and every element stream.
    void commit() override;
    void setShader(Shader* shader) override { m_shader = shader; }
    // Draws between beginPass and endPass of its shader: sorts a triangle
    // list when the shader asks, sets each element's array and texture
    // matrix and draws the ranges.
    void render() override;
    PrimitiveType getPrimitiveType() const override { return m_type; }
    Shader* getShader() const override { return m_shader.get(); }
    void allocateStorage(const VertexFormat& format, int vertexCount, int indexCount) override;
    void freeStorage() override;

    int getUpdateFlags() const { return m_updateFlags; }
    int getCreationFlags() const { return m_creationFlags; }
    bool usesBufferObjects() const { return m_creationFlags != CLIENT_ARRAYS; }
    unsigned getVertexBuffer(VertexFormat::DataType dt) const { return m_vertexBuffers[dt]; }
    unsigned getIndexBuffer() const { return m_indexBuffer; }

private:
    GL1_Context* m_device;
    lang::Ptr<Shader> m_shader;
    unsigned m_indexBuffer;
    unsigned m_vertexBuffers[VertexFormat::DT_SIZE];
    PrimitiveType m_type;
    int m_updateFlags;
    int m_creationFlags;
    // Float copies of the half-float and V4_5 elements, which fixed-function
    // arrays cannot read.
    lang::Array<float> m_converted[VertexFormat::DT_SIZE];

    void deleteBuffers();
    // Sets the array of one element; false when the element is not drawn.
    bool setArray(VertexFormat::DataType dt, VertexFormat::DataFormat df);
    void loadTextureMatrix(int set) const;
    void disableArrays();
};

} // namespace gr

#endif
