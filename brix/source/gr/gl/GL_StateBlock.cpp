// Defaults of the shadowed OpenGL state and of a pass's render-state block.
#include <gr/gl/GL_StateBlock.h>

#include <GL/glew.h>

namespace gr
{

// Gives the defaults that reset writes to both shadow and driver: back faces culled, depth test
// and writes on with GL_LESS, blending off with ONE/ZERO, program 0, every texture slot empty and
// unit 0 active. Viewport, scissor, clear colour and line width get shadow-only values.
GL_StateBlock::GL_StateBlock() :
    cullEnable(true), cullFace(GL_BACK), depthTest(true), depthWrite(true), depthFunc(GL_LESS), blendEnable(false),
    blendEquation(GL_FUNC_ADD), blendSrc(GL_ONE), blendDst(GL_ZERO), program(0), boundTexture(),
    activeTextureUnit(GL_TEXTURE0),
    lineWidth(1.0f), viewport{-10000, -10000, 10000, 10000}, scissor{-10000, -10000, 10000, 10000}, clearColour{
                                                                                                        0.0f, 0.0f,
                                                                                                        0.0f, 0.0f}
{
}

} // namespace gr
