// The OpenGL state the device last set, and the render-state block of an
// effect pass: the first ten fields are what a pass applies. GL enums are kept
// as their numbers so that this header needs no GL header.
#ifndef GR_GL_STATEBLOCK_H
#define GR_GL_STATEBLOCK_H

#include <cstdint>

namespace gr
{

class GL_StateBlock
{
public:
    // The texture units whose bindings are shadowed.
    static const int TEXTURE_UNITS = 8;

    bool cullEnable;
    uint16_t cullFace;
    bool depthTest;
    bool depthWrite;
    uint16_t depthFunc;
    bool blendEnable;
    uint16_t blendEquation;
    uint16_t blendSrc;
    uint16_t blendDst;
    unsigned program;
    unsigned boundTexture[TEXTURE_UNITS];
    unsigned activeTextureUnit;
    float lineWidth;
    // x, y, x + width, y + height.
    int viewport[4];
    int scissor[4];
    float clearColour[4];

    // Culling of back faces, depth test and writes with LESS, no blending
    // (ADD, ONE, ZERO), no program, no textures, unit 0, line width 1.
    GL_StateBlock();
};

} // namespace gr

#endif
