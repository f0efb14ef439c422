// The 2D draw batch of the OpenGL 2.0 device: lines, flat-coloured and
// textured quads already in normalised coordinates, gathered while they share
// the drawing state and drawn with one pooled primitive and one built-in
// effect. The batch is the engine's hot path: it allocates only to grow.
#ifndef GR_GL_DRAWBATCH_H
#define GR_GL_DRAWBATCH_H

#include <gr/RenderState.h>
#include <lang/Array.h>
#include <math/float2.h>
#include <math/float3.h>
#include <math/float4.h>

namespace gr
{

class GL_Context;
class Image;
class Shader;

class GL_DrawBatch
{
public:
    enum Mode
    {
        MODE_LINES = 0,
        MODE_FLAT = 1,
        MODE_TEXTURED = 2
    };

    explicit GL_DrawBatch(GL_Context* device);

    GL_DrawBatch(const GL_DrawBatch&) = delete;
    GL_DrawBatch& operator=(const GL_DrawBatch&) = delete;

    // Whether an item can join: the batch is empty, or mode, line width (of
    // lines), image, effect, clip rectangle and alpha of the device's render
    // state all match the batch.
    bool accepts(int mode, const Image* image, const Shader* effect, int lineWidth) const;
    // One item without a check: a line of two points, or a quad of four
    // (top-left, top-right, bottom-left, bottom-right) as two triangles.
    // texCoords and colours (0 to 255 per channel) may be null.
    void append(int mode, const math::float3* positions, const math::float2* texCoords, const math::float4* colours,
                Image* image, Shader* effect, int lineWidth);
    // Flushes first when the item cannot join, then appends.
    void add(int mode, const math::float3* positions, const math::float2* texCoords, const math::float4* colours,
             Image* image, Shader* effect, int lineWidth);
    // Draws and empties the batch; nothing while a flush runs.
    void flush();
    // Empties it without drawing.
    void discard();

    bool isEmpty() const { return m_positions.size() == 0; }
    const Image* getImage() const { return m_image; }
    // Flushes that drew something, since the batch was made.
    int getFlushCount() const { return m_flushCount; }

private:
    RenderState m_renderState;
    int m_mode;
    GL_Context* m_device;
    Image* m_image;
    Shader* m_effect;
    int m_lineWidth;
    lang::Array<float> m_positions;
    lang::Array<float> m_texCoords;
    lang::Array<float> m_colours;
    bool m_ready;
    int m_flushCount;

    void draw();
    void clearItems();
};

} // namespace gr

#endif
