// An OpenGL texture of the OpenGL 2.0 device, optionally a render target with
// its own frame buffer and depth buffer. It records its blits while the
// device handles context loss, to replay them on a rebuild. Created by the
// device only.
#ifndef GR_GL_TEXTURE_H
#define GR_GL_TEXTURE_H

#include <gr/gl/ShadowingSurfaceData.h>
#include <gr/glcommon/GL_TextureBase.h>
#include <lang/Array.h>
#include <lang/Ptr.h>

namespace gr
{

class GL_Context;

class GL_Texture : public GL_TextureBase
{
public:
    // Throws what GL_TextureBase::create throws.
    GL_Texture(GL_Context* device, int width, int height, int mipLevels, const SurfaceFormat& format, int usage);
    ~GL_Texture() override;

    // Creates the objects again and replays the recorded blits.
    void rebuild();
    bool followsOrientation() const { return isRenderTarget() && !(getUsage() & USAGE_RENDER_TARGET_UNROTATED); }

private:
    GL_Context* m_device;
    lang::Array<lang::Ptr<ShadowingSurfaceData>> m_shadows;
    bool m_restoring;

    int renderTargetUsage() const override { return USAGE_RENDER_TARGET | USAGE_RENDER_TARGET_UNROTATED; }
    void bindOnUnit0(unsigned texture) override;
    void unbindActiveUnit() override;
    void unbindEverywhere() override;
    void clearNewTarget() override;
    void logUnsupportedFormat(const SurfaceFormat& format) const override;
    void recordBlit(int x, int y, const void* pixels, int pitch, int level, int width, int height,
                    const SurfaceFormat& format, const SurfaceFormat* extra) override;
};

} // namespace gr

#endif
