// The OpenGL calls both devices make without shadowing them: queries, error
// checks, texture storage, frame and render buffers, reading the frame. Each
// device's state class derives from this one, so that every gl* call of a
// device still goes through its one state class.
#ifndef GR_GLCOMMON_GL_CALLS_H
#define GR_GLCOMMON_GL_CALLS_H

#include <gr/VertexFormat.h>
#include <lang/Array.h>

#include <cstdint>

namespace gr
{

class GL_Calls
{
public:
    // How OpenGL reads a vertex element kept in an encoding: type 0 for those
    // it cannot read directly (halves and the packed V4_5 word), which are
    // widened to four floats first (widenElement).
    struct ElementLayout
    {
        unsigned type;
        int components;
        bool normalized;
    };
    static ElementLayout elementLayout(VertexFormat::DataType dt, VertexFormat::DataFormat df);
    // Four floats per vertex of a stream of encoding df; returns out's data.
    static const float* widenElement(VertexFormat::DataFormat df, const void* stream, int stride, int vertices,
                                     lang::Array<float>& out);

    // The shadowed sends both devices' state classes are made of: each
    // compares the request with its field of the device's shadow, and only
    // on a difference updates the field and calls OpenGL. Rectangles are
    // kept as x, y, x + width, y + height; a scissor's negative sides are
    // sent as 0 but compared unchanged.
    static void sendViewport(int cached[4], int x, int y, int width, int height);
    static void sendScissor(int cached[4], int x, int y, int width, int height);
    static void sendClearColour(float cached[4], float red, float green, float blue, float alpha);
    static void sendLineWidth(float& cached, float width);
    static void sendActiveTexture(unsigned& cached, int unit);
    // cached is the active unit's binding, null for a unit outside the shadow.
    static void sendBindTexture(unsigned* cached, unsigned texture);
    static void sendDepthMask(bool& cached, bool on);

    static void clear(bool colour, bool depth, bool stencil);
    static void flush();
    static void finish();
    // GL_RGBA, GL_UNSIGNED_BYTE rows bottom-up from (0, 0).
    static void readPixels(int width, int height, void* rgba);
    static int getInteger(unsigned name);
    static const char* getString(unsigned name);
    // Logs and clears pending OpenGL errors, naming the operation; returns the
    // first error (0 when none).
    static unsigned checkErrors(const char* operation);
    static void setScissorTest(bool on);
    static bool isScissorTestEnabled();

    // Texture storage of the texture bound on the active unit.
    static unsigned createTexture();
    // Callers unbind the name from their shadow first: OpenGL hands a deleted
    // name out again at once.
    static void deleteTexture(unsigned texture);
    static void setTextureFilters(unsigned minFilter, unsigned magFilter);
    static void getTextureFilters(unsigned& minFilter, unsigned& magFilter);
    static void setTextureClampToEdge();
    static void defineTextureLevel(int level, unsigned format, int width, int height, unsigned type);
    static void writeTextureRect(int level, int x, int y, int width, int height, unsigned format, unsigned type,
                                 const void* pixels);

    // Frame-buffer objects (core or the ARB extension's un-suffixed names).
    static bool hasFramebuffers();
    static unsigned createFramebuffer();
    static void deleteFramebuffer(unsigned framebuffer);
    static void bindFramebuffer(unsigned framebuffer);
    // The bound frame buffer (glGet), for restoring after a render target is made.
    static unsigned boundFramebuffer();
    static void attachColourTexture(unsigned texture);
    static unsigned createDepthRenderbuffer(int width, int height);
    static void deleteRenderbuffer(unsigned renderbuffer);
    // The frame-buffer status, GL_FRAMEBUFFER_COMPLETE when usable.
    static unsigned framebufferStatus();
    static unsigned framebufferComplete();
};

} // namespace gr

#endif
