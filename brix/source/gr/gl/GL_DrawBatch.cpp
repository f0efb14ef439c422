// The 2D draw batch of the OpenGL 2.0 device.
#include <gr/gl/GL_DrawBatch.h>

#include <gr/Image.h>
#include <gr/Primitive.h>
#include <gr/Shader.h>
#include <gr/ShaderPassScope.h>
#include <gr/ShaderScope.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_State.h>

namespace gr
{

GL_DrawBatch::GL_DrawBatch(GL_Context* device) : GL_BatchBase(device), m_device(device)
{
}

void GL_DrawBatch::draw(Primitive* primitive)
{
    const RenderState& rs = renderState();
    m_device->setScissor(Rect(rs.clipLeft, rs.clipTop, rs.clipRight, rs.clipBottom));
    m_device->resetProjectionTransform();
    if (getMode() == MODE_LINES)
        GL_State::setLineWidth(static_cast<float>(lineWidth()));

    Shader* effect = shader();
    effect->setFloat("ALPHA_FACTOR", rs.alpha);
    if (image())
        effect->setTexture("BASEMAP", image()->getTexture());
    primitive->setShader(effect);
    const int passes = effect->begin();
    ShaderScope effectScope(effect);
    effect->setMatrix(Shader::PT_PROJTM, m_device->getProjectionTransform());
    for (int i = 0; i < passes; ++i)
    {
        effect->beginPass(i);
        ShaderPassScope passScope(effect);
        primitive->render();
    }
}

} // namespace gr
