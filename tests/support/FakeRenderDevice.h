// A rendering device without a display for the resource manager's, the
// particle systems' and the masked image's tests: it counts texture
// and shader loads, fails the names a test chooses, refuses cube textures as
// both real devices do, and keeps primitives in system memory so that a test
// can read back the quads a particle system writes.
#ifndef TESTS_SUPPORT_FAKERENDERDEVICE_H
#define TESTS_SUPPORT_FAKERENDERDEVICE_H

#include "support/RecordingContext.h"

#include <gr/Context.h>
#include <gr/DIPrimitive.h>
#include <gr/GraphicsException.h>
#include <gr/Shader.h>
#include <gr/Texture.h>
#include <lang/Ptr.h>

#include <map>
#include <string>

namespace test
{

class FakeTexture : public gr::Texture
{
public:
    FakeTexture(const lang::String& name, int width, int height) : m_name(name), m_width(width), m_height(height) {}

    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    gr::SurfaceFormat& getFormat(gr::SurfaceFormat& out) const override { return out; }
    void blit(int, int, const void*, int, int, int, int, const gr::SurfaceFormat&, const gr::Palette*,
              const gr::SurfaceFormat*) override
    {
    }
    gr::Rect& getRect(gr::Rect& out) const override { return out; }
    const lang::String& getName() const override { return m_name; }
    void setName(const lang::String& name) override { m_name = name; }

private:
    lang::String m_name;
    int m_width;
    int m_height;
};

// Records what a drawing does with it, as one text of calls.
class FakeShader : public gr::Shader
{
public:
    std::string calls;
    int priority = 0;
    int passes = 1;
    gr::Texture* baseMap = nullptr;

    explicit FakeShader(const lang::String& name) : m_name(name) {}

    Shader* clone() const override { return nullptr; }
    void setTechnique(const char*) override {}
    bool hasTechnique(const char*) const override { return false; }
    void setTexture(const char* name, gr::Texture* texture) override
    {
        calls += std::string("texture ") + name + " ";
        if (std::string(name) == "BASEMAP")
            baseMap = texture;
    }
    void setTexture(ParamType, gr::Texture*) override {}
    void setMatrix(const char*, const math::float4x4&) override {}
    void setMatrix(ParamType type, const math::float4x4& value) override
    {
        calls += std::string(getParamName(type)) + (value == math::float4x4::identity() ? "=I " : "=M ");
    }
    void setMatrixArray(ParamType, const math::float4x4* const*, int) override {}
    void setVector(const char*, const math::float4&) override {}
    void setVector(ParamType, const math::float4&) override {}
    void setFloat(const char*, float) override {}
    void setFloat(ParamType, float) override {}
    gr::Texture* getTexture(const char*) const override { return baseMap; }
    math::float4x4& getMatrix(math::float4x4& out, const char*) const override { return out; }
    math::float4& getVector(math::float4& out, const char*) const override { return out; }
    float getFloat(const char*) const override { return 0; }
    int begin() override
    {
        calls += "begin ";
        return passes;
    }
    void beginPass(int pass) override { calls += "pass" + std::to_string(pass) + " "; }
    void endPass() override { calls += "endPass "; }
    void end() override { calls += "end "; }
    void setName(const lang::String& name) override { m_name = name; }
    void setSortMode(int) override {}
    int getPriority() const override { return priority; }
    int getSortMode() const override { return 0; }
    bool isValid() const override { return true; }
    const lang::String& getName() const override { return m_name; }

private:
    lang::String m_name;
};

// System-memory storage of the device-independent primitive; render counts.
class FakePrimitive : public gr::DIPrimitive
{
public:
    int renders = 0;
    int flags = -1;
    int commits = 0;

    FakePrimitive(PrimitiveType type, const gr::VertexFormat& format, int vertices, int indices) : m_type(type)
    {
        allocateStorage(format, vertices, indices);
    }

    void setShader(gr::Shader* shader) override { m_shader = shader; }
    gr::Shader* getShader() const override { return m_shader; }
    PrimitiveType getPrimitiveType() const override { return m_type; }
    void render() override { ++renders; }
    void setFlags(int f) override { flags = f; }
    void commit() override { ++commits; }

private:
    PrimitiveType m_type;
    gr::Shader* m_shader = nullptr;
};

// The recording device as an OpenGL 2.0 one, with counted loads and the
// projection, viewport, renderer kind and orientation a test sets.
class FakeRenderDevice : public RecordingContext
{
public:
    FakeRenderDevice() { rendererType = RENDERER_OPENGL_2_0; }

    // Loads per name.
    std::map<std::string, int> textureLoads;
    std::map<std::string, int> shaderLoads;
    // Names whose texture load throws, with the number of loads that still fail.
    std::map<std::string, int> failingTextures;
    // The size of every texture loaded.
    int textureWidth = 64;
    int textureHeight = 64;
    int orientation = 0;
    gr::Rect viewport{0, 0, 200, 100};
    math::float4x4 projection = math::float4x4::identity();
    int shaderPriority = 0;
    // The last shader made and the primitives handed out.
    lang::Ptr<FakeShader> lastShader;
    lang::Ptr<FakePrimitive> created;
    lang::Ptr<FakePrimitive> pooled;
    int createdPrimitives = 0;

    gr::Shader* createShader(const lang::String& name, int) override
    {
        ++shaderLoads[name.c_str()];
        lastShader = new FakeShader(name);
        lastShader->priority = shaderPriority;
        return lastShader.get();
    }
    gr::Texture* loadTexture(const lang::String& fileName) override
    {
        ++textureLoads[fileName.c_str()];
        auto failing = failingTextures.find(fileName.c_str());
        if (failing != failingTextures.end() && failing->second-- > 0)
            throw gr::GraphicsException(lang::Format("Failed to load texture {0}", fileName));
        return new FakeTexture(fileName, textureWidth, textureHeight);
    }
    gr::CubeTexture* loadCubeTexture(const lang::String&) override
    {
        throw gr::GraphicsException(lang::Format("Cube textures not supported"));
    }
    gr::Primitive* createPrimitive(gr::Primitive::PrimitiveType type, const gr::VertexFormat& format, int vertices,
                                   int indices, int) override
    {
        ++createdPrimitives;
        created = new FakePrimitive(type, format, vertices, indices);
        return created.get();
    }
    gr::Primitive* getPooledPrimitive(gr::Primitive::PrimitiveType type, const gr::VertexFormat& format, int vertices,
                                      int indices) override
    {
        if (!pooled || pooled->getVertexCapacity() < vertices || pooled->getVertexFormat() != format)
            pooled = new FakePrimitive(type, format, vertices, indices);
        return pooled.get();
    }
    int getOrientation() const override { return orientation; }
    const gr::Rect& getViewport() const override { return viewport; }
    const math::float4x4& getProjectionTransform() const override { return projection; }
};

} // namespace test

#endif
