// Geometry of the OpenGL 2.0 device: the system-memory streams of
// gr::DIPrimitive, fed from client memory on every render to the attributes
// of the current GLSL program.
#ifndef GR_GL_PRIMITIVE_H
#define GR_GL_PRIMITIVE_H

#include <gr/DIPrimitive.h>
#include <gr/Shader.h>
#include <lang/Array.h>
#include <lang/Ptr.h>

namespace gr
{

class GL_Context;

class GL_Primitive : public DIPrimitive
{
public:
    GL_Primitive(const VertexFormat& format, GL_Context* device, PrimitiveType type, int vertexCapacity,
                 int indexCapacity);
    ~GL_Primitive() override;

    void setFlags(int flags) override { m_updateFlags = flags; }
    void commit() override { m_updateFlags = 0; }
    void setShader(Shader* shader) override { m_shader = shader; }
    // Draws between beginPass and endPass of its effect: sorts a triangle list
    // when the effect asks, feeds each element the program uses and draws
    // the ranges.
    void render() override;
    PrimitiveType getPrimitiveType() const override { return m_type; }
    Shader* getShader() const override { return m_shader.get(); }
    int getUpdateFlags() const { return m_updateFlags; }

private:
    GL_Context* m_device;
    lang::Ptr<Shader> m_shader;
    PrimitiveType m_type;
    int m_updateFlags;
    // Float copies of the half-float and V4_5 elements, which OpenGL 2.0
    // cannot read directly.
    lang::Array<float> m_converted[VertexFormat::DT_SIZE];

    // Feeds the elements; returns the locations enabled, -1 terminated.
    int feedAttributes(int* enabled);
};

} // namespace gr

#endif
