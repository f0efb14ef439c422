// What both OpenGL devices do alike: the stored values and their accessors,
// opening the OpenGL context on the window, viewport and scissor mapped
// through the screen orientation or the bound render target, size,
// orientation and projection, render targets, present and front face,
// texture and image creation and loading, the primitive pool, reading the
// frame back and capturing it to a file, and the geometry of 2D lines,
// rectangles and images fed to the device's batch. Each device supplies its
// state shadow's calls, its batch, its objects and its shaders through the
// hooks below. It counts the effects, textures and images it makes
// (gr::ContextStatistics).
#ifndef GR_GLCOMMON_GL_CONTEXTBASE_H
#define GR_GLCOMMON_GL_CONTEXTBASE_H

#include <gr/Context.h>
#include <gr/ContextStatistics.h>
#include <gr/Rect.h>
#include <gr/RenderState.h>
#include <lang/Array.h>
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

class DIPrimitive;
class GL_BatchBase;
class GL_TextureBase;

class GL_ContextBase : public Context, public lang::Object, public ContextStatistics
{
public:
    ~GL_ContextBase() override;

    GL_ContextBase(const GL_ContextBase&) = delete;
    GL_ContextBase& operator=(const GL_ContextBase&) = delete;

    // R8G8B8 is stored as B8G8R8, A8R8G8B8 and P8 as A8B8G8R8 (OpenGL keeps
    // red first); the others as asked.
    Texture* createTexture(int width, int height, int mipLevels, const SurfaceFormat& format, int reserved,
                           int usage) override;
    // Throws what reading the file throws; block-compressed files are decoded
    // to an uncompressed format.
    Texture* loadTexture(const lang::String& fileName) override;
    Image* createImage(int width, int height, int mipLevels, const SurfaceFormat& format, int reserved) override;
    CubeTexture* loadCubeTexture(const lang::String& name) override;
    Image* loadImage(io::InputStream& stream, const lang::String& name) override;
    Primitive* getPooledPrimitive(Primitive::PrimitiveType type, const VertexFormat& format, int minVertices,
                                  int minIndices) override;
    void drawLine(uint32_t colour, int x0, int y0, int x1, int y1, int width) override;
    void fillRect(uint32_t colour, int x, int y, int width, int height) override;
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
    // Stores R x M, R the orientation's rotation, unless the device keeps
    // the bound render target unrotated.
    void setProjectionTransform(const math::float4x4& projection) override;
    void setTime(float seconds) override { m_time = seconds; }
    void setShaderPath(const lang::String& path) override { m_shaderPath = path; }
    void setSize(int width, int height) override;
    void setDesktopSize(int width, int height) override;
    void beginScene() override {}
    void endScene() override {}
    void present() override;
    void clear(uint32_t colour, bool colourBuffer, bool depthBuffer, bool stencilBuffer) override;
    // The drawable, top row first, opaque; into image when given (what fits),
    // else into a new A8R8G8B8 image of the drawable's size.
    Image* readPixels(Image* image) override;
    // The frame the last present showed, as long as nothing was drawn since
    // (read from the back buffer, which the swap keeps), as an opaque RGB
    // PNG file of the drawable's size, top row first; "\\" in the name
    // counts as "/". Missing folders are not made. A failure is logged
    // ("Screen capture to {0} failed: {1}") and nothing is written.
    void captureScreen(const lang::String& fileName) override;
    void toggleFrontFace() override;

    // What the textures, images and primitives of the device read.
    GL_TextureBase* getRenderTarget() const { return m_renderTarget; }
    unsigned getFrontFace() const { return m_frontFace; }
    const math::float4& getCameraPosition() const { return m_cameraPosition; }
    const math::float4x4& getWorldMatrix() const { return m_worldMatrix; }
    const lang::Array<math::float4x4>& getBoneMatrices() const { return m_boneMatrices; }
    lang::Array<uint8_t>& getSortScratch() { return m_sortScratch; }
    void setCameraPosition(const math::float4& position) { m_cameraPosition = position; }
    void setWorldMatrix(const math::float4x4& matrix) { m_worldMatrix = matrix; }
    lang::Array<math::float4x4>& boneMatrices() { return m_boneMatrices; }
    // Every live texture registers itself here.
    void addTexture(GL_TextureBase* texture);
    void removeTexture(GL_TextureBase* texture);
    const lang::Array<GL_TextureBase*>& getTextures() const { return m_textures; }
    // Depth-sorts a triangle list by the shader's sort mode (with the
    // camera, world and bone matrices for modes 1 and 2) and commits it;
    // nothing when the mode is 0 or there is no triangle. The primitive may
    // be one that no reference holds yet, as createPrimitive hands it out.
    void sortForShader(DIPrimitive& primitive, Primitive::PrimitiveType type, const Shader& shader);

    // Draws what the 2D batch holds.
    void flushBatch();
    // The 2D batch's entry for images: a quad at (x, y) with the corner
    // texture coordinates top-left, top-right, bottom-left, bottom-right.
    void drawImageQuad(Image* image, float x, float y, float width, float height, const float uv[8]);
    // An image going away: the batch must not draw it afterwards.
    void imageDestroyed(Image* image);

protected:
    GL_ContextBase();

    // Creates the OpenGL context on the window, makes it current and logs
    // the driver's names; throws gr::GraphicsException when either fails.
    void openContext(platform::Window& window);
    // glewInit; throws "glewInit failed! Reason: {0}".
    static void initGlew();
    // The window's client size as drawable and desktop size, and vertical
    // synchronisation when the server allows it.
    void takeWindowSize(platform::Window& window);
    // Drops the pool and the OpenGL context (the device's destructor, after
    // its own objects).
    void closeContext();

    const RenderState& renderState() const { return m_renderState; }
    // A point of an item anchored at (x, y) in normalised coordinates.
    math::float3 toDevice(float x, float y, float lx, float ly) const;
    // 0xAARRGGBB as red, green, blue and alpha floats 0 to 255, alpha scaled.
    static math::float4 vertexColour(uint32_t colour, float alphaScale);
    // Whether an image of this format at the render state's alpha needs the
    // translucent sprite shader.
    static bool isTranslucentImage(const SurfaceFormat& format, float alpha);
    // The flat-colour shader for a colour at the render state's alpha.
    Shader* flatShader(uint32_t colour);

    // The bounding box of an item's points in normalised coordinates.
    class Bounds
    {
    public:
        Bounds();
        void add(const math::float3& p);
        // Whether any part of the box is on the screen.
        bool visible() const;

    private:
        float m_minX, m_minY, m_maxX, m_maxY;
    };

    // The device's batch, its shadowed calls and its objects.
    virtual GL_BatchBase& batch() = 0;
    virtual void sendViewport(int x, int y, int width, int height) = 0;
    virtual void sendScissor(int x, int y, int width, int height) = 0;
    virtual void sendFrontFace(unsigned mode) = 0;
    virtual void sendClearColour(float red, float green, float blue, float alpha) = 0;
    // Clears the chosen buffers (at least one), with depth writes on for a
    // depth clear and off afterwards.
    virtual void clearBuffers(bool colour, bool depth, bool stencil) = 0;
    // Whether the projection rotates with the screen while this target (null
    // for the window) is bound.
    virtual bool rotatesProjection(const GL_TextureBase* target) const = 0;
    // Called after the projection is stored.
    virtual void projectionChanged() {}
    virtual Texture* newTexture(int width, int height, int mipLevels, const SurfaceFormat& format, int usage) = 0;
    virtual Image* newImage(int width, int height, int mipLevels, const SurfaceFormat& format, int reserved) = 0;
    virtual Primitive* newPooledPrimitive(Primitive::PrimitiveType type, const VertexFormat& format, int vertices,
                                          int indices) = 0;
    virtual Shader* flatShader(bool translucent) = 0;
    virtual Shader* imageShader(bool translucent) = 0;
    // The factor the render state's alpha puts into vertex colours (1 where
    // the shader applies it).
    virtual float vertexAlphaScale() const { return 1.0f; }

private:
    math::float4x4 m_projection;
    lang::Array<math::float4x4> m_boneMatrices;
    math::float4x4 m_worldMatrix;
    math::float4 m_cameraPosition;
    lang::Array<uint8_t> m_sortScratch;
    lang::Array<lang::Ptr<Primitive>> m_primitivePool;
    RenderState m_renderState;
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
    GL_TextureBase* m_renderTarget;
    float m_time;
    lang::String m_shaderPath;
    lang::Array<GL_TextureBase*> m_textures;
    std::unique_ptr<platform::GLContext> m_glContext;
    math::float4x4 m_rotations[4];

    // The rectangle in window coordinates of the GL calls: through the bound
    // render target or the orientation.
    Rect mapRect(const Rect& rect) const;
    void copyFrame(const lang::Array<uint8_t>& frame, int width, int height, Image* image);
    // Raises the texture counts by a texture just made.
    void countTexture(const GL_TextureBase& texture);
};

} // namespace gr

#endif
