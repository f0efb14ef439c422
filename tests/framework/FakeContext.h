// A rendering device without a display for the framework tests: it keeps the
// orientation and size as the devices do, records the calls the framework
// makes, and makes images from streams without decoding them.
#ifndef TESTS_FRAMEWORK_FAKECONTEXT_H
#define TESTS_FRAMEWORK_FAKECONTEXT_H

#include <gr/Context.h>
#include <gr/Image.h>
#include <gr/Orientation.h>
#include <io/InputStream.h>
#include <lang/Object.h>

#include <stdexcept>
#include <string>

namespace test
{

// An image that remembers the bytes and the name it was made from.
class FakeImage : public gr::Image
{
public:
    // Every byte the stream gave up, in the order read, so a test can compare the image with what
    // it fed the stream.
    std::string bytes;
    std::string name;

    // The drawing calls do nothing, so framework code can draw an image made by loadImage with no
    // device behind it.
    void draw(gr::Context*, float, float, float, float, const float*) override {}
    void drawScaled(gr::Context*, float, float, int, int, int, int, float, float) override {}
    void blit(int, int, const void*, int, int, int, int, const gr::SurfaceFormat&, const gr::Palette*,
              const gr::SurfaceFormat*) override
    {
    }
    // The size is 1 by 1 whatever the bytes hold, because nothing is decoded.
    int getWidth() const override { return 1; }
    int getHeight() const override { return 1; }
    // Hands back the caller's format unchanged, without filling it in.
    gr::SurfaceFormat& getFormat(gr::SurfaceFormat& out) const override { return out; }
    gr::Texture* getTexture() const override { return nullptr; }
};

// Implements every Context method, and most return null or zero or do nothing. The ones the
// framework tests look at (loadImage, setViewport, setOrientation, beginScene and endScene) append
// their names to calls in the order they run.
class FakeContext : public gr::Context, public lang::Object
{
public:
    // Each recorded name is followed by a space, so one beginScene and one endScene leave
    // "beginScene endScene ". A test empties it by assigning to it.
    std::string calls;
    // When set, endScene still records its call and then throws std::runtime_error.
    bool failEndScene = false;
    // When set, loadImage records its call and throws before it reads the stream or makes an
    // image, so the stream is left untouched.
    bool failLoadImage = false;

    // The width and height are kept unturned. getWidth and getHeight work out the size seen in the
    // current orientation each time they are called.
    FakeContext(int width = 800, int height = 600) : m_width(width), m_height(height) {}

    gr::Shader* createShader(const lang::String&, int) override { return nullptr; }
    gr::Palette* createPalette(int) override { return nullptr; }
    gr::Texture* createTexture(int, int, int, const gr::SurfaceFormat&, int, int) override { return nullptr; }
    gr::Texture* loadTexture(const lang::String&) override { return nullptr; }
    gr::CubeTexture* loadCubeTexture(const lang::String&) override { return nullptr; }
    gr::Image* createImage(int, int, int, const gr::SurfaceFormat&, int) override { return nullptr; }

    // Reads the whole stream into a new FakeImage and keeps no pointer to it, so the returned
    // image is reachable only through the caller.
    gr::Image* loadImage(io::InputStream& stream, const lang::String& name) override
    {
        calls += "loadImage ";
        if (failLoadImage)
            throw std::runtime_error("cannot decode");
        FakeImage* image = new FakeImage;
        char buffer[256];
        int n;
        // The loop ends on the first read that returns zero or less. With a 600-byte stream that
        // fills each request, the reads return 256, 256 and 88, and then 0.
        while ((n = stream.read(buffer, sizeof(buffer))) > 0)
            image->bytes.append(buffer, static_cast<size_t>(n));
        image->name = name.c_str();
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
    void drawLine(uint32_t, int, int, int, int, int) override {}
    void drawCircle(uint32_t, int, int, int, int) override {}
    void fillRect(uint32_t, int, int, int, int) override {}
    void fillCircle(uint32_t, int, int, int) override {}
    void drawImage(gr::Image*, const float*, int, int, int, int) override {}
    gr::RenderState& getRenderState() override { return m_renderState; }
    const gr::Rect& getViewport() const override { return m_viewport; }
    gr::SurfaceFormat& getBackBufferFormat(gr::SurfaceFormat& out) const override { return out; }
    // Derived from the stored orientation and unturned size, so setSize and setOrientation give
    // the same answer whichever of them is called first.
    int getWidth() const override { return gr::Orientation::getWidth(m_orientation, m_width, m_height); }
    int getHeight() const override { return gr::Orientation::getHeight(m_orientation, m_width, m_height); }
    int getDesktopWidth() const override { return 0; }
    int getDesktopHeight() const override { return 0; }
    float getTime() const override { return 0; }
    const float* getUserMatrix() const override { return m_userMatrix; }
    bool getUserFlag() const override { return false; }
    const math::float4x4& getProjectionTransform() const override { return m_projection; }
    const float* getUserScale() const override { return m_userScale; }
    // The renderer type is fixed, so code that branches on it always takes the OpenGL 2.0 path.
    int getRendererType() const override { return RENDERER_OPENGL_2_0; }
    int getOrientation() const override { return m_orientation; }
    bool isReady() const override { return true; }
    lang::String& getShaderPath() override { return m_shaderPath; }
    void setRenderState(const gr::RenderState& rs) override { m_renderState = rs; }
    // Records the call and stores the rectangle as it is, so getViewport returns exactly what was
    // last set.
    void setViewport(const gr::Rect& rect) override
    {
        calls += "setViewport ";
        m_viewport = rect;
    }
    void setScissor(const gr::Rect&) override {}
    void setRenderTarget(gr::Texture*) override {}
    // The call is recorded even when nothing changes, so a test can tell a repeated orientation
    // from one that was never passed on.
    void setOrientation(int orientation) override
    {
        calls += "setOrientation(" + std::to_string(orientation) + ") ";
        // With the same orientation the viewport is left alone, and no "setViewport " is recorded.
        if (orientation == m_orientation)
            return;
        // The orientation is stored first so that getWidth and getHeight already give the turned
        // size for the new viewport.
        m_orientation = orientation;
        // This goes through setViewport, so a change of orientation records "setOrientation(n)
        // setViewport ".
        setViewport(gr::Rect(0, 0, getWidth(), getHeight()));
    }
    void setUserScale(const float*) override {}
    void setUserMatrix(const float*) override {}
    void setUserFlag(bool) override {}
    void setPerspectiveProjection(float, float, float, float) override {}
    void resetProjectionTransform() override {}
    void setProjectionTransform(const math::float4x4&) override {}
    void setTime(float) override {}
    void setShaderPath(const lang::String& path) override { m_shaderPath = path; }
    // Only the unturned size changes. The viewport is not reset and no call is recorded.
    void setSize(int width, int height) override
    {
        m_width = width;
        m_height = height;
    }
    void setDesktopSize(int, int) override {}
    void beginScene() override { calls += "beginScene "; }
    void endScene() override
    {
        // The call is recorded before the failure, so calls shows the endScene even when it
        // throws.
        calls += "endScene ";
        if (failEndScene)
            throw std::runtime_error("endScene failed");
    }
    void reloadShaders() override {}
    void present() override {}
    void clear(uint32_t, bool, bool, bool) override {}
    // Returns the given image untouched, without reading pixels.
    gr::Image* readPixels(gr::Image* image) override { return image; }
    void captureScreen(const lang::String&) override {}
    void toggleFrontFace() override {}
    void releaseContext() override {}
    void resumeContext() override {}

private:
    int m_width;
    int m_height;
    // Orientation 0 is the starting, unturned orientation.
    int m_orientation = 0;
    gr::RenderState m_renderState;
    gr::Rect m_viewport;
    math::float4x4 m_projection = math::float4x4::identity();
    // Three rows of four floats holding the identity in 3 by 4 form.
    float m_userMatrix[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    float m_userScale[2] = {1, 0};
    lang::String m_shaderPath;
};

} // namespace test

#endif
