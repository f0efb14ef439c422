// The rendering device interface: every drawing call of the program goes
// through these 63 operations of the one device the entry creates. A device
// class derives from gr::Context and lang::Object; objects it creates keep a
// plain pointer to it and must be released before it.
#ifndef GR_CONTEXT_H
#define GR_CONTEXT_H

#include <gr/Primitive.h>
#include <gr/Rect.h>
#include <gr/RenderState.h>
#include <gr/SurfaceFormat.h>
#include <gr/VertexFormat.h>
#include <lang/String.h>
#include <math/float4x4.h>

#include <cstdint>

namespace io
{
class InputStream;
}

namespace gr
{

class CubeTexture;
class Image;
class Palette;
class Shader;
class Texture;

class Context
{
public:
    // The renderer kinds getRendererType reports and the renderer choice names.
    enum RendererType
    {
        RENDERER_DIRECTX = 0,
        RENDERER_OPENGL_ES_1_1 = 1,
        RENDERER_PSP = 2,
        RENDERER_SOFTWARE = 3,
        RENDERER_N3D = 4,
        RENDERER_OPENGL_ES_2_0 = 5,
        RENDERER_OPENGL_1_4 = 6,
        RENDERER_OPENGL_2_0 = 7,
        RENDERER_OPENVG_1_1 = 8,
        RENDERER_COUNT = 9
    };

    // The display name of a renderer kind ("OpenGL 2.0" ...); "" outside the table.
    static const char* getRendererName(int rendererType);

    // Releases the device and its system resources.
    virtual ~Context() {}

    // Objects returned by the create and load operations are new objects held
    // through lang::Ptr by the caller.
    virtual Shader* createShader(const lang::String& name, int flags) = 0;
    // A palette of that many A8R8G8B8 entries.
    virtual Palette* createPalette(int entries) = 0;
    // mipLevels is the index of the last level (0: one level); reserved is not
    // read; usage bits 0x08 and 0x10 make a render target.
    virtual Texture* createTexture(int width, int height, int mipLevels, const SurfaceFormat& format, int reserved,
                                   int usage) = 0;
    virtual Texture* loadTexture(const lang::String& fileName) = 0;
    // Always fails with "Cube textures not supported".
    virtual CubeTexture* loadCubeTexture(const lang::String& name) = 0;
    virtual Image* createImage(int width, int height, int mipLevels, const SurfaceFormat& format, int reserved) = 0;
    // name chooses the reader by its extension and names the texture.
    virtual Image* loadImage(io::InputStream& stream, const lang::String& name) = 0;
    virtual Primitive* createPrimitive(Primitive::PrimitiveType type, const VertexFormat& format, int vertexCount,
                                       int indexCount, int creationFlags) = 0;
    // Owned by the device's pool, at least that large; the caller rewrites its data before use.
    virtual Primitive* getPooledPrimitive(Primitive::PrimitiveType type, const VertexFormat& format, int minVertices,
                                          int minIndices) = 0;
    virtual void reserved10() {}
    virtual void reserved11() {}
    virtual void reserved12(int, int, int, int) {}
    // 2D drawing through the render state; colours are 0xAARRGGBB.
    virtual void drawLine(uint32_t colour, int x0, int y0, int x1, int y1, int width) = 0;
    virtual void drawCircle(uint32_t colour, int x, int y, int radius, int width) = 0;
    virtual void reserved15(int, int, int, int, int, int, int) {}
    virtual void fillRect(uint32_t colour, int x, int y, int width, int height) = 0;
    virtual void fillCircle(uint32_t colour, int x, int y, int radius) = 0;
    virtual void reserved18(int, int, int, int, int, int, int, int) {}
    virtual void drawImage(Image* image, const float source[4], int x, int y, int width, int height) = 0;
    virtual void reserved20(int, int, int, int, int) {}
    // The device's render state, writable by the caller.
    virtual RenderState& getRenderState() = 0;
    // The rectangle last given to setViewport.
    virtual const Rect& getViewport() const = 0;
    // R5G6B5 on both devices.
    virtual SurfaceFormat& getBackBufferFormat(SurfaceFormat& out) const = 0;
    // The drawable's size as seen through the orientation.
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual int getDesktopWidth() const = 0;
    virtual int getDesktopHeight() const = 0;
    // The frame clock in seconds.
    virtual float getTime() const = 0;
    // 12 floats (3x4), identity at start.
    virtual const float* getUserMatrix() const = 0;
    virtual bool getUserFlag() const = 0;
    // The projection with the orientation rotation applied.
    virtual const math::float4x4& getProjectionTransform() const = 0;
    // 2 floats, (1, 0) at start.
    virtual const float* getUserScale() const = 0;
    virtual int getRendererType() const = 0;
    virtual int getOrientation() const = 0;
    virtual bool isReady() const = 0;
    virtual lang::String& getShaderPath() = 0;
    virtual void setRenderState(const RenderState& rs) = 0;
    virtual void setViewport(const Rect& rect) = 0;
    // Enables scissoring to the rectangle; the rectangle is not stored.
    virtual void setScissor(const Rect& rect) = 0;
    // A render-target texture, or null for the window.
    virtual void setRenderTarget(Texture* target) = 0;
    virtual void reserved41(int) {}
    // When it differs: stores it and sets the viewport to (0, 0, getWidth, getHeight).
    virtual void setOrientation(int orientation) = 0;
    virtual void setUserScale(const float scale[2]) = 0;
    virtual void setUserMatrix(const float matrix[12]) = 0;
    virtual void setUserFlag(bool flag) = 0;
    virtual void setPerspectiveProjection(float fovy, float front, float back, float aspect) = 0;
    virtual void resetProjectionTransform() = 0;
    // Stores the matrix multiplied by the orientation rotation.
    virtual void setProjectionTransform(const math::float4x4& projection) = 0;
    virtual void setTime(float seconds) = 0;
    virtual void setShaderPath(const lang::String& path) = 0;
    // The physical drawable size; when it changes the viewport becomes (0, 0, getWidth, getHeight).
    virtual void setSize(int width, int height) = 0;
    virtual void setDesktopSize(int width, int height) = 0;
    virtual void beginScene() = 0;
    virtual void endScene() = 0;
    virtual void reloadShaders() = 0;
    // Finishes pending 2D drawing and shows the frame.
    virtual void present() = 0;
    // Clears the chosen buffers inside the render state's clip rectangle.
    virtual void clear(uint32_t colour, bool colourBuffer, bool depthBuffer, bool stencilBuffer) = 0;
    // Copies the current frame into the image, or into a new image of the drawable's size.
    virtual Image* readPixels(Image* image) = 0;
    virtual void captureScreen(const lang::String& fileName) = 0;
    virtual void toggleFrontFace() = 0;
    // Frees the device objects before the system context goes away, and recreates them.
    virtual void releaseContext() = 0;
    virtual void resumeContext() = 0;
};

} // namespace gr

#endif
