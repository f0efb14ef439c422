// The immediate batch of the OpenGL 1.x device.
#include <gr/gl1/GL1_Batch.h>

#include <gr/Shader.h>
#include <gr/gl1/GL1_Context.h>
#include <gr/gl1/GL1_State.h>

namespace gr
{

GL1_Batch::GL1_Batch(GL1_Context* device) : GL_BatchBase(device)
{
}

void GL1_Batch::prepareShader(Shader* shader)
{
    if (getMode() == MODE_LINES)
        shader->setFloat("LINE_WIDTH", static_cast<float>(lineWidth()));
}

void GL1_Batch::shaderBegun(Shader* shader)
{
    // The positions are already in clip space.
    shader->setMatrix(Shader::PT_WORLDTM, math::float4x4::identity());
    shader->setMatrix(Shader::PT_VIEWTM, math::float4x4::identity());
}

void GL1_Batch::bindOnUnit0(unsigned texture)
{
    GL1_State::setActiveTexture(0);
    GL1_State::bindTexture(texture);
}

} // namespace gr
