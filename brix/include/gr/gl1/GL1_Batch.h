// The immediate batch of the OpenGL 1.x device: the shared 2D batch drawn
// with the device's fixed-function sprite shaders.
#ifndef GR_GL1_BATCH_H
#define GR_GL1_BATCH_H

#include <gr/glcommon/GL_BatchBase.h>

namespace gr
{

class GL1_Context;

class GL1_Batch : public GL_BatchBase
{
public:
    explicit GL1_Batch(GL1_Context* device);

    // Empties the batch without drawing.
    void reset() { discard(); }

private:
    void prepareShader(Shader* shader) override;
    void shaderBegun(Shader* shader) override;
    void bindOnUnit0(unsigned texture) override;
};

} // namespace gr

#endif
