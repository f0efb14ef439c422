// The OpenGL 2.0 device: opening, viewport and scissor mapping, projection,
// render targets, clear and present, texture, image, palette and primitive
// creation, the primitive pool and reading the frame back.
#include <gr/gl/GL_Context.h>

#include <gr/Orientation.h>
#include <gr/convertSurface.h>
#include <gr/gl/GL_Image.h>
#include <gr/gl/GL_Palette.h>
#include <gr/gl/GL_Primitive.h>
#include <gr/gl/GL_Shader.h>
#include <gr/gl/GL_Shader_Platform.h>
#include <gr/gl/GL_State.h>
#include <gr/gl/GL_Texture.h>
#include <gr/glcommon/uploadImageLevels.h>
#include <gr/throwGraphicsException.h>
#include <img/ImageReader.h>
#include <io/FileInputStream.h>
#include <io/FileType.h>
#include <io/PathName.h>
#include <lang/Format.h>
#include <lang/debugPrint.h>
#include <platform/GLContext.h>
#include <platform/Window.h>

#include <GL/glew.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace gr
{

namespace
{

const float IDENTITY_3X4[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

// The storage format of a requested one: OpenGL keeps red first.
SurfaceFormat storedFormatOf(const SurfaceFormat& format)
{
    if (format == SurfaceFormat::R8G8B8)
        return SurfaceFormat::B8G8R8;
    if (format == SurfaceFormat::A8R8G8B8 || format == SurfaceFormat::P8)
        return SurfaceFormat::A8B8G8R8;
    return format;
}

bool inTextureTable(const SurfaceFormat& format)
{
    return GL_Texture::glFormatOf(format).format != 0;
}

int roundUp32(int n)
{
    return (n + 31) & ~31;
}

} // namespace

GL_Context::GL_Context(platform::Window& window) :
    m_contextLossHandling(false), m_worldMatrix(math::float4x4::identity()),
    m_projection(math::float4x4::identity()), m_userScale{1.0f, 0.0f}, m_userFlag(false),
    m_viewport(-32000, -32000, 32000, 32000), m_width(0), m_height(0), m_desktopWidth(0), m_desktopHeight(0),
    m_frontFace(GL_CW), m_orientation(0), m_renderTarget(nullptr), m_time(0.0f), m_batch(this)
{
    std::memcpy(m_userMatrix, IDENTITY_3X4, sizeof(m_userMatrix));
    for (int o = 0; o < 4; ++o)
        m_rotations[o] = Orientation::makeRotation(o);

    openContext(window);
    checkDriver();
    // The shadow may still describe an earlier context: start from its
    // defaults before the first shadowed change.
    GL_State::reset();

    const platform::Rect client = window.clientRect();
    setSize(client.width, client.height);
    setDesktopSize(client.width, client.height);
    // Under Xvfb the interval cannot be set; drawing goes on without it.
    m_glContext->setSwapInterval(1);
    GL_State::frontFace(m_frontFace);
}

void GL_Context::openContext(platform::Window& window)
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
    lang::debugPrint("Vendor: %s\nRenderer: %s\nVersion: %s\n", GL_State::getString(GL_VENDOR),
                     GL_State::getString(GL_RENDERER), GL_State::getString(GL_VERSION));
}

void GL_Context::checkDriver()
{
    const GLenum result = glewInit();
    if (result != GLEW_OK)
    {
        const GLenum code = result > 4 ? 4 : result;
        throwGraphicsException(
            lang::Format("glewInit failed! Reason: {0}", reinterpret_cast<const char*>(glewGetErrorString(code))));
    }
    if (!GLEW_VERSION_2_0)
        throwGraphicsException(lang::Format("OpenGL 2.0 is not supported"));
    if (!isGLSLVersionSupported(GL_State::getString(GL_SHADING_LANGUAGE_VERSION)))
        throwGraphicsException(lang::Format("GLSL 1.20 is not supported"));
}

bool GL_Context::isGLSLVersionSupported(const char* version)
{
    // A driver without a GLSL version string has no usable GLSL.
    if (!version)
        return false;
    const char* dot = std::strchr(version, '.');
    if (!dot)
        return true;
    const long major = std::strtol(version, nullptr, 10);
    const long minor = std::strtol(dot + 1, nullptr, 10);
    return !(major < 1 || (major == 1 && minor < 20));
}

GL_Context::~GL_Context()
{
    m_batch.discard();
    for (lang::Ptr<Shader>& effect : m_builtInEffects)
        effect = nullptr;
    m_effectCache.clear();
    m_handedOutEffects.resize(0);
    m_primitivePool.resize(0);
    GL_Shader_Platform::setCurrent(nullptr);
    m_glContext.reset();
}

SurfaceFormat& GL_Context::getBackBufferFormat(SurfaceFormat& out) const
{
    out = SurfaceFormat::R5G6B5;
    return out;
}

int GL_Context::getWidth() const
{
    return Orientation::getWidth(m_orientation, m_width, m_height);
}

int GL_Context::getHeight() const
{
    return Orientation::getHeight(m_orientation, m_width, m_height);
}

Rect GL_Context::mapRect(const Rect& r) const
{
    const int W = m_width;
    const int H = m_height;
    // Rect(x, y, width, height) of the GL call.
    if (m_renderTarget)
        return Rect(r.left, m_renderTarget->getHeight() - r.bottom, r.right - r.left, r.bottom - r.top);
    switch (m_orientation)
    {
    case 1:
        return Rect(W - r.bottom, H - r.right, r.bottom - r.top, r.right - r.left);
    case 2:
        return Rect(W - r.right, r.top, r.right - r.left, r.bottom - r.top);
    case 3:
        return Rect(r.top, r.left, r.bottom - r.top, r.right - r.left);
    default:
        return Rect(r.left, H - r.bottom, r.right - r.left, r.bottom - r.top);
    }
}

void GL_Context::setViewport(const Rect& rect)
{
    flushBatch();
    m_viewport = rect;
    const Rect m = mapRect(rect);
    GL_State::setViewport(m.left, m.top, m.right, m.bottom);
}

void GL_Context::setScissor(const Rect& rect)
{
    const Rect m = mapRect(rect);
    GL_State::setScissor(m.left, m.top, m.right, m.bottom);
}

void GL_Context::setSize(int width, int height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    setViewport(Rect(0, 0, getWidth(), getHeight()));
}

void GL_Context::setDesktopSize(int width, int height)
{
    m_desktopWidth = width;
    m_desktopHeight = height;
}

void GL_Context::setOrientation(int orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    setViewport(Rect(0, 0, getWidth(), getHeight()));
}

void GL_Context::setUserScale(const float scale[2])
{
    m_userScale[0] = scale[0];
    m_userScale[1] = scale[1];
}

void GL_Context::setUserMatrix(const float matrix[12])
{
    std::memcpy(m_userMatrix, matrix, sizeof(m_userMatrix));
}

void GL_Context::setPerspectiveProjection(float fovy, float front, float back, float aspect)
{
    math::float4x4 projection;
    projection.setPerspectiveProjection(fovy, front, back, aspect);
    setProjectionTransform(projection);
}

void GL_Context::resetProjectionTransform()
{
    setProjectionTransform(math::float4x4::identity());
}

void GL_Context::setProjectionTransform(const math::float4x4& projection)
{
    const bool unrotated = m_renderTarget && !m_renderTarget->followsOrientation();
    if (unrotated || m_orientation < 1 || m_orientation > 3)
        m_projection = projection;
    else
        m_projection = m_rotations[m_orientation] * projection;
}

void GL_Context::setRenderTarget(Texture* target)
{
    GL_Texture* texture = nullptr;
    if (target)
    {
        texture = dynamic_cast<GL_Texture*>(target);
        if (!texture || !texture->isRenderTarget())
            throwGraphicsException(lang::Format("Only a render-target texture can be bound as the render target"));
    }
    flushBatch();
    m_renderTarget = texture;
    const int w = texture ? texture->getWidth() : getWidth();
    const int h = texture ? texture->getHeight() : getHeight();
    GL_State::bindFramebuffer(texture ? texture->getFramebuffer() : 0);
    setViewport(Rect(0, 0, w, h));
}

void GL_Context::clear(uint32_t colour, bool colourBuffer, bool depthBuffer, bool stencilBuffer)
{
    flushBatch();
    setScissor(Rect(m_renderState.clipLeft, m_renderState.clipTop, m_renderState.clipRight, m_renderState.clipBottom));
    if (colourBuffer)
    {
        const SurfaceFormat floats(SurfaceFormat::A32B32G32R32F);
        float rgba[4];
        convertPixels(rgba, &colour, floats, SurfaceFormat::A8R8G8B8, SurfaceFormat(), nullptr, 1);
        GL_State::setClearColour(rgba[floats.floatComponentIndex(SurfaceFormat::RED)],
                                 rgba[floats.floatComponentIndex(SurfaceFormat::GREEN)],
                                 rgba[floats.floatComponentIndex(SurfaceFormat::BLUE)],
                                 rgba[floats.floatComponentIndex(SurfaceFormat::ALPHA)]);
    }
    if (depthBuffer)
        GL_State::setDepthWrite(true);
    if (!colourBuffer && !depthBuffer && !stencilBuffer)
        return;
    GL_State::setDepthWrite(true);
    GL_State::clear(colourBuffer, depthBuffer, stencilBuffer);
    // The next effect pass sets depth writes again from its block.
    GL_State::setDepthWrite(false);
}

void GL_Context::present()
{
    flushBatch();
    m_glContext->swapBuffers();
}

void GL_Context::toggleFrontFace()
{
    flushBatch();
    m_frontFace = m_frontFace == GL_CW ? GL_CCW : GL_CW;
    GL_State::frontFace(m_frontFace);
}

Texture* GL_Context::createTexture(int width, int height, int mipLevels, const SurfaceFormat& format, int, int usage)
{
    return new GL_Texture(this, width, height, mipLevels, storedFormatOf(format), usage);
}

CubeTexture* GL_Context::loadCubeTexture(const lang::String&)
{
    throwGraphicsException(lang::Format("Cube textures not supported"));
}

Texture* GL_Context::loadTexture(const lang::String& fileName)
{
    io::FileInputStream stream(fileName);
    img::ImageReader reader(stream, io::getFileType(fileName));
    const SurfaceFormat fileFormat = reader.sourceFormat();
    const SurfaceFormat asked = textureFormatForFile(fileFormat, fileName, inTextureTable);
    Texture* texture = createTexture(reader.width(), reader.height(), reader.levelCount() - 1, asked, 0, 2);
    try
    {
        texture->setName(fileName);
        SurfaceFormat format;
        texture->getFormat(format);
        lang::debugPrint("Loading texture %s: %dx%d %s (as %s) mips: %d\n", fileName.c_str(), reader.width(),
                         reader.height(), fileFormat.toString(), format.toString(), reader.levelCount() - 1);
        uploadImageLevels(reader, format,
                          [&](int level, const void* pixels, int pitch, int width, int height)
                          { texture->blit(0, 0, pixels, pitch, level, width, height, format, nullptr, nullptr); });
    }
    catch (...)
    {
        delete texture;
        throw;
    }
    return texture;
}

Image* GL_Context::createImage(int width, int height, int mipLevels, const SurfaceFormat& format, int reserved)
{
    return new GL_Image(this, width, height, mipLevels, format, reserved);
}

Image* GL_Context::loadImage(io::InputStream& stream, const lang::String& name)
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
        delete image;
        throw;
    }
    return image;
}

Palette* GL_Context::createPalette(int entries)
{
    return new GL_Palette(entries);
}

Primitive* GL_Context::createPrimitive(Primitive::PrimitiveType type, const VertexFormat& format, int vertexCount,
                                       int indexCount, int)
{
    return new GL_Primitive(format, this, type, vertexCount, indexCount);
}

Primitive* GL_Context::getPooledPrimitive(Primitive::PrimitiveType type, const VertexFormat& format, int minVertices,
                                          int minIndices)
{
    for (const lang::Ptr<Primitive>& primitive : m_primitivePool)
    {
        if (primitive->getVertexFormat() == format && primitive->getPrimitiveType() == type &&
            primitive->getVertexCapacity() >= minVertices && primitive->getIndexCapacity() >= minIndices)
            return primitive.get();
    }
    lang::Ptr<Primitive> primitive =
        new GL_Primitive(format, this, type, roundUp32(minVertices), roundUp32(minIndices));
    m_primitivePool.add(primitive);
    return primitive.get();
}

Image* GL_Context::readPixels(Image* image)
{
    flushBatch();
    const int width = m_width;
    const int height = m_height;
    lang::Array<uint8_t> frame(width * height * 4, 0);
    if (frame.size() > 0)
        GL_State::readPixels(width, height, frame.data());
    Image* result = image ? image : createImage(width, height, 0, SurfaceFormat::A8R8G8B8, 0);
    try
    {
        copyFrame(frame, width, height, result);
    }
    catch (...)
    {
        if (result != image)
            delete result;
        throw;
    }
    return result;
}

void GL_Context::copyFrame(const lang::Array<uint8_t>& frame, int width, int height, Image* image)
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

void GL_Context::releaseContext()
{
    lang::debugPrint("Before release:\n");
    if (m_contextLossHandling)
    {
        for (int unit = 0; unit < GL_StateBlock::TEXTURE_UNITS; ++unit)
            GL_State::bindTexture(unit, 0);
        GL_State::setActiveTextureUnit(0);
        for (GL_Texture* texture : m_textures)
            texture->releaseObjects();
        GL_State::finish();
    }
    lang::debugPrint("After release:\n");
}

void GL_Context::resumeContext()
{
    lang::debugPrint("resumeContext\n");
    if (m_contextLossHandling)
    {
        for (GL_Texture* texture : m_textures)
            texture->rebuild();
        GL_State::finish();
    }
}

void GL_Context::addTexture(GL_Texture* texture)
{
    m_textures.add(texture);
}

void GL_Context::removeTexture(GL_Texture* texture)
{
    for (int i = 0; i < m_textures.size(); ++i)
    {
        if (m_textures[i] == texture)
        {
            m_textures.remove(i);
            return;
        }
    }
    if (m_renderTarget == texture)
        m_renderTarget = nullptr;
}

Shader* GL_Context::createShader(const lang::String& name, int flags)
{
    const io::PathName path(name);
    const lang::String key = path.getBaseName();
    lang::Ptr<GL_Shader> effect;
    if (lang::Ptr<GL_Shader>* cached = m_effectCache.find(key))
    {
        effect = static_cast<GL_Shader*>((*cached)->clone());
    }
    else
    {
        const lang::String fileName = io::PathName(path.getParent().toString(), key + ".fx").toString();
        effect = new GL_Shader(this, fileName, key, flags);
        m_effectCache[key] = effect;
    }
    m_handedOutEffects.add(effect);
    return effect.get();
}

void GL_Context::reloadShaders()
{
    m_effectCache.clear();
    for (const lang::Ptr<GL_Shader>& effect : m_handedOutEffects)
    {
        if (!m_effectCache.containsKey(effect->getName()))
            m_effectCache[effect->getName()] = effect;
        effect->reset();
    }
    // Every effect gets its chance; the first failure is reported after.
    lang::String firstFailure;
    bool failed = false;
    for (const lang::Ptr<GL_Shader>& effect : m_handedOutEffects)
    {
        try
        {
            effect->reload();
        }
        catch (const lang::Throwable& e)
        {
            if (!failed)
                firstFailure = e.getMessage().toString();
            failed = true;
        }
    }
    if (failed)
        throwGraphicsException(lang::Format("{0}", firstFailure));
}

Shader* GL_Context::builtInEffect(int index, const char* name)
{
    if (!m_builtInEffects[index])
        m_builtInEffects[index] = createShader(io::PathName(m_shaderPath, name).toString(), 0);
    return m_builtInEffects[index].get();
}

Shader* GL_Context::getVertexColorEffect()
{
    return builtInEffect(0, "2d-vertexcolor");
}

Shader* GL_Context::getVertexColorAlphaEffect()
{
    return builtInEffect(1, "2d-vertexcolor-alpha");
}

Shader* GL_Context::getSpriteEffect()
{
    return builtInEffect(2, "2d-sprite");
}

Shader* GL_Context::getSpriteAlphaEffect()
{
    return builtInEffect(3, "2d-sprite-alpha");
}

namespace
{

// The bounding box of an item's points in normalised coordinates.
class Bounds
{
public:
    Bounds() : m_minX(INFINITY), m_minY(INFINITY), m_maxX(-INFINITY), m_maxY(-INFINITY) {}
    void add(const math::float3& p)
    {
        m_minX = p.x < m_minX ? p.x : m_minX;
        m_minY = p.y < m_minY ? p.y : m_minY;
        m_maxX = p.x > m_maxX ? p.x : m_maxX;
        m_maxY = p.y > m_maxY ? p.y : m_maxY;
    }
    bool visible() const { return m_maxX >= -1.0f && m_maxY >= -1.0f && m_minX < 1.0f && m_minY < 1.0f; }

private:
    float m_minX, m_minY, m_maxX, m_maxY;
};

// 0xAARRGGBB as red, green, blue and alpha floats 0 to 255.
math::float4 vertexColour(uint32_t colour)
{
    const SurfaceFormat floats(SurfaceFormat::A32B32G32R32F);
    float c[4];
    convertPixels(c, &colour, floats, SurfaceFormat::A8R8G8B8, SurfaceFormat(), nullptr, 1);
    return math::float4(c[floats.floatComponentIndex(SurfaceFormat::RED)] * 255.0f,
                        c[floats.floatComponentIndex(SurfaceFormat::GREEN)] * 255.0f,
                        c[floats.floatComponentIndex(SurfaceFormat::BLUE)] * 255.0f,
                        c[floats.floatComponentIndex(SurfaceFormat::ALPHA)] * 255.0f);
}

const float CIRCLE_STEP = 0.19634955f;
const float DISC_STEP = 0.3926991f;

} // namespace

math::float3 GL_Context::toDevice(float x, float y, float lx, float ly) const
{
    return m_renderState.toDevice(m_renderState.placePoint(x, y, lx, ly), getWidth(), getHeight());
}

Shader* GL_Context::flatEffect(uint32_t colour)
{
    const bool translucent = (colour >> 24) != 0xFF || m_renderState.alpha != 1.0f;
    return translucent ? getVertexColorAlphaEffect() : getVertexColorEffect();
}

void GL_Context::drawLine(uint32_t colour, int x0, int y0, int x1, int y1, int width)
{
    const float dx = static_cast<float>(x1 - x0);
    const float dy = static_cast<float>(y1 - y0);
    if (dx == 0.0f && dy == 0.0f)
        return;
    const math::float3 points[2] = {toDevice(static_cast<float>(x0), static_cast<float>(y0), 0.0f, 0.0f),
                                    toDevice(static_cast<float>(x0), static_cast<float>(y0), dx, dy)};
    Bounds bounds;
    bounds.add(points[0]);
    bounds.add(points[1]);
    if (!bounds.visible())
        return;
    const math::float4 c = vertexColour(colour);
    const math::float4 colours[2] = {c, c};
    const float length = std::sqrt(dx * dx + dy * dy);
    const float nx = dx / length;
    const float ny = dy / length;
    int pixels =
        static_cast<int>(static_cast<float>(width) * (m_renderState.scaleY * nx * nx + m_renderState.scaleX * ny * ny));
    pixels = pixels < 1 ? 1 : pixels;
    m_batch.add(GL_DrawBatch::MODE_LINES, points, nullptr, colours, nullptr, flatEffect(colour), pixels);
}

void GL_Context::drawCircle(uint32_t colour, int x, int y, int radius, int width)
{
    const math::float3 centre = toDevice(static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f);
    const float rx = static_cast<float>(radius) * 2.0f * m_renderState.scaleX / static_cast<float>(getWidth());
    const float ry = static_cast<float>(radius) * -2.0f * m_renderState.scaleY / static_cast<float>(getHeight());
    math::float3 points[64];
    Bounds bounds;
    float a = 0.0f;
    for (int k = 0; k < 32; ++k)
    {
        const float b = a + CIRCLE_STEP;
        points[2 * k] = math::float3(centre.x + std::cos(a) * rx, centre.y + std::sin(a) * ry, 0.001f);
        points[2 * k + 1] = math::float3(centre.x + std::cos(b) * rx, centre.y + std::sin(b) * ry, 0.001f);
        bounds.add(points[2 * k]);
        bounds.add(points[2 * k + 1]);
        a = b;
    }
    if (!bounds.visible())
        return;
    const math::float4 c = vertexColour(colour);
    const math::float4 colours[2] = {c, c};
    Shader* effect = flatEffect(colour);
    for (int k = 0; k < 32; ++k)
        m_batch.add(GL_DrawBatch::MODE_LINES, points + 2 * k, nullptr, colours, nullptr, effect, width);
}

void GL_Context::fillRect(uint32_t colour, int x, int y, int width, int height)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const math::float3 quad[4] = {toDevice(fx, fy, 0.0f, 0.0f), toDevice(fx, fy, w, 0.0f), toDevice(fx, fy, 0.0f, h),
                                  toDevice(fx, fy, w, h)};
    Bounds bounds;
    for (const math::float3& p : quad)
        bounds.add(p);
    if (!bounds.visible())
        return;
    const math::float4 c = vertexColour(colour);
    const math::float4 colours[4] = {c, c, c, c};
    m_batch.add(GL_DrawBatch::MODE_FLAT, quad, nullptr, colours, nullptr, flatEffect(colour), 1);
}

void GL_Context::fillCircle(uint32_t colour, int x, int y, int radius)
{
    const math::float3 centre = toDevice(static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f);
    const float rx = static_cast<float>(radius) * 2.0f * m_renderState.scaleX / static_cast<float>(getWidth());
    const float ry = static_cast<float>(radius) * -2.0f * m_renderState.scaleY / static_cast<float>(getHeight());
    auto rim = [&](float b) { return math::float3(centre.x + std::cos(b) * rx, centre.y + std::sin(b) * ry, 0.001f); };
    math::float3 quads[64];
    Bounds bounds;
    float a = 0.0f;
    for (int k = 0; k < 16; ++k)
    {
        math::float3* q = quads + 4 * k;
        q[0] = rim(a);
        q[1] = centre;
        q[2] = rim(a + DISC_STEP / 2.0f);
        q[3] = rim(a + DISC_STEP);
        for (int i = 0; i < 4; ++i)
            bounds.add(q[i]);
        a += DISC_STEP;
    }
    if (!bounds.visible())
        return;
    const math::float4 c = vertexColour(colour);
    const math::float4 colours[4] = {c, c, c, c};
    Shader* effect = flatEffect(colour);
    for (int k = 0; k < 16; ++k)
        m_batch.add(GL_DrawBatch::MODE_FLAT, quads + 4 * k, nullptr, colours, nullptr, effect, 1);
}

void GL_Context::drawImageQuad(Image* image, float x, float y, float width, float height, const float uv[8])
{
    const RenderState& r = m_renderState;
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    math::float3 corners[4];
    const float lx[4] = {0.0f, width, 0.0f, width};
    const float ly[4] = {0.0f, 0.0f, height, height};
    for (int i = 0; i < 4; ++i)
    {
        if (r.angle == 0.0f)
            corners[i] = math::float3((x + r.translationX + lx[i]) * 2.0f * r.scaleX / W - 1.0f,
                                      (y + r.translationY + ly[i]) * -2.0f * r.scaleY / H + 1.0f, 0.001f);
        else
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
    if (left || right || above || below)
        return;
    SurfaceFormat format;
    image->getTexture()->getFormat(format);
    const SurfaceFormat::Type type = format.type();
    const bool translucent = format.alphaMask() != 0 || type == SurfaceFormat::DXT1 || type == SurfaceFormat::DXT3 ||
                             type == SurfaceFormat::DXT5 || type == SurfaceFormat::RGBA_PVRTC_GL_2BPP ||
                             type == SurfaceFormat::RGBA_PVRTC_GL_4BPP || r.alpha < 1.0f;
    Shader* effect = translucent ? getSpriteAlphaEffect() : getSpriteEffect();
    m_batch.add(GL_DrawBatch::MODE_TEXTURED, corners, reinterpret_cast<const math::float2*>(uv), nullptr, image, effect,
                1);
}

void GL_Context::imageDestroyed(Image* image)
{
    if (m_batch.getImage() == image)
        m_batch.flush();
}

GL_Context* GL_createContext(platform::Window& window)
{
    return new GL_Context(window);
}

} // namespace gr
