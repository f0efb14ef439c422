// The unshadowed OpenGL calls of both devices.
#include <gr/glcommon/GL_Calls.h>

#include <lang/debugPrint.h>

#include <GL/glew.h>

namespace gr
{

// Maps a vertex element's format to a GL component type, the component count from
// getComponentCount, and a flag that is set only for the 8-bit formats. 32-bit formats give
// GL_FLOAT and 16-bit ones GL_SHORT. 8-bit ones give GL_UNSIGNED_BYTE for DT_DIFFUSE and GL_BYTE
// otherwise, so a diffuse V4_8 gives {GL_UNSIGNED_BYTE, 4, true}. Any other format yields type 0.
GL_Calls::ElementLayout GL_Calls::elementLayout(VertexFormat::DataType dt, VertexFormat::DataFormat df)
{
    const int components = VertexFormat::getComponentCount(df);
    switch (df)
    {
    case VertexFormat::S_32:
    case VertexFormat::V2_32:
    case VertexFormat::V3_32:
    case VertexFormat::V4_32:
        return {GL_FLOAT, components, false};
    case VertexFormat::S_16:
    case VertexFormat::V2_16:
    case VertexFormat::V3_16:
    case VertexFormat::V4_16:
        return {GL_SHORT, components, false};
    case VertexFormat::S_8:
    case VertexFormat::V2_8:
    case VertexFormat::V3_8:
    case VertexFormat::V4_8:
        return {dt == VertexFormat::DT_DIFFUSE ? static_cast<unsigned>(GL_UNSIGNED_BYTE)
                                               : static_cast<unsigned>(GL_BYTE),
                components, true};
    default:
        return {0, components, false};
    }
}

// Expands each vertex's element into four floats, whatever its component count, by passing
// readElement that vertex's bytes. out is resized to 4 * vertices floats and the returned pointer
// is out's data, so it is valid only until out is resized again.
const float* GL_Calls::widenElement(VertexFormat::DataFormat df, const void* stream, int stride, int vertices,
                                    lang::Array<float>& out)
{
    out.resize(vertices * 4);
    // Vertex v is read from byte v * stride and written to out[4v], so with stride 12 vertex 2
    // comes from byte 24 into out[8..11]. The offset is computed in size_t, so the product need
    // not fit an int.
    for (int v = 0; v < vertices; ++v)
        VertexFormat::readElement(df, static_cast<const uint8_t*>(stream) + static_cast<size_t>(v) * stride,
                                  out.data() + 4 * v);
    return out.data();
}

namespace
{

// Stores the rectangle; false when it is already the stored one.
bool storeRect(int cached[4], int x, int y, int width, int height)
{
    // The cache keeps edges rather than sizes, so (10, 20, 100, 50) is held as 10, 20, 110, 70.
    // Two calls match only when both corners are equal.
    if (cached[0] == x && cached[1] == y && cached[2] == x + width && cached[3] == y + height)
        return false;
    cached[0] = x;
    cached[1] = y;
    cached[2] = x + width;
    cached[3] = y + height;
    return true;
}

} // namespace

// Calls glViewport only when the rectangle differs from the one shadowed in cached, the caller's
// four ints.
void GL_Calls::sendViewport(int cached[4], int x, int y, int width, int height)
{
    if (storeRect(cached, x, y, width, height))
        glViewport(x, y, width, height);
}

// Works like sendViewport for the scissor box. The cache keeps the rectangle as given, but a
// negative width or height reaches glScissor as 0, since GL rejects negative sizes.
void GL_Calls::sendScissor(int cached[4], int x, int y, int width, int height)
{
    if (storeRect(cached, x, y, width, height))
        glScissor(x, y, width < 0 ? 0 : width, height < 0 ? 0 : height);
}

// Skips the call when all four channels exactly equal the cached floats.
void GL_Calls::sendClearColour(float cached[4], float red, float green, float blue, float alpha)
{
    if (cached[0] == red && cached[1] == green && cached[2] == blue && cached[3] == alpha)
        return;
    cached[0] = red;
    cached[1] = green;
    cached[2] = blue;
    cached[3] = alpha;
    glClearColor(red, green, blue, alpha);
}

void GL_Calls::sendLineWidth(float& cached, float width)
{
    if (cached == width)
        return;
    cached = width;
    glLineWidth(width);
}

// The cache holds the GL enum, not the unit index, so unit 3 is stored as GL_TEXTURE0 + 3.
void GL_Calls::sendActiveTexture(unsigned& cached, int unit)
{
    const unsigned name = GL_TEXTURE0 + static_cast<unsigned>(unit);
    if (cached == name)
        return;
    cached = name;
    glActiveTexture(name);
}

// A null cache means nothing is shadowed and the texture is always bound. Otherwise the bind
// happens only when the name changes.
void GL_Calls::sendBindTexture(unsigned* cached, unsigned texture)
{
    if (cached)
    {
        if (*cached == texture)
            return;
        *cached = texture;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GL_Calls::sendDepthMask(bool& cached, bool on)
{
    if (cached == on)
        return;
    cached = on;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}

// Builds one mask from the chosen buffers. With all three false, glClear gets 0 and clears
// nothing.
void GL_Calls::clear(bool colour, bool depth, bool stencil)
{
    glClear((colour ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0) |
            (stencil ? GL_STENCIL_BUFFER_BIT : 0));
}

void GL_Calls::flush()
{
    glFlush();
}

void GL_Calls::finish()
{
    glFinish();
}

// Reads the lower-left width x height pixels of the bound framebuffer as RGBA bytes, so rgba must
// hold width * height * 4 bytes. Pack alignment 1 keeps rows tightly packed.
void GL_Calls::readPixels(int width, int height, void* rgba)
{
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// value starts at 0, so a query that GL rejects, and that therefore leaves value unwritten,
// returns 0.
int GL_Calls::getInteger(unsigned name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

const char* GL_Calls::getString(unsigned name)
{
    // glGetString returns null on error, and that null is passed on unchanged.
    return reinterpret_cast<const char*>(glGetString(name));
}

// Drains at most 16 queued errors, printing each with the operation's name. Returns the first
// error, or 0 when none was queued.
unsigned GL_Calls::checkErrors(const char* operation)
{
    unsigned first = 0;
    // Bounded: a lost context can report errors forever.
    for (int i = 0; i < 16; ++i)
    {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            break;
        if (!first)
            first = error;
        lang::debugPrint("OpenGL error 0x%x in %s\n", error, operation);
    }
    return first;
}

void GL_Calls::setScissorTest(bool on)
{
    if (on)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
}

bool GL_Calls::isScissorTestEnabled()
{
    return glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
}

unsigned GL_Calls::createTexture()
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    return texture;
}

void GL_Calls::deleteTexture(unsigned texture)
{
    glDeleteTextures(1, &texture);
}

// Acts on the texture bound to GL_TEXTURE_2D in the active unit, so the caller binds it first. The
// other texture calls below work the same way.
void GL_Calls::setTextureFilters(unsigned minFilter, unsigned magFilter)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
}

void GL_Calls::getTextureFilters(unsigned& minFilter, unsigned& magFilter)
{
    // GL_LINEAR is what the caller gets back for any query that does not write its value.
    GLint minimum = GL_LINEAR, magnification = GL_LINEAR;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minimum);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magnification);
    minFilter = static_cast<unsigned>(minimum);
    magFilter = static_cast<unsigned>(magnification);
}

void GL_Calls::setTextureClampToEdge()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GL_Calls::defineTextureLevel(int level, unsigned format, int width, int height, unsigned type)
{
    // Allocates the level with no pixel data, using format as both internal and source format.
    // writeTextureRect fills it later.
    glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(format), width, height, 0, format, type, nullptr);
}

void GL_Calls::writeTextureRect(int level, int x, int y, int width, int height, unsigned format, unsigned type,
                                const void* pixels)
{
    // Alignment 1 lets rows whose byte length is not a multiple of 4, such as odd-width 3-byte
    // rows, be read without padding. pixels must therefore be tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, format, type, pixels);
}

bool GL_Calls::hasFramebuffers()
{
    // GLEW leaves an entry point null when the driver lacks it, so frame buffers count as present
    // only when all ten calls are loaded.
    return glGenFramebuffers && glBindFramebuffer && glFramebufferTexture2D && glGenRenderbuffers &&
           glBindRenderbuffer && glRenderbufferStorage && glFramebufferRenderbuffer && glCheckFramebufferStatus &&
           glDeleteFramebuffers && glDeleteRenderbuffers;
}

// Leaves the new framebuffer bound. attachColourTexture and createDepthRenderbuffer rely on this,
// since both attach to whatever is bound to GL_FRAMEBUFFER.
unsigned GL_Calls::createFramebuffer()
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return framebuffer;
}

void GL_Calls::deleteFramebuffer(unsigned framebuffer)
{
    glDeleteFramebuffers(1, &framebuffer);
}

void GL_Calls::bindFramebuffer(unsigned framebuffer)
{
    // A device without frame buffers only ever binds the window.
    if (glBindFramebuffer)
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

unsigned GL_Calls::boundFramebuffer()
{
    // Without frame buffer calls this reports 0, the window, which matches bindFramebuffer doing
    // nothing in that case.
    return glBindFramebuffer ? static_cast<unsigned>(getInteger(GL_FRAMEBUFFER_BINDING)) : 0;
}

void GL_Calls::attachColourTexture(unsigned texture)
{
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
}

// Gives the bound framebuffer a 16-bit depth buffer of the given size, then unbinds the
// renderbuffer. The framebuffer binding stays as it was.
unsigned GL_Calls::createDepthRenderbuffer(int width, int height)
{
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return renderbuffer;
}

void GL_Calls::deleteRenderbuffer(unsigned renderbuffer)
{
    glDeleteRenderbuffers(1, &renderbuffer);
}

// Compare the result with framebufferComplete to tell whether the bound framebuffer can be drawn
// to.
unsigned GL_Calls::framebufferStatus()
{
    return glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

unsigned GL_Calls::framebufferComplete()
{
    return GL_FRAMEBUFFER_COMPLETE;
}

} // namespace gr
