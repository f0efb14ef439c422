// The 2D draw batch of the OpenGL 2.0 device: the shared batch drawn with
// one of the device's four built-in GLSL effects.
#ifndef GR_GL_DRAWBATCH_H
#define GR_GL_DRAWBATCH_H

#include <gr/glcommon/GL_BatchBase.h>

namespace gr
{

class GL_Context;

class GL_DrawBatch : public GL_BatchBase
{
public:
    explicit GL_DrawBatch(GL_Context* device);

private:
    GL_Context* m_device;

    void prepareShader(Shader* shader) override;
    void shaderBegun(Shader* shader) override;
    void bindOnUnit0(unsigned texture) override;
};

} // namespace gr

#endif
