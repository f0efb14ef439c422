// The 2D draw batch of the OpenGL 2.0 device.
#include <gr/gl/GL_DrawBatch.h>

#include <gr/Shader.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_State.h>

namespace gr
{

GL_DrawBatch::GL_DrawBatch(GL_Context* device) : GL_BatchBase(device), m_device(device)
{
}

void GL_DrawBatch::prepareShader(Shader*)
{
    // Only line batches set a GL line width, taken from the batch's current width.
    if (getMode() == MODE_LINES)
        GL_State::setLineWidth(static_cast<float>(lineWidth()));
}

void GL_DrawBatch::shaderBegun(Shader* effect)
{
    // Each effect gets the device's current projection as it begins.
    effect->setMatrix(Shader::PT_PROJTM, m_device->getProjectionTransform());
}

void GL_DrawBatch::bindOnUnit0(unsigned texture)
{
    GL_State::bindTexture(0, texture);
}

} // namespace gr
