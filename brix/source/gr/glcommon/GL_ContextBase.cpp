// The slots both OpenGL devices share: opening, viewport and scissor mapping,
// projection, render targets, clear and present, texture and image creation
// and loading, the primitive pool, reading the frame back, screen capture and
// the geometry of 2D items.
#include <gr/glcommon/GL_ContextBase.h>

#include <gr/DIPrimitive.h>
#include <gr/Image.h>
#include <gr/Orientation.h>
#include <gr/Shader.h>
#include <gr/convertSurface.h>
#include <gr/glcommon/GL_BatchBase.h>
#include <gr/glcommon/GL_Calls.h>
#include <gr/glcommon/GL_TextureBase.h>
#include <gr/glcommon/uploadImageLevels.h>
#include <gr/throwGraphicsException.h>
#include <img/ImageReader.h>
#include <img/PNGWriter.h>
#include <io/FileInputStream.h>
#include <io/FileType.h>
#include <lang/Format.h>
#include <lang/debugPrint.h>
#include <lang/toInt32.h>
#include <platform/GLContext.h>
#include <platform/Window.h>

#include <GL/glew.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

namespace gr
{

namespace
{

// A 3x4 identity, three rows of four with zero translation. It is the user matrix until
// setUserMatrix replaces it.
const float IDENTITY_3X4[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

// Gives the format a created texture is stored in. R8G8B8 becomes B8G8R8, A8R8G8B8 and P8 become
// A8B8G8R8, and every other format is kept.
SurfaceFormat storedFormatOf(const SurfaceFormat& format)
{
    if (format == SurfaceFormat::R8G8B8)
        return SurfaceFormat::B8G8R8;
    if (format == SurfaceFormat::A8R8G8B8 || format == SurfaceFormat::P8)
        return SurfaceFormat::A8B8G8R8;
    return format;
}

// Passed to textureFormatForFile as the test of whether GL_TextureBase has a GL format for a
// surface format; a zero GL format means it has none.
bool inTextureTable(const SurfaceFormat& format)
{
    return GL_TextureBase::glFormatOf(format).format != 0;
}

// Rounds up to a multiple of 32 for the pool's capacities: 1 and 32 give 32, 33 gives 64, and 0
// stays 0.
int roundUp32(int n)
{
    return (n + 31) & ~31;
}

// The edges of a GL rectangle stay within half the int range, so that its
// width and its far edge (x + width, as GL and the state shadow take it)
// fit an int too.
const double GL_EDGE_LIMIT = INT_MAX / 2;

// The GL call's Rect(x, y, width, height) of exact edges (left, bottom,
// right, top in GL's terms).
Rect glRect(double left, double bottom, double right, double top)
{
    // Each edge is clamped to ±GL_EDGE_LIMIT before the int conversion. This keeps the cast
    // defined and the difference within an int even for edges at opposite ends of the range.
    // Example: glRect(10, 530, 110, 580) gives x 10, y 530, width 100, height 50.
    auto edge = [](double v) { return static_cast<int>(std::clamp(v, -GL_EDGE_LIMIT, GL_EDGE_LIMIT)); };
    const int x0 = edge(left);
    const int y0 = edge(bottom);
    // setViewport and setScissor read this Rect's left, top, right and bottom as x, y, width and
    // height.
    return Rect(x0, y0, edge(right) - x0, edge(top) - y0);
}

} // namespace

// The projection and world matrices start as identity and the user scale as {1, 0}. The front face
// starts as GL_CW, the winding toggleFrontFace flips from first.
GL_ContextBase::GL_ContextBase() :
    m_projection(math::float4x4::identity()), m_worldMatrix(math::float4x4::identity()), m_userScale{1.0f, 0.0f},
    m_userFlag(false), m_viewport(-32000, -32000, 32000, 32000), m_width(0), m_height(0), m_desktopWidth(0),
    m_desktopHeight(0), m_frontFace(GL_CW), m_orientation(0), m_renderTarget(nullptr), m_time(0.0f)
{
    std::memcpy(m_userMatrix, IDENTITY_3X4, sizeof(m_userMatrix));
    // Builds one rotation per orientation 0 to 3 here, so setProjectionTransform only has to
    // multiply.
    for (int o = 0; o < 4; ++o)
        m_rotations[o] = Orientation::makeRotation(o);
}

GL_ContextBase::~GL_ContextBase()
{
}

// Creates the window's GL context and makes it current, printing the platform's message and
// throwing a graphics exception if either step fails. initGlew, takeWindowSize and every GL call
// need the context this leaves current. The vendor, renderer and version are logged once it is
// current.
void GL_ContextBase::openContext(platform::Window& window)
{
    try
    {
        m_glContext = window.createGLContext();
    }
    catch (const std::runtime_error& e)
    {
        lang::debugPrint("%s\n", e.what());
        throwGraphicsException(lang::Format("wglCreateContext failed with code {0}", 0));
    }
    if (!m_glContext->makeCurrent())
    {
        lang::debugPrint("%s\n", m_glContext->errorText().c_str());
        throwGraphicsException(lang::Format("wglMakeCurrent failed with code {0}", 0));
    }
    lang::debugPrint("Vendor: %s\nRenderer: %s\nVersion: %s\n", GL_Calls::getString(GL_VENDOR),
                     GL_Calls::getString(GL_RENDERER), GL_Calls::getString(GL_VERSION));
}

// glewInit needs a current context. Result codes above 4 are passed to glewGetErrorString as 4.
void GL_ContextBase::initGlew()
{
    const GLenum result = glewInit();
    if (result != GLEW_OK)
    {
        const GLenum code = result > 4 ? 4 : result;
        throwGraphicsException(
            lang::Format("glewInit failed! Reason: {0}", reinterpret_cast<const char*>(glewGetErrorString(code))));
    }
}

// Sizes both the drawable and the desktop from the window's client area. setSize also resets the
// viewport when the size changed.
void GL_ContextBase::takeWindowSize(platform::Window& window)
{
    const platform::Rect client = window.clientRect();
    setSize(client.width, client.height);
    setDesktopSize(client.width, client.height);
    // Under Xvfb the interval cannot be set; drawing goes on without it.
    m_glContext->setSwapInterval(1);
}

void GL_ContextBase::closeContext()
{
    // Pooled primitives are released while the context still exists, before it is reset.
    m_primitivePool.resize(0);
    m_glContext.reset();
}

// Reports R5G6B5 whatever the context was created with.
SurfaceFormat& GL_ContextBase::getBackBufferFormat(SurfaceFormat& out) const
{
    out = SurfaceFormat::R5G6B5;
    return out;
}

// Returns the width as seen in the current orientation, which Orientation derives from the stored
// width and height.
int GL_ContextBase::getWidth() const
{
    return Orientation::getWidth(m_orientation, m_width, m_height);
}

int GL_ContextBase::getHeight() const
{
    return Orientation::getHeight(m_orientation, m_width, m_height);
}

// Turns a top-left-origin rectangle into GL's bottom-left-origin rectangle. With a render target
// bound, only y is flipped against the target's height and the orientation is ignored. Example at
// orientation 0 with H 600: left 10, top 20, right 110, bottom 70 gives glRect(10, 530, 110, 580),
// which is x 10, y 530, 100 x 50.
Rect GL_ContextBase::mapRect(const Rect& r) const
{
    // A script's clip rectangle may hold any int (infinities arrive as the
    // ends of the range), whose sums and differences need not fit one: the
    // edges are taken exactly as doubles.
    const double W = m_width;
    const double H = m_height;
    const double left = r.left;
    const double top = r.top;
    const double right = r.right;
    const double bottom = r.bottom;
    if (m_renderTarget)
    {
        const double targetHeight = m_renderTarget->getHeight();
        return glRect(left, targetHeight - bottom, right, targetHeight - top);
    }
    switch (m_orientation)
    {
    // Orientation 1 takes x from the vertical edges measured back from W and y from the horizontal
    // edges measured back from H. Orientation 2 measures x back from W and keeps y as given.
    // Orientation 3 swaps x and y unchanged.
    case 1:
        return glRect(W - bottom, H - right, W - top, H - left);
    case 2:
        return glRect(W - right, top, W - left, bottom);
    case 3:
        return glRect(top, left, bottom, right);
    default:
        return glRect(left, H - bottom, right, H - top);
    }
}

void GL_ContextBase::setViewport(const Rect& rect)
{
    // Flushing first makes items already queued draw under the old viewport.
    flushBatch();
    // m_viewport keeps the rectangle as the caller gave it, before mapping.
    m_viewport = rect;
    const Rect m = mapRect(rect);
    sendViewport(m.left, m.top, m.right, m.bottom);
}

// Does not flush the batch; clear flushes before calling it.
void GL_ContextBase::setScissor(const Rect& rect)
{
    const Rect m = mapRect(rect);
    sendScissor(m.left, m.top, m.right, m.bottom);
}

void GL_ContextBase::setSize(int width, int height)
{
    // An unchanged size returns early, so the viewport is not reset.
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    // A new size resets the viewport to the whole screen in its current orientation.
    setViewport(Rect(0, 0, getWidth(), getHeight()));
}

void GL_ContextBase::setDesktopSize(int width, int height)
{
    m_desktopWidth = width;
    m_desktopHeight = height;
}

void GL_ContextBase::setOrientation(int orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    // A new orientation can swap the screen's dimensions, so the full-screen viewport is set
    // again.
    setViewport(Rect(0, 0, getWidth(), getHeight()));
}

void GL_ContextBase::setUserScale(const float scale[2])
{
    m_userScale[0] = scale[0];
    m_userScale[1] = scale[1];
}

void GL_ContextBase::setUserMatrix(const float matrix[12])
{
    std::memcpy(m_userMatrix, matrix, sizeof(m_userMatrix));
}

void GL_ContextBase::setPerspectiveProjection(float fovy, float front, float back, float aspect)
{
    math::float4x4 projection;
    projection.setPerspectiveProjection(fovy, front, back, aspect);
    setProjectionTransform(projection);
}

void GL_ContextBase::resetProjectionTransform()
{
    setProjectionTransform(math::float4x4::identity());
}

void GL_ContextBase::setProjectionTransform(const math::float4x4& projection)
{
    // The orientation's rotation is pre-multiplied only when rotatesProjection allows it for the
    // current target and the orientation is 1 to 3; any other orientation keeps the projection as
    // given. projectionChanged then lets the device pick up m_projection.
    if (!rotatesProjection(m_renderTarget) || m_orientation < 1 || m_orientation > 3)
        m_projection = projection;
    else
        m_projection = m_rotations[m_orientation] * projection;
    projectionChanged();
}

void GL_ContextBase::setRenderTarget(Texture* target)
{
    GL_TextureBase* texture = nullptr;
    if (target)
    {
        // Anything that is not a GL_TextureBase render target is rejected before any state
        // changes.
        texture = dynamic_cast<GL_TextureBase*>(target);
        if (!texture || !texture->isRenderTarget())
            throwGraphicsException(lang::Format("Only a render-target texture can be bound as the render target"));
    }
    // Items already queued are drawn to the old target before the switch.
    flushBatch();
    m_renderTarget = texture;
    // The viewport covers the whole target. With a null target it covers the whole oriented
    // screen, and framebuffer 0, the window, is bound.
    const int w = texture ? texture->getWidth() : getWidth();
    const int h = texture ? texture->getHeight() : getHeight();
    GL_Calls::bindFramebuffer(texture ? texture->getFramebuffer() : 0);
    setViewport(Rect(0, 0, w, h));
}

void GL_ContextBase::clear(uint32_t colour, bool colourBuffer, bool depthBuffer, bool stencilBuffer)
{
    flushBatch();
    // The scissor follows the render state's clip rectangle, so only that area is cleared.
    setScissor(Rect(m_renderState.clipLeft, m_renderState.clipTop, m_renderState.clipRight, m_renderState.clipBottom));
    if (colourBuffer)
    {
        const SurfaceFormat floats(SurfaceFormat::A32B32G32R32F);
        float rgba[4];
        // The A8R8G8B8 colour is expanded to four floats, and each channel is picked by its index
        // in that float format. For example, 0x80FF0000 gives red 1, green 0, blue 0 and alpha
        // about 0.5.
        convertPixels(rgba, &colour, floats, SurfaceFormat::A8R8G8B8, SurfaceFormat(), nullptr, 1);
        sendClearColour(rgba[floats.floatComponentIndex(SurfaceFormat::RED)],
                        rgba[floats.floatComponentIndex(SurfaceFormat::GREEN)],
                        rgba[floats.floatComponentIndex(SurfaceFormat::BLUE)],
                        rgba[floats.floatComponentIndex(SurfaceFormat::ALPHA)]);
    }
    // With no buffer chosen nothing is cleared, though the scissor has already been set.
    if (colourBuffer || depthBuffer || stencilBuffer)
        clearBuffers(colourBuffer, depthBuffer, stencilBuffer);
}

void GL_ContextBase::present()
{
    // Flushing first makes the shown frame include every queued item.
    flushBatch();
    m_glContext->swapBuffers();
}

void GL_ContextBase::toggleFrontFace()
{
    // Queued items were built for the old winding, so they are drawn first.
    flushBatch();
    m_frontFace = m_frontFace == GL_CW ? GL_CCW : GL_CW;
    sendFrontFace(m_frontFace);
}

// The requested format passes through storedFormatOf, so the texture may report a different format
// than the one asked for. The static_cast requires newTexture to return a GL_TextureBase.
Texture* GL_ContextBase::createTexture(int width, int height, int mipLevels, const SurfaceFormat& format, int,
                                       int usage)
{
    Texture* texture = newTexture(width, height, mipLevels, storedFormatOf(format), usage);
    countTexture(*static_cast<GL_TextureBase*>(texture));
    return texture;
}

void GL_ContextBase::countTexture(const GL_TextureBase& texture)
{
    SurfaceFormat format;
    texture.getFormat(format);
    const int width = texture.getWidth();
    const int height = texture.getHeight();
    // getMipLevels counts only the levels below the base, hence the + 1.
    const int levels = texture.getMipLevels() + 1;
    add(TEXTURES_CREATED);
    add(TEXTURE_LEVELS, static_cast<uint32_t>(levels));
    add(TEXTURE_TEXELS, static_cast<uint32_t>(width) * static_cast<uint32_t>(height));
    // Each level halves the size, never going below 1. A 256 x 64 texture with two mips adds the
    // bytes of 256 x 64, 128 x 32 and 64 x 16, while TEXTURE_TEXELS counts only the base's 16384
    // texels.
    for (int level = 0; level < levels; ++level)
    {
        const int levelWidth = width >> level > 0 ? width >> level : 1;
        const int levelHeight = height >> level > 0 ? height >> level : 1;
        add(TEXTURE_BYTES, static_cast<uint32_t>(surfaceSize(format, levelWidth, levelHeight)));
    }
    if (texture.isRenderTarget())
        add(RENDER_TARGETS_CREATED);
}

Image* GL_ContextBase::createImage(int width, int height, int mipLevels, const SurfaceFormat& format, int reserved)
{
    Image* image = newImage(width, height, mipLevels, format, reserved);
    add(IMAGES_CREATED);
    add(IMAGE_PIXELS, static_cast<uint32_t>(width) * static_cast<uint32_t>(height));
    return image;
}

CubeTexture* GL_ContextBase::loadCubeTexture(const lang::String&)
{
    // Always throws; no cube texture is made here.
    throwGraphicsException(lang::Format("Cube textures not supported"));
}

Texture* GL_ContextBase::loadTexture(const lang::String& fileName)
{
    io::FileInputStream stream(fileName);
    img::ImageReader reader(stream, io::getFileType(fileName));
    const SurfaceFormat fileFormat = reader.sourceFormat();
    // Maps the file's format to one GL can store, using inTextureTable to tell which formats are
    // available.
    const SurfaceFormat asked = textureFormatForFile(fileFormat, fileName, inTextureTable);
    // levelCount includes the base level, so one less is passed as the mip count.
    Texture* texture = createTexture(reader.width(), reader.height(), reader.levelCount() - 1, asked, 0, 2);
    try
    {
        texture->setName(fileName);
        SurfaceFormat format;
        // The format is read back from the texture because createTexture may have changed it.
        // uploadImageLevels converts each level to that format before the blit.
        texture->getFormat(format);
        lang::debugPrint("Loading texture %s: %dx%d %s (as %s) mips: %d\n", fileName.c_str(), reader.width(),
                         reader.height(), fileFormat.toString(), format.toString(), reader.levelCount() - 1);
        uploadImageLevels(reader, format,
                          [&](int level, const void* pixels, int pitch, int width, int height)
                          { texture->blit(0, 0, pixels, pitch, level, width, height, format, nullptr, nullptr); });
    }
    catch (...)
    {
        // On any failure the half-loaded texture is deleted and the error passed on, so
        // TEXTURES_LOADED counts only successful loads.
        delete texture;
        throw;
    }
    add(TEXTURES_LOADED);
    return texture;
}

// Works like loadTexture, but builds an Image from an already open stream. name supplies both the
// file type and the texture's name.
Image* GL_ContextBase::loadImage(io::InputStream& stream, const lang::String& name)
{
    img::ImageReader reader(stream, io::getFileType(name));
    const SurfaceFormat fileFormat = reader.sourceFormat();
    const SurfaceFormat asked = textureFormatForFile(fileFormat, name, inTextureTable);
    Image* image = createImage(reader.width(), reader.height(), reader.levelCount() - 1, asked, 0);
    try
    {
        Texture* texture = image->getTexture();
        texture->setName(name);
        SurfaceFormat format;
        texture->getFormat(format);
        lang::debugPrint("Loading image %s: %dx%d %s (as %dx%d %s) mips: %d\n", name.c_str(), reader.width(),
                         reader.height(), fileFormat.toString(), texture->getWidth(), texture->getHeight(),
                         format.toString(), reader.levelCount() - 1);
        uploadImageLevels(reader, format,
                          [&](int level, const void* pixels, int pitch, int width, int height)
                          { image->blit(0, 0, pixels, pitch, level, width, height, format, nullptr, nullptr); });
    }
    catch (...)
    {
        // On failure the image is deleted and the error rethrown, so IMAGES_LOADED counts only
        // successful loads.
        delete image;
        throw;
    }
    add(IMAGES_LOADED);
    return image;
}

// Returns the first pooled primitive with the same format and type and at least the asked
// capacities. Otherwise it creates one with both capacities rounded up to 32 and keeps it in the
// pool; 40 vertices and no indices give a new 64-vertex, 0-index primitive. The returned pointer
// stays owned by the pool, which closeContext empties.
Primitive* GL_ContextBase::getPooledPrimitive(Primitive::PrimitiveType type, const VertexFormat& format,
                                              int minVertices, int minIndices)
{
    // A primitive with indices draws its index range, not the vertices a
    // caller without indices sets: none are asked for, none may be there.
    for (const lang::Ptr<Primitive>& primitive : m_primitivePool)
    {
        const int indices = primitive->getIndexCapacity();
        if (primitive->getVertexFormat() == format && primitive->getPrimitiveType() == type &&
            primitive->getVertexCapacity() >= minVertices && indices >= minIndices &&
            (indices == 0) == (minIndices <= 0))
            return primitive.get();
    }
    lang::Ptr<Primitive> primitive = newPooledPrimitive(type, format, roundUp32(minVertices), roundUp32(minIndices));
    m_primitivePool.add(primitive);
    return primitive.get();
}

void GL_ContextBase::sortForShader(DIPrimitive& primitive, Primitive::PrimitiveType type, const Shader& shader)
{
    const int mode = shader.getSortMode();
    // Counts triangles from the indices when there are any, otherwise from the vertices, so 90
    // indices give 30.
    const int triangles =
        primitive.getIndexCapacity() > 0 ? primitive.getIndexCapacity() / 3 : primitive.getVertexCapacity() / 3;
    // Only triangle lists with a sort mode and at least one triangle are sorted and committed.
    if (mode == Shader::SORT_NONE || type != Primitive::PRIM_TRIANGLELIST || triangles <= 0)
        return;
    // Held while it is sorted and committed, but only beside an owner it
    // already has: a hold must never be the last reference, or it would
    // delete a primitive its creator still draws through a plain pointer.
    lang::Ptr<DIPrimitive> hold(primitive.referenceCount() > 0 ? &primitive : nullptr);
    switch (mode)
    {
    case Shader::SORT_BACKTOFRONT:
        // The two depth sorts use the camera position, world matrix and bone matrices. The
        // inside-out and outside-in sorts use only the shared scratch.
        primitive.sortBackToFront(m_sortScratch, m_cameraPosition, m_worldMatrix, m_boneMatrices);
        break;
    case Shader::SORT_FRONTTOBACK:
        primitive.sortFrontToBack(m_sortScratch, m_cameraPosition, m_worldMatrix, m_boneMatrices);
        break;
    case Shader::SORT_INSIDEOUT:
        primitive.sortInsideOut(m_sortScratch);
        break;
    case Shader::SORT_OUTSIDEIN:
        primitive.sortOutsideIn(m_sortScratch);
        break;
    default:
        break;
    }
    // Commits after every sort, including an unknown mode that left the order as it was.
    primitive.commit();
}

// Reads the window-sized frame from the framebuffer now bound and copies it into image, or into a
// new A8R8G8B8 image when image is null. A zero-sized frame skips the read, and copyFrame then
// copies nothing.
Image* GL_ContextBase::readPixels(Image* image)
{
    flushBatch();
    const int width = m_width;
    const int height = m_height;
    lang::Array<uint8_t> frame(width * height * 4, 0);
    if (frame.size() > 0)
        GL_Calls::readPixels(width, height, frame.data());
    Image* result = image ? image : createImage(width, height, 0, SurfaceFormat::A8R8G8B8, 0);
    try
    {
        copyFrame(frame, width, height, result);
    }
    catch (...)
    {
        // Only an image created here is deleted on failure; a caller's image is left alone.
        if (result != image)
            delete result;
        throw;
    }
    return result;
}

// Writes the back buffer of the window to fileName as an RGB PNG. Failures are printed, never
// thrown.
void GL_ContextBase::captureScreen(const lang::String& fileName)
{
    flushBatch();
    const lang::String name = fileName.replaceBackslashes();
    const int width = m_width;
    const int height = m_height;
    try
    {
        if (width <= 0 || height <= 0)
            throwGraphicsException(lang::Format("the drawable is {0}x{1}", width, height));
        // The game captures a finished frame before it presents it, so the
        // back buffer is the picture (the front buffer reads as black with
        // Mesa's software rasteriser on an X server). From the window, even
        // while a render target is bound.
        lang::Array<uint8_t> frame(width * height * 4, 0);
        // Restores the previous binding after the read, so a bound render target keeps receiving
        // draws.
        const unsigned bound = GL_Calls::boundFramebuffer();
        if (bound)
            GL_Calls::bindFramebuffer(0);
        GL_Calls::readPixels(width, height, frame.data());
        if (bound)
            GL_Calls::bindFramebuffer(bound);
        // OpenGL gives the bottom row first; the file starts at the top.
        lang::Array<uint8_t> rows(width * height * 3, 0);
        for (int y = 0; y < height; ++y)
        {
            // Output row y comes from GL row height - 1 - y, so at height 480 row 0 comes from GL
            // row 479. Each 4-byte pixel keeps only its first three bytes.
            const uint8_t* source = frame.data() + static_cast<size_t>(height - 1 - y) * width * 4;
            uint8_t* target = rows.data() + static_cast<size_t>(y) * width * 3;
            for (int x = 0; x < width; ++x)
            {
                target[3 * x] = source[4 * x];
                target[3 * x + 1] = source[4 * x + 1];
                target[3 * x + 2] = source[4 * x + 2];
            }
        }
        img::PNGWriter::write(name, rows.data(), width, height, width * 3, img::PNGWriter::RGB);
    }
    catch (const lang::Throwable& e)
    {
        // A picture is not worth stopping the game for.
        lang::debugPrint("Screen capture to %s failed: %s\n", name.c_str(), e.getMessage().toString().c_str());
    }
    catch (const std::bad_alloc&)
    {
        lang::debugPrint("Screen capture to %s failed: out of memory\n", name.c_str());
    }
}

// Copies the overlap of frame and image, top row first. Each row is taken as A8B8G8R8 with alpha
// forced to 255, converted into the image's format, and all rows are written in one blit.
void GL_ContextBase::copyFrame(const lang::Array<uint8_t>& frame, int width, int height, Image* image)
{
    // What fits of the frame, top row first, opaque.
    const int w = width < image->getWidth() ? width : image->getWidth();
    const int h = height < image->getHeight() ? height : image->getHeight();
    if (w <= 0 || h <= 0)
        return;
    SurfaceFormat format;
    image->getFormat(format);
    const SurfaceFormat rgba(SurfaceFormat::A8B8G8R8);
    lang::Array<uint8_t> row(w * 4, 0);
    lang::Array<uint8_t> rows(surfaceSize(format, w, h), 0);
    // Gives the bytes per converted row: a 16-bit format at w 100 gives 200.
    const int pitch = w * format.bitsPerPixel() / 8;
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* source = frame.data() + static_cast<size_t>(height - 1 - y) * width * 4;
        for (int x = 0; x < w; ++x)
        {
            row[4 * x] = source[4 * x];
            row[4 * x + 1] = source[4 * x + 1];
            row[4 * x + 2] = source[4 * x + 2];
            row[4 * x + 3] = 255;
        }
        convertPixels(rows.data() + static_cast<size_t>(y) * pitch, row.data(), format, rgba, SurfaceFormat(), nullptr,
                      w);
    }
    image->blit(0, 0, rows.data(), pitch, 0, w, h, format, nullptr, nullptr);
}

void GL_ContextBase::addTexture(GL_TextureBase* texture)
{
    m_textures.add(texture);
}

void GL_ContextBase::removeTexture(GL_TextureBase* texture)
{
    // Forgets the render target if it is this texture, so no later call reaches it after it is
    // gone.
    if (m_renderTarget == texture)
        m_renderTarget = nullptr;
    // Removes only the first matching entry.
    for (int i = 0; i < m_textures.size(); ++i)
    {
        if (m_textures[i] == texture)
        {
            m_textures.remove(i);
            return;
        }
    }
}

void GL_ContextBase::flushBatch()
{
    batch().flush();
}

void GL_ContextBase::imageDestroyed(Image* image)
{
    // Quads still queued with this image are drawn before the image goes.
    if (batch().getImage() == image)
        batch().flush();
}

// Starts inverted so the first added point sets all four limits. With no point added, visible() is
// false.
GL_ContextBase::Bounds::Bounds() : m_minX(INFINITY), m_minY(INFINITY), m_maxX(-INFINITY), m_maxY(-INFINITY)
{
}

void GL_ContextBase::Bounds::add(const math::float3& p)
{
    m_minX = p.x < m_minX ? p.x : m_minX;
    m_minY = p.y < m_minY ? p.y : m_minY;
    m_maxX = p.x > m_maxX ? p.x : m_maxX;
    m_maxY = p.y > m_maxY ? p.y : m_maxY;
}

bool GL_ContextBase::Bounds::visible() const
{
    // True when the box overlaps the clip square [-1, 1) on both axes.
    return m_maxX >= -1.0f && m_maxY >= -1.0f && m_minX < 1.0f && m_minY < 1.0f;
}

// Returns red, green and blue on a 0 to 255 scale, with the alpha scaled by alphaScale and clamped
// to 0..255. Alpha 0x80 with scale 3 gives about 384, which is clamped to 255.
math::float4 GL_ContextBase::vertexColour(uint32_t colour, float alphaScale)
{
    const SurfaceFormat floats(SurfaceFormat::A32B32G32R32F);
    float c[4];
    convertPixels(c, &colour, floats, SurfaceFormat::A8R8G8B8, SurfaceFormat(), nullptr, 1);
    // A render-state alpha above 1 must not wrap the byte the alpha becomes.
    float alpha = c[floats.floatComponentIndex(SurfaceFormat::ALPHA)] * 255.0f * alphaScale;
    alpha = alpha > 255.0f ? 255.0f : (alpha > 0.0f ? alpha : 0.0f);
    return math::float4(c[floats.floatComponentIndex(SurfaceFormat::RED)] * 255.0f,
                        c[floats.floatComponentIndex(SurfaceFormat::GREEN)] * 255.0f,
                        c[floats.floatComponentIndex(SurfaceFormat::BLUE)] * 255.0f, alpha);
}

bool GL_ContextBase::isTranslucentImage(const SurfaceFormat& format, float alpha)
{
    const SurfaceFormat::Type type = format.type();
    // Treats as translucent any format with an alpha mask, the DXT and PVRTC types, or a render
    // alpha below 1.
    return format.alphaMask() != 0 || type == SurfaceFormat::DXT1 || type == SurfaceFormat::DXT3 ||
           type == SurfaceFormat::DXT5 || type == SurfaceFormat::RGBA_PVRTC_GL_2BPP ||
           type == SurfaceFormat::RGBA_PVRTC_GL_4BPP || alpha < 1.0f;
}

Shader* GL_ContextBase::flatShader(uint32_t colour)
{
    // Picks the translucent flat shader when the colour's alpha byte is not 0xFF or the render
    // state's alpha is not 1.
    return flatShader((colour >> 24) != 0xFF || m_renderState.alpha != 1.0f);
}

math::float3 GL_ContextBase::toDevice(float x, float y, float lx, float ly) const
{
    // Places the point with the render state and maps it to device coordinates over the oriented
    // screen size.
    return m_renderState.toDevice(m_renderState.placePoint(x, y, lx, ly), getWidth(), getHeight());
}

void GL_ContextBase::drawLine(uint32_t colour, int x0, int y0, int x1, int y1, int width)
{
    // Ends at the far ends of the int range differ by more than an int holds.
    const float dx = static_cast<float>(static_cast<double>(x1) - x0);
    const float dy = static_cast<float>(static_cast<double>(y1) - y0);
    // A zero-length line is dropped, which also keeps the division by length below from dividing
    // by zero.
    if (dx == 0.0f && dy == 0.0f)
        return;
    // The far end goes through toDevice as the offset (dx, dy) from (x0, y0), the same way
    // rectangles and images place their corners.
    const math::float3 points[2] = {toDevice(static_cast<float>(x0), static_cast<float>(y0), 0.0f, 0.0f),
                                    toDevice(static_cast<float>(x0), static_cast<float>(y0), dx, dy)};
    Bounds bounds;
    bounds.add(points[0]);
    bounds.add(points[1]);
    if (!bounds.visible())
        return;
    const math::float4 c = vertexColour(colour, vertexAlphaScale());
    const math::float4 colours[2] = {c, c};
    const float length = std::sqrt(dx * dx + dy * dy);
    const float nx = dx / length;
    const float ny = dy / length;
    // Thickness is measured across the line, so a horizontal line (nx 1, ny 0) uses scaleY and a
    // vertical one scaleX. Width 2 horizontally at scaleY 1.5 gives 3 pixels, and the result is
    // never below 1.
    int pixels = lang::clampToInt32(static_cast<float>(width) *
                                    (m_renderState.scaleY * nx * nx + m_renderState.scaleX * ny * ny));
    pixels = pixels < 1 ? 1 : pixels;
    batch().add(GL_BatchBase::MODE_LINES, points, nullptr, colours, nullptr, flatShader(colour), pixels);
}

void GL_ContextBase::fillRect(uint32_t colour, int x, int y, int width, int height)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Corners go top-left, top-right, bottom-left, bottom-right, the same order drawImageQuad
    // uses.
    const math::float3 quad[4] = {toDevice(fx, fy, 0.0f, 0.0f), toDevice(fx, fy, w, 0.0f), toDevice(fx, fy, 0.0f, h),
                                  toDevice(fx, fy, w, h)};
    Bounds bounds;
    for (const math::float3& p : quad)
        bounds.add(p);
    // A rectangle entirely off-screen is dropped before anything is queued.
    if (!bounds.visible())
        return;
    const math::float4 c = vertexColour(colour, vertexAlphaScale());
    const math::float4 colours[4] = {c, c, c, c};
    batch().add(GL_BatchBase::MODE_FLAT, quad, nullptr, colours, nullptr, flatShader(colour), 1);
}

// Queues a textured quad of the given size at (x, y). uv holds one u, v pair per corner, in the
// order of corners.
void GL_ContextBase::drawImageQuad(Image* image, float x, float y, float width, float height, const float uv[8])
{
    const RenderState& r = m_renderState;
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    math::float3 corners[4];
    const float lx[4] = {0.0f, width, 0.0f, width};
    const float ly[4] = {0.0f, 0.0f, height, height};
    if (r.angle == 0.0f)
    {
        // Unturned, the corners share two columns and two rows, each
        // worked out once.
        const float left = (x + r.translationX + lx[0]) * 2.0f * r.scaleX / W - 1.0f;
        const float right = (x + r.translationX + lx[1]) * 2.0f * r.scaleX / W - 1.0f;
        const float top = (y + r.translationY + ly[0]) * -2.0f * r.scaleY / H + 1.0f;
        const float bottom = (y + r.translationY + ly[2]) * -2.0f * r.scaleY / H + 1.0f;
        corners[0] = math::float3(left, top, 0.001f);
        corners[1] = math::float3(right, top, 0.001f);
        corners[2] = math::float3(left, bottom, 0.001f);
        corners[3] = math::float3(right, bottom, 0.001f);
    }
    else
    {
        // A turned quad needs toDevice for each corner.
        for (int i = 0; i < 4; ++i)
            corners[i] = toDevice(x, y, lx[i], ly[i]);
    }
    bool left = true, right = true, above = true, below = true;
    for (const math::float3& p : corners)
    {
        left = left && p.x < -1.0f;
        right = right && p.x >= 1.0f;
        above = above && p.y > 1.0f;
        below = below && p.y <= -1.0f;
    }
    // The quad is dropped only when all four corners lie beyond the same screen edge.
    if (left || right || above || below)
        return;
    SurfaceFormat format;
    image->getTexture()->getFormat(format);
    // The shader is chosen by whether the texture's format or the render alpha can make the quad
    // translucent.
    batch().add(GL_BatchBase::MODE_TEXTURED, corners, reinterpret_cast<const math::float2*>(uv), nullptr, image,
                imageShader(isTranslucentImage(format, r.alpha)), 1);
}

} // namespace gr
