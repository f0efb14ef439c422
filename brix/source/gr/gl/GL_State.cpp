// Every OpenGL call of the OpenGL 2.0 device, with the shadow of the state it set.
#include <gr/gl/GL_State.h>

#include <lang/Array.h>
#include <lang/debugPrint.h>

#include <GL/glew.h>

namespace gr
{

// Wraps the OpenGL 2.0 calls of the device and keeps s_cache as a static shadow of the state it
// last set. Callers change state only through these functions so the shadow stays in step with the
// driver. applyRenderStates compares a block with the shadow field by field and issues GL calls
// only where they differ. useProgram and deleteProgram keep the shadowed program name right. Other
// setters pass the shadowed field and the new values to send helpers. Shader and program helpers
// return GL names even on failure, report success through an out flag, and leave the log to
// infoLog.
GL_StateBlock GL_State::s_cache;

namespace
{

// Maps a bool onto glEnable or glDisable so each toggle in reset and applyRenderStates takes one
// line.
void enable(GLenum cap, bool on)
{
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

} // namespace

const GL_StateBlock& GL_State::cache()
{
    return s_cache;
}

// Rebuilds the shadow from defaults and then writes cull, depth, blend and program to GL so driver
// and shadow agree. The other shadowed fields are reset only in the shadow.
void GL_State::reset()
{
    s_cache = GL_StateBlock();
    const GL_StateBlock& c = s_cache;
    enable(GL_CULL_FACE, c.cullEnable);
    glCullFace(c.cullFace);
    enable(GL_DEPTH_TEST, c.depthTest);
    glDepthMask(c.depthWrite ? GL_TRUE : GL_FALSE);
    glDepthFunc(c.depthFunc);
    enable(GL_BLEND, c.blendEnable);
    glBlendEquation(c.blendEquation);
    glBlendFunc(c.blendSrc, c.blendDst);
    glUseProgram(c.program);
}

void GL_State::setViewport(int x, int y, int width, int height)
{
    sendViewport(s_cache.viewport, x, y, width, height);
}

void GL_State::setScissor(int x, int y, int width, int height)
{
    // The scissor test is switched on each time, without shadowing, and nothing in this code
    // switches it off again.
    glEnable(GL_SCISSOR_TEST);
    sendScissor(s_cache.scissor, x, y, width, height);
}

void GL_State::setClearColour(float red, float green, float blue, float alpha)
{
    sendClearColour(s_cache.clearColour, red, green, blue, alpha);
}

void GL_State::setLineWidth(float width)
{
    sendLineWidth(s_cache.lineWidth, width);
}

void GL_State::setActiveTextureUnit(int unit)
{
    sendActiveTexture(s_cache.activeTextureUnit, unit);
}

int GL_State::activeTextureUnit()
{
    // The shadow keeps the GL enum, so subtracting GL_TEXTURE0 gives the index; for example,
    // GL_TEXTURE0 + 3 gives 3.
    return static_cast<int>(s_cache.activeTextureUnit - GL_TEXTURE0);
}

void GL_State::bindTexture(int unit, unsigned texture)
{
    // glBindTexture acts on the active unit, so the unit is made active before binding.
    setActiveTextureUnit(unit);
    // An index outside the shadow array passes nullptr, so no shadow slot is updated for it.
    sendBindTexture(unit >= 0 && unit < GL_StateBlock::TEXTURE_UNITS ? &s_cache.boundTexture[unit] : nullptr, texture);
}

unsigned GL_State::boundTexture(int unit)
{
    // A unit outside the shadow array reads as 0, the same as an empty unit.
    return unit >= 0 && unit < GL_StateBlock::TEXTURE_UNITS ? s_cache.boundTexture[unit] : 0;
}

void GL_State::useProgram(unsigned program)
{
    if (s_cache.program == program)
        return;
    s_cache.program = program;
    glUseProgram(program);
}

void GL_State::setDepthWrite(bool on)
{
    sendDepthMask(s_cache.depthWrite, on);
}

void GL_State::applyRenderStates(const GL_StateBlock& b)
{
    GL_StateBlock& c = s_cache;
    if (c.cullEnable != b.cullEnable)
    {
        c.cullEnable = b.cullEnable;
        enable(GL_CULL_FACE, b.cullEnable);
    }
    if (c.cullFace != b.cullFace)
    {
        c.cullFace = b.cullFace;
        glCullFace(b.cullFace);
    }
    if (c.depthTest != b.depthTest)
    {
        c.depthTest = b.depthTest;
        enable(GL_DEPTH_TEST, b.depthTest);
    }
    // Depth writes go through setDepthWrite, the same path direct callers use, so both update one
    // shadow field.
    setDepthWrite(b.depthWrite);
    if (c.depthFunc != b.depthFunc)
    {
        c.depthFunc = b.depthFunc;
        glDepthFunc(b.depthFunc);
    }
    if (c.blendEnable != b.blendEnable)
    {
        c.blendEnable = b.blendEnable;
        enable(GL_BLEND, b.blendEnable);
    }
    if (c.blendEquation != b.blendEquation)
    {
        c.blendEquation = b.blendEquation;
        glBlendEquation(b.blendEquation);
    }
    // One glBlendFunc sets both factors, so a change in either one resends the pair.
    if (c.blendSrc != b.blendSrc || c.blendDst != b.blendDst)
    {
        c.blendSrc = b.blendSrc;
        c.blendDst = b.blendDst;
        glBlendFunc(b.blendSrc, b.blendDst);
    }
    // useProgram skips the call when the program is already current.
    useProgram(b.program);
}

void GL_State::frontFace(unsigned mode)
{
    glFrontFace(mode);
}

unsigned GL_State::compileShader(bool vertex, const char* source, int length, bool& ok)
{
    // The shader name is returned even when compilation fails. The caller reads infoLog and must
    // still call deleteShader.
    const GLuint shader = glCreateShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const GLint lengths[1] = {length};
    glShaderSource(shader, 1, &source, lengths);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    ok = status != GL_FALSE;
    return shader;
}

void GL_State::infoLog(unsigned object, bool program, lang::Array<char>& log)
{
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // An empty log still needs room for its NUL.
    log.resize(0);
    // The reported length counts the NUL. A length of 0 or 1 still gives a one-byte buffer. The
    // earlier resize(0) makes every byte take the 0 fill.
    log.resize(length > 1 ? length : 1, 0);
    if (program)
        glGetProgramInfoLog(object, log.size(), nullptr, log.data());
    else
        glGetShaderInfoLog(object, log.size(), nullptr, log.data());
    // Forces termination whatever the driver wrote.
    log[log.size() - 1] = 0;
}

void GL_State::deleteShader(unsigned shader)
{
    glDeleteShader(shader);
}

unsigned GL_State::linkProgram(unsigned vertexShader, unsigned fragmentShader, bool& ok)
{
    const GLuint program = glCreateProgram();
    // Both shaders stay owned by the caller. The program name is returned even when linking fails.
    glAttachShader(program, fragmentShader);
    glAttachShader(program, vertexShader);
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    ok = status != GL_FALSE;
    return program;
}

void GL_State::validateProgram(unsigned program)
{
    glValidateProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_VALIDATE_STATUS, &status);
}

void GL_State::deleteProgram(unsigned program)
{
    if (s_cache.program == program)
    {
        // A deleted name may be reused by the next program.
        s_cache.program = 0;
        glUseProgram(0);
    }
    glDeleteProgram(program);
}

int GL_State::attributeLocation(unsigned program, const char* name)
{
    return glGetAttribLocation(program, name);
}

int GL_State::activeUniformCount(unsigned program)
{
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    return count;
}

int GL_State::activeUniformMaxLength(unsigned program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &length);
    return length;
}

void GL_State::activeUniformName(unsigned program, int index, char* buffer, int size)
{
    GLint arraySize = 0;
    GLenum type = 0;
    // Pre-terminating gives an empty string if the query writes nothing. Size must be at least 1
    // because of the final write.
    buffer[0] = 0;
    glGetActiveUniform(program, static_cast<GLuint>(index), size, nullptr, &arraySize, &type, buffer);
    buffer[size - 1] = 0;
}

int GL_State::uniformLocation(unsigned program, const char* name)
{
    return glGetUniformLocation(program, name);
}

void GL_State::uniform1f(int location, float value)
{
    glUniform1f(location, value);
}

void GL_State::uniform1i(int location, int value)
{
    glUniform1i(location, value);
}

void GL_State::uniform4f(int location, float x, float y, float z, float w)
{
    glUniform4f(location, x, y, z, w);
}

void GL_State::uniformMatrices(int location, int count, const float* matrices)
{
    // Uploads count 4x4 float matrices, 16 floats each, without transposition.
    glUniformMatrix4fv(location, count, GL_FALSE, matrices);
}

void GL_State::unbindBuffers()
{
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // With no buffer bound, the pointers later given to enableAttribute are read as client memory
    // addresses.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void GL_State::enableAttribute(int location, int components, unsigned type, bool normalized, int stride,
                               const void* pointer)
{
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    // The pointer is an offset into the bound array buffer, or a client address when none is
    // bound.
    glVertexAttribPointer(static_cast<GLuint>(location), components, type, normalized ? GL_TRUE : GL_FALSE, stride,
                          pointer);
}

void GL_State::disableAttribute(int location)
{
    glDisableVertexAttribArray(static_cast<GLuint>(location));
}

void GL_State::drawArrays(unsigned mode, int first, int count)
{
    glDrawArrays(mode, first, count);
}

void GL_State::drawElements(unsigned mode, int count, const uint16_t* indices)
{
    // Indices are always 16-bit.
    glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
}

} // namespace gr
