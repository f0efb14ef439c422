// The by-type setters and empty getters of the OpenGL 1.x device's effects.
#include <gr/gl1/GL1_Shader.h>

namespace gr
{

// Each by-type setter looks up the parameter's name with getParamName and calls the by-name
// overload, so a subclass that overrides the by-name setter handles both paths.
void GL1_Shader::setTexture(ParamType type, Texture* texture)
{
    setTexture(getParamName(type), texture);
}

void GL1_Shader::setVector(ParamType type, const math::float4& value)
{
    setVector(getParamName(type), value);
}

void GL1_Shader::setFloat(ParamType type, float value)
{
    setFloat(getParamName(type), value);
}

math::float4x4& GL1_Shader::getMatrix(math::float4x4& out, const char*) const
{
    // The name is ignored: all 16 entries are zeroed, so callers get a zero matrix, not the
    // identity.
    out = math::float4x4();
    for (int i = 0; i < 16; ++i)
        out.data()[i] = 0.0f;
    return out;
}

math::float4& GL1_Shader::getVector(math::float4& out, const char*) const
{
    // Likewise, any name gives a zero vector.
    out = math::float4(0.0f, 0.0f, 0.0f, 0.0f);
    return out;
}

} // namespace gr
