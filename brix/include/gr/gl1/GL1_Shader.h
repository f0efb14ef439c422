// The base of the OpenGL 1.x device's effects: fixed-function drawing has one
// technique and no named matrices, vectors or floats beyond those an effect
// takes itself, so those setters do nothing here, the getters return nothing
// and the by-type setters go to the by-name ones with the type's name.
#ifndef GR_GL1_SHADER_H
#define GR_GL1_SHADER_H

#include <gr/Shader.h>

namespace gr
{

class GL1_Shader : public Shader
{
public:
    using Shader::setFloat;
    using Shader::setMatrix;
    using Shader::setTexture;
    using Shader::setVector;

    bool hasTechnique(const char*) const override { return true; }
    void setTexture(ParamType type, Texture* texture) override;
    void setMatrix(const char*, const math::float4x4&) override {}
    void setMatrixArray(ParamType, const math::float4x4* const*, int) override {}
    void setVector(const char*, const math::float4&) override {}
    void setVector(ParamType type, const math::float4& value) override;
    void setFloat(const char*, float) override {}
    void setFloat(ParamType type, float value) override;
    Texture* getTexture(const char*) const override { return nullptr; }
    math::float4x4& getMatrix(math::float4x4& out, const char*) const override;
    math::float4& getVector(math::float4& out, const char*) const override;
    float getFloat(const char*) const override { return 0.0f; }
    bool isValid() const override { return true; }
};

} // namespace gr

#endif
