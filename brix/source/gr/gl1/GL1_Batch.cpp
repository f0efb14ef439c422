// The immediate batch of the OpenGL 1.x device.
#include <gr/gl1/GL1_Batch.h>

#include <gr/Image.h>
#include <gr/Primitive.h>
#include <gr/Shader.h>
#include <gr/ShaderPassScope.h>
#include <gr/ShaderScope.h>
#include <gr/gl1/GL1_Context.h>

namespace gr
{

GL1_Batch::GL1_Batch(GL1_Context* device) : GL_BatchBase(device), m_device(device)
{
}

void GL1_Batch::draw(Primitive* primitive)
{
    const RenderState& rs = renderState();
    m_device->setScissor(Rect(rs.clipLeft, rs.clipTop, rs.clipRight, rs.clipBottom));
    m_device->resetProjectionTransform();

    Shader* s = shader();
    if (getMode() == MODE_LINES)
        s->setFloat("LINE_WIDTH", static_cast<float>(lineWidth()));
    s->setFloat("ALPHA_FACTOR", rs.alpha);
    if (image())
        s->setTexture("BASEMAP", image()->getTexture());
    primitive->setShader(s);
    const int passes = s->begin();
    ShaderScope shaderScope(s);
    // The positions are already in clip space.
    s->setMatrix(Shader::PT_WORLDTM, math::float4x4::identity());
    s->setMatrix(Shader::PT_VIEWTM, math::float4x4::identity());
    for (int i = 0; i < passes; ++i)
    {
        s->beginPass(i);
        ShaderPassScope passScope(s);
        primitive->render();
    }
}

} // namespace gr
