// The effect of the OpenGL 2.0 device: techniques of passes read from an
// effect file, and five tables of named parameters uploaded to the pass's
// program whenever a pass begins. Clones share the compiled programs and
// keep their own technique choice and parameter values.
#ifndef GR_GL_SHADER_H
#define GR_GL_SHADER_H

#include <gr/Shader.h>
#include <gr/Texture.h>
#include <gr/gl/GL_EffectParser.h>
#include <gr/gl/GL_Technique.h>
#include <lang/Array.h>
#include <lang/Ptr.h>
#include <lang/String.h>

#include <cstdint>

namespace gr
{

class GL_Context;

class GL_Shader : public Shader
{
public:
    // Loads the effect file through the parser's environment (files and
    // OpenGL by default); a failure ends the construction with it. device
    // may be null for an effect that is only parsed.
    GL_Shader(GL_Context* device, const lang::String& fileName, const lang::String& name, int flags,
              GL_EffectParser::Environment& environment = GL_EffectParser::defaultEnvironment());
    GL_Shader(const GL_Shader& source);
    ~GL_Shader() override;

    GL_Shader& operator=(const GL_Shader&) = delete;

    Shader* clone() const override;
    void setTechnique(const char* name) override;
    bool hasTechnique(const char* name) const override;
    void setTexture(const char* name, Texture* texture) override;
    void setTexture(ParamType type, Texture* texture) override;
    void setMatrix(const char* name, const math::float4x4& value) override;
    void setMatrix(ParamType type, const math::float4x4& value) override;
    void setMatrixArray(ParamType type, const math::float4x4* const* matrices, int count) override;
    void setVector(const char* name, const math::float4& value) override;
    void setVector(ParamType type, const math::float4& value) override;
    void setFloat(const char* name, float value) override;
    void setFloat(ParamType type, float value) override;
    Texture* getTexture(const char* name) const override;
    math::float4x4& getMatrix(math::float4x4& out, const char* name) const override;
    math::float4& getVector(math::float4& out, const char* name) const override;
    float getFloat(const char* name) const override;
    int begin() override;
    // Throws gr::GraphicsException when no technique is selected or the
    // index is outside its passes.
    void beginPass(int pass) override;
    void endPass() override;
    void end() override {}
    void setName(const lang::String& name) override { m_name = name; }
    void setSortMode(int mode) override { m_sortMode = mode; }
    int getPriority() const override { return m_priority; }
    int getSortMode() const override { return m_sortMode; }
    bool isValid() const override { return m_valid; }
    const lang::String& getName() const override { return m_name; }

    // Drops the techniques, selects technique 0 and leaves the effect invalid.
    void reset();
    // Reads the effect file again (after reset); valid with technique 0 when
    // it has a technique.
    void reload();
    void addTechnique(const lang::Ptr<GL_Technique>& technique) { m_techniques.add(technique); }
    // "priority" (8-bit, wrapping) and "sort"; keys without regard to case.
    // Throws gr::GraphicsException for other keys and sort values.
    void setProperty(const lang::String& key, const lang::String& value);
    // count matrices, each read through its pointer in the list.
    void setMatrixArray(const char* name, const math::float4x4* const* matrices, int count);

    int getTechniqueCount() const { return m_techniques.size(); }
    GL_Technique* getTechnique(int index) const { return m_techniques[index].get(); }
    // 255 when none is selected.
    int getTechniqueIndex() const { return m_techniqueIndex; }
    const lang::String& getFileName() const { return m_fileName; }
    void setFileName(const lang::String& fileName) { m_fileName = fileName; }
    int getFlags() const { return m_flags; }

private:
    template <class T>
    struct Parameter
    {
        lang::String name;
        T value;
    };

    GL_Context* m_device;
    lang::Array<lang::Ptr<GL_Technique>> m_techniques;
    lang::String m_name;
    lang::String m_fileName;
    int m_flags;
    int m_sortMode;
    int8_t m_priority;
    uint8_t m_techniqueIndex;
    const GL_Pass* m_currentPass;
    bool m_valid;
    lang::Array<Parameter<float>> m_floats;
    lang::Array<Parameter<math::float4>> m_vectors;
    lang::Array<Parameter<math::float4x4>> m_matrices;
    lang::Array<Parameter<lang::Array<math::float4x4>>> m_matrixArrays;
    // A reference each: a texture released while set stays alive.
    lang::Array<Parameter<lang::Ptr<Texture>>> m_textures;
    GL_EffectParser::Environment* m_environment;

    void selectFirstTechnique();
    void uploadParameters(GL_Shader_Platform& program) const;
    template <class T>
    static T& entry(lang::Array<Parameter<T>>& table, const char* name);
    template <class T>
    static const T* find(const lang::Array<Parameter<T>>& table, const char* name);
};

} // namespace gr

#endif
