// The 2D batch of both OpenGL devices: lines, flat-coloured and textured
// quads already in normalised coordinates, gathered while they share the
// drawing state (mode, line width, image, shader, clip rectangle and alpha)
// and written into one pooled primitive; each device draws that primitive
// with its own shaders. A quad is four vertices and six 16-bit indices, so a
// batch holds at most MAX_QUADS of them. The batch is the engine's hot path:
// it allocates only to grow. A batch of textured quads that all lie on whole
// pixels with one texel per pixel is drawn with nearest sampling: every pixel
// centre falls on a texel centre, where linear filtering gives that texel
// alone, so the picture is the same and the rasteriser fetches a quarter of
// the texels. The pixels are those the quads really cover: the device's
// coordinates count as pixels only while the viewport (of the window or of
// the bound render target) spans the device's width and height. The shader
// holds the image's texture for the draw only, so that an image let go takes
// its texture with it.
#ifndef GR_GLCOMMON_GL_BATCHBASE_H
#define GR_GLCOMMON_GL_BATCHBASE_H

#include <gr/RenderState.h>
#include <lang/Array.h>
#include <math/float2.h>
#include <math/float3.h>
#include <math/float4.h>

#include <cstdint>
#include <vector>

namespace gr
{

class Context;
class GL_ContextBase;
class Image;
class Primitive;
class Shader;

class GL_BatchBase
{
public:
    enum Mode
    {
        MODE_LINES = 0,
        MODE_FLAT = 1,
        MODE_TEXTURED = 2
    };

    // The quads one draw's 16-bit indices can reach.
    static const int MAX_QUADS = 10912;

    explicit GL_BatchBase(GL_ContextBase* device);
    virtual ~GL_BatchBase();

    GL_BatchBase(const GL_BatchBase&) = delete;
    GL_BatchBase& operator=(const GL_BatchBase&) = delete;

    // Whether an item can join: the batch is empty, or mode, line width (of
    // lines), image, shader, clip rectangle and alpha of the device's render
    // state all match the batch and a quad still fits.
    bool accepts(int mode, const Image* image, const Shader* shader, int lineWidth) const;
    // One item without a check of the drawing state: a line of two points,
    // or a quad of four (top-left, top-right, bottom-left, bottom-right)
    // drawn as the triangles 0, 1, 2 and 2, 1, 3; a full batch is flushed
    // first. texCoords and colours (0 to 255 per channel) may be null.
    void append(int mode, const math::float3* positions, const math::float2* texCoords, const math::float4* colours,
                Image* image, Shader* shader, int lineWidth);
    // Flushes first when the item cannot join, then appends.
    void add(int mode, const math::float3* positions, const math::float2* texCoords, const math::float4* colours,
             Image* image, Shader* shader, int lineWidth);
    // Draws and empties the batch; nothing while a flush runs (the shader's
    // begin flushes the batch too) or when it holds nothing.
    void flush();
    // Empties it without drawing; mode, line width and the render-state
    // copy stay.
    void discard();

    bool isEmpty() const { return m_positions.empty(); }
    const Image* getImage() const { return m_image; }
    const Shader* getShader() const { return m_shader; }
    int getMode() const { return m_mode; }
    // Flushes that drew something, since the batch was made.
    int getFlushCount() const { return m_flushCount; }
    // Whether every quad of the batch maps one texel to one whole pixel of
    // the device's coordinates (true for an empty batch); the draw samples
    // nearest only when those are the pixels drawn.
    bool isTexelExact() const { return m_texelExact; }

protected:
    // Before the shader begins (ALPHA_FACTOR and BASEMAP are set): what the
    // device's shaders need besides, such as the line width.
    virtual void prepareShader(Shader* shader) = 0;
    // After it began: its matrices.
    virtual void shaderBegun(Shader* shader) = 0;
    // Binds a texture name on unit 0 through the device's state shadow, so
    // that its filters can be set.
    virtual void bindOnUnit0(unsigned texture) = 0;

    Context* device() const;
    const RenderState& renderState() const { return m_renderState; }
    Image* image() const { return m_image; }
    Shader* shader() const { return m_shader; }
    int lineWidth() const { return m_lineWidth; }

private:
    RenderState m_renderState;
    int m_mode;
    GL_ContextBase* m_device;
    Image* m_image;
    Shader* m_shader;
    int m_lineWidth;
    // The items' vertices. Unlike lang::Array these neither fill the slots
    // they grow into nor reset the ones an emptied batch gives up, work the
    // batch would otherwise do twice a quad.
    std::vector<float> m_positions;
    std::vector<float> m_texCoords;
    std::vector<float> m_colours;
    bool m_ready;
    int m_flushCount;
    bool m_texelExact;
    // The indices of the quads 0, 1, 2 and so on, as far as needed yet.
    lang::Array<uint16_t> m_quadIndices;

    // A pooled primitive of the device holding the batch's vertices.
    Primitive* fillPrimitive();
    // Draws it with the batch's shader in the batch's clip rectangle.
    void draw(Primitive* primitive);
    // The shader lets go of the image's texture after the draw.
    void releaseTexture();
    // Whether a whole pixel of the device's coordinates is a whole pixel
    // drawn, under the viewport and the projection the draw uses.
    bool devicePixelsAreDrawnPixels() const;
    // Whether a textured quad's corners lie on whole pixels of the device and
    // its texture coordinates on texel centres' grid, axis-aligned, one texel
    // per pixel (mirrored or not).
    bool texelExact(const math::float3* positions, const math::float2* texCoords, const Image* image) const;
};

} // namespace gr

#endif
