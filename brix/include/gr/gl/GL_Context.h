// The OpenGL 2.0 device: renderer kind 7 on the program window. It refuses to
// open without OpenGL 2.0 and GLSL 1.20, sends every state change through the
// process-wide shadow (gr::GL_State), maps viewport, scissor and projection
// through the screen orientation or the bound render target, creates and
// loads textures and images, palettes and primitives, keeps the primitive
// pool and reads the frame back. Every object it creates keeps a plain
// pointer to it and must be released before it.
#ifndef GR_GL_CONTEXT_H
#define GR_GL_CONTEXT_H

#include <gr/Context.h>
#include <gr/Rect.h>
#include <gr/RenderState.h>
#include <gr/gl/GL_DrawBatch.h>
#include <lang/Array.h>
#include <lang/Hashtable.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <math/float4.h>
#include <math/float4x4.h>

#include <cstdint>
#include <memory>

namespace platform
{
class GLContext;
class Window;
} // namespace platform

namespace gr
{

class GL_Image;
class GL_Shader;
class GL_Texture;

class GL_Context : public Context, public lang::Object
{
public:
    // Opens the device on the window: creates and owns its OpenGL context.
    // Throws gr::GraphicsException when the context cannot be made or the
    // driver lacks OpenGL 2.0 or GLSL 1.20; the context is released then.
    explicit GL_Context(platform::Window& window);
    ~GL_Context() override;

    GL_Context(const GL_Context&) = delete;
    GL_Context& operator=(const GL_Context&) = delete;

    // Whether a GL_SHADING_LANGUAGE_VERSION text is at least 1.20 (a text
    // without a dot passes, a null text does not).
    static bool isGLSLVersionSupported(const char* version);

    Shader* createShader(const lang::String& name, int flags) override;
    Palette* createPalette(int entries) override;
    Texture* createTexture(int width, int height, int mipLevels, const SurfaceFormat& format, int reserved,
                           int usage) override;
    Texture* loadTexture(const lang::String& fileName) override;
    CubeTexture* loadCubeTexture(const lang::String& name) override;
    Image* createImage(int width, int height, int mipLevels, const SurfaceFormat& format, int reserved) override;
    Image* loadImage(io::InputStream& stream, const lang::String& name) override;
    Primitive* createPrimitive(Primitive::PrimitiveType type, const VertexFormat& format, int vertexCount,
                               int indexCount, int creationFlags) override;
    Primitive* getPooledPrimitive(Primitive::PrimitiveType type, const VertexFormat& format, int minVertices,
                                  int minIndices) override;
    void drawLine(uint32_t colour, int x0, int y0, int x1, int y1, int width) override;
    void drawCircle(uint32_t colour, int x, int y, int radius, int width) override;
    void fillRect(uint32_t colour, int x, int y, int width, int height) override;
    void fillCircle(uint32_t colour, int x, int y, int radius) override;
    void drawImage(Image*, const float[4], int, int, int, int) override {}
    RenderState& getRenderState() override { return m_renderState; }
    const Rect& getViewport() const override { return m_viewport; }
    SurfaceFormat& getBackBufferFormat(SurfaceFormat& out) const override;
    int getWidth() const override;
    int getHeight() const override;
    int getDesktopWidth() const override { return m_desktopWidth; }
    int getDesktopHeight() const override { return m_desktopHeight; }
    float getTime() const override { return m_time; }
    const float* getUserMatrix() const override { return m_userMatrix; }
    bool getUserFlag() const override { return m_userFlag; }
    const math::float4x4& getProjectionTransform() const override { return m_projection; }
    const float* getUserScale() const override { return m_userScale; }
    int getRendererType() const override { return RENDERER_OPENGL_2_0; }
    int getOrientation() const override { return m_orientation; }
    bool isReady() const override { return true; }
    lang::String& getShaderPath() override { return m_shaderPath; }
    void setRenderState(const RenderState& rs) override { m_renderState = rs; }
    void setViewport(const Rect& rect) override;
    void setScissor(const Rect& rect) override;
    // Throws gr::GraphicsException for a texture that is not a render target.
    void setRenderTarget(Texture* target) override;
    void setOrientation(int orientation) override;
    void setUserScale(const float scale[2]) override;
    void setUserMatrix(const float matrix[12]) override;
    void setUserFlag(bool flag) override { m_userFlag = flag; }
    void setPerspectiveProjection(float fovy, float front, float back, float aspect) override;
    void resetProjectionTransform() override;
    void setProjectionTransform(const math::float4x4& projection) override;
    void setTime(float seconds) override { m_time = seconds; }
    void setShaderPath(const lang::String& path) override { m_shaderPath = path; }
    void setSize(int width, int height) override;
    void setDesktopSize(int width, int height) override;
    void beginScene() override {}
    void endScene() override {}
    void reloadShaders() override;
    void present() override;
    void clear(uint32_t colour, bool colourBuffer, bool depthBuffer, bool stencilBuffer) override;
    Image* readPixels(Image* image) override;
    void captureScreen(const lang::String&) override {}
    void toggleFrontFace() override;
    void releaseContext() override;
    void resumeContext() override;

    // What the textures and primitives of this device read.
    bool hasContextLossHandling() const { return m_contextLossHandling; }
    GL_Texture* getRenderTarget() const { return m_renderTarget; }
    unsigned getFrontFace() const { return m_frontFace; }
    const math::float4& getCameraPosition() const { return m_cameraPosition; }
    const math::float4x4& getWorldMatrix() const { return m_worldMatrix; }
    const lang::Array<math::float4x4>& getBoneMatrices() const { return m_boneMatrices; }
    lang::Array<uint8_t>& getSortScratch() { return m_sortScratch; }
    // Written by effects that sort their triangles.
    void setCameraPosition(const math::float4& position) { m_cameraPosition = position; }
    void setWorldMatrix(const math::float4x4& matrix) { m_worldMatrix = matrix; }
    lang::Array<math::float4x4>& boneMatrices() { return m_boneMatrices; }
    // Every live texture registers itself here.
    void addTexture(GL_Texture* texture);
    void removeTexture(GL_Texture* texture);
    const lang::Array<GL_Texture*>& getTextures() const { return m_textures; }
    // Draws what the 2D batch holds.
    void flushBatch() { m_batch.flush(); }
    GL_DrawBatch& getBatch() { return m_batch; }
    // The built-in 2D effects, loaded from the shader path on first use.
    Shader* getVertexColorEffect();
    Shader* getVertexColorAlphaEffect();
    Shader* getSpriteEffect();
    Shader* getSpriteAlphaEffect();
    // The 2D batch's entry for images: a quad at (x, y) with the corner
    // texture coordinates top-left, top-right, bottom-left, bottom-right.
    void drawImageQuad(Image* image, float x, float y, float width, float height, const float uv[8]);
    // An image going away: the batch must not draw it afterwards.
    void imageDestroyed(Image* image);

private:
    bool m_contextLossHandling;
    lang::Array<math::float4x4> m_boneMatrices;
    math::float4x4 m_worldMatrix;
    math::float4 m_cameraPosition;
    lang::Array<uint8_t> m_sortScratch;
    lang::Array<lang::Ptr<Primitive>> m_primitivePool;
    RenderState m_renderState;
    math::float4x4 m_projection;
    float m_userMatrix[12];
    float m_userScale[2];
    bool m_userFlag;
    Rect m_viewport;
    int m_width;
    int m_height;
    int m_desktopWidth;
    int m_desktopHeight;
    unsigned m_frontFace;
    int m_orientation;
    GL_Texture* m_renderTarget;
    float m_time;
    lang::String m_shaderPath;
    lang::Array<GL_Texture*> m_textures;
    lang::Hashtable<lang::String, lang::Ptr<GL_Shader>> m_effectCache;
    GL_DrawBatch m_batch;
    lang::Ptr<Shader> m_builtInEffects[4];
    lang::Array<lang::Ptr<GL_Shader>> m_handedOutEffects;
    std::unique_ptr<platform::GLContext> m_glContext;
    math::float4x4 m_rotations[4];

    void openContext(platform::Window& window);
    void checkDriver();
    // The rectangle in window coordinates of the GL calls: through the bound
    // render target or the orientation.
    Rect mapRect(const Rect& rect) const;
    void copyFrame(const lang::Array<uint8_t>& frame, int width, int height, Image* image);
    Shader* builtInEffect(int index, const char* name);
    Shader* flatEffect(uint32_t colour);
    // A point of an item anchored at (x, y) in normalised coordinates.
    math::float3 toDevice(float x, float y, float lx, float ly) const;
};

// The device on the program window; see GL_Context's constructor.
GL_Context* GL_createContext(platform::Window& window);

} // namespace gr

#endif
