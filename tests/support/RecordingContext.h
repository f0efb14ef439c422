// Test helper shared by the test folders, and the only stand-in for a
// rendering device: without a display, it records every drawing call in order
// (what was drawn, where, with which texture coordinates, the four placed
// corners and a copy of the render state) and the frame's bracket (scene,
// clear, present, capture, orientation, viewport), keeps the orientation and
// size as the devices do, and makes images whose backing texture is padded to
// powers of two, or has no texture at all. Images load by decoding the file
// with img::ImageReader (link brix_img), or without decoding: at a fixed size
// (for fuzzing), or keeping the stream's bytes.
#ifndef TESTS_SUPPORT_RECORDINGCONTEXT_H
#define TESTS_SUPPORT_RECORDINGCONTEXT_H

#include <gr/Context.h>
#include <gr/Image.h>
#include <gr/Orientation.h>
#include <gr/RenderState.h>
#include <gr/Texture.h>
#include <img/ImageReader.h>
#include <io/FileType.h>
#include <io/InputStream.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace test
{

class RecordingContext;

// One recorded call.
struct DrawCall
{
    // "image.draw", "image.drawScaled", "fillRect", "fillCircle", "drawLine",
    // "drawCircle", "drawImage", "clear", "readPixels", "setScissor",
    // "beginScene", "endScene", "present", "captureScreen", "setOrientation"
    // (x the orientation), "setViewport".
    std::string kind;
    // captureScreen: the file name.
    std::string name;
    const gr::Image* image = nullptr;
    // Position and size as passed (for lines x, y is the first point and
    // width, height the second; for circles width is the radius).
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    // image.draw: the texture coordinates as passed.
    float uv[8] = {};
    // image.drawScaled: the source rectangle x, y, width, height.
    int source[4] = {};
    uint32_t colour = 0;
    // Where the render state puts the corners top-left, top-right,
    // bottom-left, bottom-right of a quad, in pixels (x, y pairs).
    float corners[8] = {};
    gr::RenderState state;
};

class RecordingTexture : public gr::Texture
{
public:
    RecordingTexture(int width, int height, gr::SurfaceFormat format) :
        m_width(width), m_height(height), m_format(format)
    {
    }

    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    gr::SurfaceFormat& getFormat(gr::SurfaceFormat& out) const override { return out = m_format; }
    void blit(int, int, const void*, int, int, int, int, const gr::SurfaceFormat&, const gr::Palette*,
              const gr::SurfaceFormat*) override
    {
        ++blits;
    }
    gr::Rect& getRect(gr::Rect& out) const override
    {
        out = gr::Rect();
        out.right = m_width;
        out.bottom = m_height;
        return out;
    }
    const lang::String& getName() const override { return m_name; }
    void setName(const lang::String& name) override { m_name = name; }

    int blits = 0;

private:
    int m_width;
    int m_height;
    gr::SurfaceFormat m_format;
    lang::String m_name;
};

// An image that draws by recording on its device.
class RecordingImage : public gr::Image
{
public:
    // The decoded pixels when the device decodes (A8R8G8B8, rows packed).
    std::vector<uint8_t> pixels;
    // The stream's bytes when the device keeps them.
    std::string bytes;
    std::string name;
    // How often the frame was read into it.
    int framesRead = 0;

    RecordingImage(RecordingContext* device, int width, int height, RecordingTexture* texture) :
        m_device(device), m_width(width), m_height(height), m_texture(texture)
    {
    }

    void draw(gr::Context* ctx, float x, float y, float width, float height, const float uv[8]) override;
    void drawScaled(gr::Context* ctx, float x, float y, int srcX, int srcY, int srcWidth, int srcHeight, float width,
                    float height) override;
    void blit(int, int, const void*, int, int, int, int, const gr::SurfaceFormat&, const gr::Palette*,
              const gr::SurfaceFormat*) override
    {
    }
    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    gr::SurfaceFormat& getFormat(gr::SurfaceFormat& out) const override
    {
        return out = gr::SurfaceFormat(gr::SurfaceFormat::A8R8G8B8);
    }
    gr::Texture* getTexture() const override { return m_texture.get(); }

    // The pixel at (x, y) as 0xAARRGGBB; 0 outside or when not decoded.
    uint32_t pixelAt(int x, int y) const
    {
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
        if (x < 0 || y < 0 || x >= m_width || y >= m_height || at + 4 > pixels.size())
            return 0;
        return static_cast<uint32_t>(pixels[at]) | static_cast<uint32_t>(pixels[at + 1]) << 8 |
               static_cast<uint32_t>(pixels[at + 2]) << 16 | static_cast<uint32_t>(pixels[at + 3]) << 24;
    }

private:
    RecordingContext* m_device;
    int m_width;
    int m_height;
    lang::Ptr<RecordingTexture> m_texture;
};

class RecordingContext : public gr::Context, public lang::Object
{
public:
    // Whether images get a backing texture (padded to powers of two).
    bool texturedImages = true;
    // Whether loaded images are decoded in full (else only their header).
    bool decodePixels = true;
    // When positive, loadImage makes an image of this size without reading
    // the stream (any name loads).
    int fixedImageWidth = 0;
    int fixedImageHeight = 0;
    // When set, loadImage keeps the stream's bytes in a 1 by 1 image without
    // decoding them.
    bool keepImageBytes = false;
    // loadImage throws std::runtime_error ("cannot decode <name>").
    bool failLoadImage = false;
    // endScene records, then throws std::runtime_error ("endScene failed").
    bool failEndScene = false;
    // What getRendererType answers (what the application and the framework
    // choose effects and pointer turning by).
    int rendererType = RENDERER_SOFTWARE;
    // Whether calls are recorded (benchmarks turn it off and count instead).
    bool recording = true;
    // When off, only the frame's bracket is recorded (see frameCalls) and
    // drawing calls are counted, so that long runs keep no drawing record.
    bool recordDrawing = true;
    int callCount = 0;
    // When not recording: image.draw writes x, y, width, height and the eight
    // texture coordinates (12 floats) of each quad here, up to quadCapacity
    // quads, as a batch would.
    float* quadBuffer = nullptr;
    int quadCapacity = 0;
    int quadCount = 0;

    std::vector<DrawCall> calls;
    // The names passed to loadImage, in order.
    std::vector<std::string> loadedImages;

    explicit RecordingContext(int width = 800, int height = 600) : m_width(width), m_height(height) {}

    // The next power of two at or above n (1 for n below 1).
    static int padded(int n)
    {
        int side = 1;
        while (side < n)
            side <<= 1;
        return side;
    }

    // Every recorded call of one kind, in order.
    std::vector<DrawCall> callsOf(const std::string& kind) const
    {
        std::vector<DrawCall> found;
        for (const DrawCall& call : calls)
        {
            if (call.kind == kind)
                found.push_back(call);
        }
        return found;
    }

    // The frame's bracket calls in order as text, each followed by a space:
    // "beginScene", "endScene", "clear", "present", "setViewport",
    // "capture(<name>)", "setOrientation(<orientation>)".
    std::string frameCalls() const
    {
        std::string text;
        for (const DrawCall& call : calls)
        {
            if (call.kind == "captureScreen")
                text += "capture(" + call.name + ") ";
            else if (call.kind == "setOrientation")
                text += "setOrientation(" + std::to_string(static_cast<int>(call.x)) + ") ";
            else if (isBracket(call.kind))
                text += call.kind + " ";
        }
        return text;
    }

    // Whether a kind of call belongs to the frame's bracket rather than to drawing.
    static bool isBracket(const std::string& kind)
    {
        return kind == "beginScene" || kind == "endScene" || kind == "clear" || kind == "present" ||
               kind == "setViewport" || kind == "captureScreen" || kind == "setOrientation";
    }

    // The image draws of either kind, in order.
    std::vector<DrawCall> imageDraws() const
    {
        std::vector<DrawCall> found;
        for (const DrawCall& call : calls)
        {
            if (call.kind == "image.draw" || call.kind == "image.drawScaled")
                found.push_back(call);
        }
        return found;
    }

    void clearCalls()
    {
        calls.clear();
        callCount = 0;
        quadCount = 0;
    }

    // Records a quad drawn at (x, y) of the size, its corners placed through
    // the render state.
    DrawCall& record(const std::string& kind, float x, float y, float width, float height)
    {
        ++callCount;
        if (!recording || (!recordDrawing && !isBracket(kind)))
            return m_scratch;
        DrawCall call;
        call.kind = kind;
        call.x = x;
        call.y = y;
        call.width = width;
        call.height = height;
        call.state = m_renderState;
        const float local[8] = {0, 0, width, 0, 0, height, width, height};
        for (int i = 0; i < 4; ++i)
        {
            math::float2 placed = m_renderState.placePoint(x, y, local[2 * i], local[2 * i + 1]);
            call.corners[2 * i] = placed.x;
            call.corners[2 * i + 1] = placed.y;
        }
        calls.push_back(call);
        return calls.back();
    }

    RecordingImage* makeImage(int width, int height)
    {
        RecordingTexture* texture =
            texturedImages
                ? new RecordingTexture(padded(width), padded(height), gr::SurfaceFormat(gr::SurfaceFormat::A8R8G8B8))
                : nullptr;
        return new RecordingImage(this, width, height, texture);
    }

    gr::Shader* createShader(const lang::String&, int) override { return nullptr; }
    gr::Palette* createPalette(int) override { return nullptr; }
    gr::Texture* createTexture(int width, int height, int, const gr::SurfaceFormat& format, int, int) override
    {
        return new RecordingTexture(width, height, format);
    }
    gr::Texture* loadTexture(const lang::String&) override { return nullptr; }
    gr::CubeTexture* loadCubeTexture(const lang::String&) override { return nullptr; }
    gr::Image* createImage(int width, int height, int, const gr::SurfaceFormat&, int) override
    {
        return makeImage(width, height);
    }

    gr::Image* loadImage(io::InputStream& stream, const lang::String& name) override
    {
        loadedImages.push_back(name.c_str());
        if (failLoadImage)
            throw std::runtime_error("cannot decode " + std::string(name.c_str()));
        if (keepImageBytes)
        {
            RecordingImage* image = makeImage(1, 1);
            image->name = name.c_str();
            char buffer[256];
            int n;
            while ((n = stream.read(buffer, sizeof(buffer))) > 0)
                image->bytes.append(buffer, static_cast<size_t>(n));
            return image;
        }
        if (fixedImageWidth > 0 && fixedImageHeight > 0)
        {
            RecordingImage* image = makeImage(fixedImageWidth, fixedImageHeight);
            image->name = name.c_str();
            return image;
        }
        lang::Ptr<img::ImageReader> reader = new img::ImageReader(stream, io::getFileType(name));
        RecordingImage* image = makeImage(reader->width(), reader->height());
        image->name = name.c_str();
        if (decodePixels)
        {
            try
            {
                const gr::SurfaceFormat format(gr::SurfaceFormat::A8R8G8B8);
                image->pixels.resize(static_cast<size_t>(reader->width()) * static_cast<size_t>(reader->height()) * 4);
                reader->readLevel(image->pixels.data(), reader->width() * 4, format);
            }
            catch (...)
            {
                delete image;
                throw;
            }
        }
        return image;
    }

    gr::Primitive* createPrimitive(gr::Primitive::PrimitiveType, const gr::VertexFormat&, int, int, int) override
    {
        return nullptr;
    }
    gr::Primitive* getPooledPrimitive(gr::Primitive::PrimitiveType, const gr::VertexFormat&, int, int) override
    {
        return nullptr;
    }
    void drawLine(uint32_t colour, int x0, int y0, int x1, int y1, int) override
    {
        record("drawLine", static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
               static_cast<float>(y1))
            .colour = colour;
    }
    void drawCircle(uint32_t colour, int x, int y, int radius, int) override
    {
        record("drawCircle", static_cast<float>(x), static_cast<float>(y), static_cast<float>(radius), 0).colour =
            colour;
    }
    void fillRect(uint32_t colour, int x, int y, int width, int height) override
    {
        record("fillRect", static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
               static_cast<float>(height))
            .colour = colour;
    }
    void fillCircle(uint32_t colour, int x, int y, int radius) override
    {
        record("fillCircle", static_cast<float>(x), static_cast<float>(y), static_cast<float>(radius), 0).colour =
            colour;
    }
    void drawImage(gr::Image* image, const float* source, int x, int y, int width, int height) override
    {
        DrawCall& call = record("drawImage", static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                                static_cast<float>(height));
        call.image = image;
        for (int i = 0; i < 4 && source; ++i)
            call.uv[i] = source[i];
    }
    gr::RenderState& getRenderState() override { return m_renderState; }
    const gr::Rect& getViewport() const override { return m_viewport; }
    gr::SurfaceFormat& getBackBufferFormat(gr::SurfaceFormat& out) const override
    {
        return out = gr::SurfaceFormat(gr::SurfaceFormat::R5G6B5);
    }
    int getWidth() const override { return gr::Orientation::getWidth(m_orientation, m_width, m_height); }
    int getHeight() const override { return gr::Orientation::getHeight(m_orientation, m_width, m_height); }
    int getDesktopWidth() const override { return m_width; }
    int getDesktopHeight() const override { return m_height; }
    float getTime() const override { return m_time; }
    const float* getUserMatrix() const override { return m_userMatrix; }
    bool getUserFlag() const override { return false; }
    const math::float4x4& getProjectionTransform() const override { return m_projection; }
    const float* getUserScale() const override { return m_userScale; }
    int getRendererType() const override { return rendererType; }
    int getOrientation() const override { return m_orientation; }
    bool isReady() const override { return true; }
    lang::String& getShaderPath() override { return m_shaderPath; }
    void setRenderState(const gr::RenderState& state) override { m_renderState = state; }
    void setViewport(const gr::Rect& rect) override
    {
        record("setViewport", static_cast<float>(rect.left), static_cast<float>(rect.top),
               static_cast<float>(rect.right - rect.left), static_cast<float>(rect.bottom - rect.top));
        m_viewport = rect;
    }
    void setScissor(const gr::Rect& rect) override
    {
        record("setScissor", static_cast<float>(rect.left), static_cast<float>(rect.top),
               static_cast<float>(rect.right - rect.left), static_cast<float>(rect.bottom - rect.top));
    }
    void setRenderTarget(gr::Texture*) override {}
    // A new orientation turns the viewport to the whole drawable, as the devices do.
    void setOrientation(int orientation) override
    {
        record("setOrientation", static_cast<float>(orientation), 0, 0, 0);
        if (orientation == m_orientation)
            return;
        m_orientation = orientation;
        setViewport(gr::Rect(0, 0, getWidth(), getHeight()));
    }
    void setUserScale(const float*) override {}
    void setUserMatrix(const float*) override {}
    void setUserFlag(bool) override {}
    void setPerspectiveProjection(float, float, float, float) override {}
    void resetProjectionTransform() override {}
    void setProjectionTransform(const math::float4x4& projection) override { m_projection = projection; }
    void setTime(float seconds) override { m_time = seconds; }
    void setShaderPath(const lang::String& path) override { m_shaderPath = path; }
    void setSize(int width, int height) override
    {
        m_width = width;
        m_height = height;
    }
    void setDesktopSize(int, int) override {}
    void beginScene() override { record("beginScene", 0, 0, 0, 0); }
    void endScene() override
    {
        record("endScene", 0, 0, 0, 0);
        if (failEndScene)
            throw std::runtime_error("endScene failed");
    }
    void reloadShaders() override {}
    void present() override { record("present", 0, 0, 0, 0); }
    void clear(uint32_t colour, bool, bool, bool) override { record("clear", 0, 0, 0, 0).colour = colour; }
    // Counts the read on the image, or makes a new one of the drawable's size.
    gr::Image* readPixels(gr::Image* image) override
    {
        gr::Image* target = image ? image : makeImage(m_width, m_height);
        record("readPixels", 0, 0, static_cast<float>(target->getWidth()), static_cast<float>(target->getHeight()))
            .image = target;
        if (RecordingImage* recording = dynamic_cast<RecordingImage*>(target))
            ++recording->framesRead;
        return target;
    }
    void captureScreen(const lang::String& name) override { record("captureScreen", 0, 0, 0, 0).name = name.c_str(); }
    void toggleFrontFace() override {}
    void releaseContext() override {}
    void resumeContext() override {}

private:
    int m_width;
    int m_height;
    int m_orientation = 0;
    gr::RenderState m_renderState;
    gr::Rect m_viewport;
    math::float4x4 m_projection;
    float m_time = 0;
    float m_userMatrix[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    float m_userScale[2] = {1, 0};
    lang::String m_shaderPath;
    DrawCall m_scratch;
};

inline void RecordingImage::draw(gr::Context*, float x, float y, float width, float height, const float uv[8])
{
    if (!m_device->recording && m_device->quadBuffer)
    {
        ++m_device->callCount;
        if (m_device->quadCount >= m_device->quadCapacity)
            return;
        float* quad = m_device->quadBuffer + 12 * m_device->quadCount++;
        quad[0] = x;
        quad[1] = y;
        quad[2] = width;
        quad[3] = height;
        std::memcpy(quad + 4, uv, 8 * sizeof(float));
        return;
    }
    DrawCall& call = m_device->record("image.draw", x, y, width, height);
    call.image = this;
    for (int i = 0; i < 8; ++i)
        call.uv[i] = uv[i];
}

inline void RecordingImage::drawScaled(gr::Context*, float x, float y, int srcX, int srcY, int srcWidth, int srcHeight,
                                       float width, float height)
{
    DrawCall& call = m_device->record("image.drawScaled", x, y, width, height);
    call.image = this;
    call.source[0] = srcX;
    call.source[1] = srcY;
    call.source[2] = srcWidth;
    call.source[3] = srcHeight;
}

} // namespace test

#endif
