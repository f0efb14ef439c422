// One linked GLSL program with its attribute locations, uniforms and upload caches.
#include <gr/gl/GL_Shader_Platform.h>

#include <gr/gl/GL_State.h>
#include <gr/gl/GL_Texture.h>
#include <gr/throwGraphicsException.h>
#include <lang/Format.h>

#include <cstring>

namespace gr
{

// One current program is shared by all passes. GL_Pass::apply sets it, and endPass or the
// destructor clears it.
GL_Shader_Platform* GL_Shader_Platform::s_current = nullptr;

GL_Shader_Platform::GL_Shader_Platform() : m_vertexShader(0), m_fragmentShader(0), m_program(0)
{
    // Locations stay -1 until link reads them, so an unlinked program feeds no attributes.
    for (int& location : m_attributeLocations)
        location = -1;
}

GL_Shader_Platform::~GL_Shader_Platform()
{
    // Clearing s_current keeps getCurrent from returning a destroyed program. Only nonzero handles
    // are deleted.
    if (s_current == this)
        s_current = nullptr;
    if (m_vertexShader)
        GL_State::deleteShader(m_vertexShader);
    if (m_fragmentShader)
        GL_State::deleteShader(m_fragmentShader);
    if (m_program)
        GL_State::deleteProgram(m_program);
}

unsigned GL_Shader_Platform::compileVertexShader(const lang::Array<char>& source, const lang::String& path)
{
    return compile(true, source, path);
}

unsigned GL_Shader_Platform::compileFragmentShader(const lang::Array<char>& source, const lang::String& path)
{
    return compile(false, source, path);
}

void GL_Shader_Platform::deleteShader(unsigned shader)
{
    GL_State::deleteShader(shader);
}

// On failure, the shader's log is read before the shader is deleted, and the exception names the
// path and carries the log.
unsigned GL_Shader_Platform::compile(bool vertex, const lang::Array<char>& source, const lang::String& path)
{
    // The NUL that ends the text is not sent.
    const int length = source.size() > 0 ? source.size() - 1 : 0;
    bool ok = false;
    const unsigned shader = GL_State::compileShader(vertex, source.data() ? source.data() : "", length, ok);
    if (ok)
        return shader;
    lang::Array<char> log;
    GL_State::infoLog(shader, false, log);
    GL_State::deleteShader(shader);
    throwGraphicsException(lang::Format(vertex ? "Failed to compile vertex shader: {0}\n\n{1}"
                                               : "Failed to compile fragment shader: {0}\n\n{1}",
                                        path, log.data()));
}

void GL_Shader_Platform::link(unsigned vertexShader, unsigned fragmentShader)
{
    // The handles are stored before linking, so the destructor deletes them even when linking
    // throws.
    m_vertexShader = vertexShader;
    m_fragmentShader = fragmentShader;
    bool ok = false;
    const unsigned program = GL_State::linkProgram(vertexShader, fragmentShader, ok);
    if (!ok)
    {
        lang::Array<char> log;
        GL_State::infoLog(program, true, log);
        GL_State::deleteProgram(program);
        throwGraphicsException(lang::Format("Failed to link shader!\n\n{0}", log.data()));
    }
    GL_State::validateProgram(program);
    // m_program is set before the reads below because they query it.
    m_program = program;
    readAttributes();
    readUniforms();
}

void GL_Shader_Platform::readAttributes()
{
    for (int t = 0; t < VertexFormat::DT_SIZE; ++t)
        m_attributeLocations[t] = GL_State::attributeLocation(
            m_program, VertexFormat::getDataTypeName(static_cast<VertexFormat::DataType>(t)));
}

void GL_Shader_Platform::readUniforms()
{
    const int count = GL_State::activeUniformCount(m_program);
    // Sized by the driver's longest name: a fixed buffer would cut long names
    // and leave them unreachable.
    const int maxLength = GL_State::activeUniformMaxLength(m_program);
    // One byte is added to the driver's maximum, and the buffer has at least 2 bytes.
    lang::Array<char> buffer(maxLength > 1 ? maxLength + 1 : 2, 0);
    m_uniforms.resize(0);
    for (int i = 0; i < count; ++i)
    {
        GL_State::activeUniformName(m_program, i, buffer.data(), buffer.size());
        // An array uniform such as "bones[0]" is stored under "bones", the name GL_Shader uploads
        // by, and its location is queried with that trimmed name.
        char* bracket = std::strchr(buffer.data(), '[');
        if (bracket)
            *bracket = 0;
        Uniform uniform;
        uniform.location = GL_State::uniformLocation(m_program, buffer.data());
        const int length = static_cast<int>(std::strlen(buffer.data()));
        uniform.name.resize(length + 1);
        std::memcpy(uniform.name.data(), buffer.data(), static_cast<size_t>(length) + 1);
        m_uniforms.add(uniform);
    }
}

// Linear search by exact name; -1 for unknown names, which every setter here ignores.
int GL_Shader_Platform::getUniformLocation(const char* name) const
{
    for (const Uniform& uniform : m_uniforms)
        if (std::strcmp(uniform.name.data(), name) == 0)
            return uniform.location;
    return -1;
}

void GL_Shader_Platform::setFloat(int location, float value)
{
    if (location == -1)
        return;
    float& cached = m_floatCache[static_cast<uint32_t>(location)];
    // The GL call is skipped when the value last sent to this location is equal to the new one.
    if (cached == value)
        return;
    cached = value;
    GL_State::uniform1f(location, value);
}

void GL_Shader_Platform::setVector(int location, const math::float4& value)
{
    if (location == -1)
        return;
    math::float4& cached = m_vectorCache[static_cast<uint32_t>(location)];
    if (cached == value)
        return;
    cached = value;
    GL_State::uniform4f(location, value.x, value.y, value.z, value.w);
}

void GL_Shader_Platform::setMatrix(int location, const math::float4x4& value)
{
    if (location == -1)
        return;
    math::float4x4& cached = m_matrixCache[static_cast<uint32_t>(location)];
    if (cached == value)
        return;
    cached = value;
    // The matrix is sent transposed, while the cache keeps it as given.
    const math::float4x4 sent = value.transpose();
    GL_State::uniformMatrices(location, 1, sent.data());
}

void GL_Shader_Platform::setTexture(int location, Texture* texture, int unit)
{
    if (location == -1)
        return;
    const GL_Texture* glTexture = dynamic_cast<const GL_Texture*>(texture);
    // The texture is bound on every call, even when the sampler uniform is cached, because the
    // texture on the unit may have changed. A null or non-GL texture binds 0.
    GL_State::bindTexture(unit, glTexture ? glTexture->getTextureName() : 0);
    int& cached = m_samplerCache[static_cast<uint32_t>(location)];
    // The sampler uniform is sent only when this location's unit changes.
    if (cached == unit)
        return;
    cached = unit;
    GL_State::uniform1i(location, unit);
}

} // namespace gr
