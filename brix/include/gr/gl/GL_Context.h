// The OpenGL 2.0 device: renderer kind 7 on the program window. It refuses to
// open without OpenGL 2.0 and GLSL 1.20, sends every state change through the
// process-wide shadow (gr::GL_State), draws with GLSL effects loaded from
// effect files and keeps them in a cache; what it shares with the OpenGL 1.x
// device is in gr::GL_ContextBase. Every object it creates keeps a plain
// pointer to it and must be released before it.
#ifndef GR_GL_CONTEXT_H
#define GR_GL_CONTEXT_H

#include <gr/gl/GL_DrawBatch.h>
#include <gr/glcommon/GL_ContextBase.h>
#include <lang/Hashtable.h>

namespace gr
{

class GL_Shader;
class GL_Texture;

class GL_Context : public GL_ContextBase
{
public:
    // Opens the device on the window: creates and owns its OpenGL context.
    // Throws gr::GraphicsException when the context cannot be made or the
    // driver lacks OpenGL 2.0 or GLSL 1.20; the context is released then.
    explicit GL_Context(platform::Window& window);
    ~GL_Context() override;

    // Whether a GL_SHADING_LANGUAGE_VERSION text is at least 1.20 (a text
    // without a dot passes, a null text does not).
    static bool isGLSLVersionSupported(const char* version);

    Shader* createShader(const lang::String& name, int flags) override;
    Palette* createPalette(int entries) override;
    Primitive* createPrimitive(Primitive::PrimitiveType type, const VertexFormat& format, int vertexCount,
                               int indexCount, int creationFlags) override;
    void drawCircle(uint32_t colour, int x, int y, int radius, int width) override;
    void fillCircle(uint32_t colour, int x, int y, int radius) override;
    void drawImage(Image*, const float[4], int, int, int, int) override {}
    int getRendererType() const override { return RENDERER_OPENGL_2_0; }
    void reloadShaders() override;
    void releaseContext() override;
    void resumeContext() override;

    bool hasContextLossHandling() const { return m_contextLossHandling; }
    GL_DrawBatch& getBatch() { return m_batch; }
    // The built-in 2D effects, loaded from the shader path on first use.
    Shader* getVertexColorEffect();
    Shader* getVertexColorAlphaEffect();
    Shader* getSpriteEffect();
    Shader* getSpriteAlphaEffect();

private:
    bool m_contextLossHandling;
    lang::Hashtable<lang::String, lang::Ptr<GL_Shader>> m_effectCache;
    GL_DrawBatch m_batch;
    lang::Ptr<Shader> m_builtInEffects[4];
    lang::Array<lang::Ptr<GL_Shader>> m_handedOutEffects;

    void checkDriver();
    Shader* builtInEffect(int index, const char* name);

    GL_BatchBase& batch() override { return m_batch; }
    void sendViewport(int x, int y, int width, int height) override;
    void sendScissor(int x, int y, int width, int height) override;
    void sendFrontFace(unsigned mode) override;
    void sendClearColour(float red, float green, float blue, float alpha) override;
    void clearBuffers(bool colour, bool depth, bool stencil) override;
    bool rotatesProjection(const GL_TextureBase* target) const override;
    Texture* newTexture(int width, int height, int mipLevels, const SurfaceFormat& format, int usage) override;
    Image* newImage(int width, int height, int mipLevels, const SurfaceFormat& format, int reserved) override;
    Primitive* newPooledPrimitive(Primitive::PrimitiveType type, const VertexFormat& format, int vertices,
                                  int indices) override;
    Shader* flatShader(bool translucent) override;
    Shader* imageShader(bool translucent) override;
    using GL_ContextBase::flatShader;
};

// The device on the program window; see GL_Context's constructor.
GL_Context* GL_createContext(platform::Window& window);

} // namespace gr

#endif
