// An OpenGL texture of the OpenGL 1.x device, optionally a render target
// (usage 0x08) with its own frame buffer and depth buffer, which then starts
// opaque magenta. Its bindings go through the device's state record. Created
// by the device only.
#ifndef GR_GL1_TEXTURE_H
#define GR_GL1_TEXTURE_H

#include <gr/glcommon/GL_TextureBase.h>

namespace gr
{

class GL1_Context;

class GL1_Texture : public GL_TextureBase
{
public:
    // Throws what GL_TextureBase::create throws.
    GL1_Texture(GL1_Context* device, int width, int height, int mipLevels, const SurfaceFormat& format, int usage);
    ~GL1_Texture() override;

private:
    int renderTargetUsage() const override { return USAGE_RENDER_TARGET; }
    void bindOnUnit0(unsigned texture) override;
    void unbindActiveUnit() override;
    void unbindEverywhere() override;
    void clearNewTarget() override;
    void logUnsupportedFormat(const SurfaceFormat& format) const override;
};

} // namespace gr

#endif
