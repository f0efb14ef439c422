// The OpenGL 1.x device: renderer kind 6, the fallback when the OpenGL 2.0
// device cannot start. It needs only OpenGL 1.3, draws with copies of twelve
// built-in fixed-function shaders, keeps world, view and projection matrices
// for the fixed-function pipeline, and sends every state change through the
// process-wide record of gr::GL1_State; what it shares with the OpenGL 2.0
// device is in gr::GL_ContextBase. Every object it creates keeps a plain
// pointer to it and must be released before it.
#ifndef GR_GL1_CONTEXT_H
#define GR_GL1_CONTEXT_H

#include <gr/gl1/GL1_Batch.h>
#include <gr/glcommon/GL_ContextBase.h>

namespace gr
{

class GL1_Shader_Default;

class GL1_Context : public GL_ContextBase
{
public:
    // Opens the device on the window with the screen orientation (0 to 3):
    // creates and owns its OpenGL context. Throws gr::GraphicsException when
    // the context cannot be made or the driver lacks OpenGL 1.3 ("OpenGL 1.3
    // is not supported"); the context is released then.
    GL1_Context(platform::Window& window, int orientation);
    ~GL1_Context() override;

    // A copy of the template named by the base name of name (no folder, no
    // extension, compared exactly); throws gr::GraphicsException "Shader
    // template {0} not found" otherwise. The flags are not used.
    Shader* createShader(const lang::String& name, int flags) override;
    Palette* createPalette(int entries) override;
    // Creation flags 4 keep the vertices in client memory; others use buffer
    // objects where the driver has them.
    Primitive* createPrimitive(Primitive::PrimitiveType type, const VertexFormat& format, int vertexCount,
                               int indexCount, int creationFlags) override;
    void drawCircle(uint32_t, int, int, int, int) override {}
    void fillCircle(uint32_t, int, int, int) override {}
    // The image repeated over the rectangle: tiling is {tile width, tile
    // height, offset x, offset y} in image sizes and pixels. A tile size of 0
    // or one that is not finite draws nothing.
    void drawImage(Image* image, const float tiling[4], int x, int y, int width, int height) override;
    int getRendererType() const override { return RENDERER_OPENGL_1_4; }
    void reloadShaders() override {}
    void releaseContext() override;
    void resumeContext() override;

    // Registers the twelve templates; run once by GL1_createContext.
    void createBuiltinShaders();
    const lang::Array<lang::Ptr<GL1_Shader_Default>>& getTemplates() const { return m_templates; }
    GL1_Batch& getBatch() { return m_batch; }

    // The fixed-function matrices: the world matrix acts first, then the view.
    void setWorldTransform(const math::float4x4& world);
    void setViewTransform(const math::float4x4& view);
    const math::float4x4& getViewTransform() const { return m_view; }
    // Loads view x world into the model-view matrix, with the shader's
    // SCALEBIAS {scale, x, y, z}: each vertex scaled, then offset.
    void uploadModelView(const math::float4& scaleBias);

private:
    lang::Array<lang::Ptr<GL1_Shader_Default>> m_templates;
    GL1_Batch m_batch;
    math::float4x4 m_view;
    math::float4x4 m_modelView;
    bool m_modelViewDirty;
    // "sprite-plain", "sprite-alphaplain", "sprite", "sprite-alpha".
    lang::Ptr<Shader> m_drawShaders[4];

    Shader* drawShader(int index);

    GL_BatchBase& batch() override { return m_batch; }
    void sendViewport(int x, int y, int width, int height) override;
    void sendScissor(int x, int y, int width, int height) override;
    void sendFrontFace(unsigned mode) override;
    void sendClearColour(float red, float green, float blue, float alpha) override;
    void clearBuffers(bool colour, bool depth, bool stencil) override;
    bool rotatesProjection(const GL_TextureBase* target) const override { return target == nullptr; }
    void projectionChanged() override;
    Texture* newTexture(int width, int height, int mipLevels, const SurfaceFormat& format, int usage) override;
    Image* newImage(int width, int height, int mipLevels, const SurfaceFormat& format, int reserved) override;
    Primitive* newPooledPrimitive(Primitive::PrimitiveType type, const VertexFormat& format, int vertices,
                                  int indices) override;
    Shader* flatShader(bool translucent) override;
    Shader* imageShader(bool translucent) override;
    float vertexAlphaScale() const override;
};

// The device on the window with its built-in shaders; see GL1_Context's
// constructor.
GL1_Context* GL1_createContext(platform::Window& window, int orientation);

} // namespace gr

#endif
