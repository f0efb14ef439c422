// Every OpenGL call of the OpenGL 2.0 device, in one place: state changes go
// through the process-wide shadow of the GL state (gr::GL_StateBlock) and are
// sent only when they change; the other calls are thin (those both devices
// make come from gr::GL_Calls) so that error checks and call counting have
// one home. The shadow assumes one context at a time.
#ifndef GR_GL_STATE_H
#define GR_GL_STATE_H

#include <gr/gl/GL_StateBlock.h>
#include <gr/glcommon/GL_Calls.h>
#include <lang/Array.h>

#include <cstdint>

namespace gr
{

class GL_State : public GL_Calls
{
public:
    // The shadow.
    static const GL_StateBlock& cache();
    // Resets the shadow to its defaults and sends its first ten fields
    // unconditionally (a new context, or a test starting from a known state).
    static void reset();

    // Shadowed changes.
    static void setViewport(int x, int y, int width, int height);
    // Always enables the scissor test; negative sides are sent as 0 but
    // compared unchanged.
    static void setScissor(int x, int y, int width, int height);
    static void setClearColour(float red, float green, float blue, float alpha);
    static void setLineWidth(float width);
    static void setActiveTextureUnit(int unit);
    // Makes unit active and binds the texture there. Units from
    // TEXTURE_UNITS on are not shadowed and always bind.
    static void bindTexture(int unit, unsigned texture);
    // The texture shadowed on a unit, 0 for units outside the shadow.
    static unsigned boundTexture(int unit);
    // The active unit's number.
    static int activeTextureUnit();
    static void useProgram(unsigned program);
    static void setDepthWrite(bool on);
    // The first ten fields of a block: culling, depth, blending and program,
    // each sent only when it differs.
    static void applyRenderStates(const GL_StateBlock& block);

    static void frontFace(unsigned mode);

    // Shaders and programs.
    static unsigned compileShader(bool vertex, const char* source, int length, bool& ok);
    // The info log of a shader or a program, NUL-ended, in a buffer of its
    // length (at least one byte).
    static void infoLog(unsigned object, bool program, lang::Array<char>& log);
    static void deleteShader(unsigned shader);
    static unsigned linkProgram(unsigned vertexShader, unsigned fragmentShader, bool& ok);
    static void validateProgram(unsigned program);
    static void deleteProgram(unsigned program);
    static int attributeLocation(unsigned program, const char* name);
    static int activeUniformCount(unsigned program);
    static int activeUniformMaxLength(unsigned program);
    static void activeUniformName(unsigned program, int index, char* buffer, int size);
    static int uniformLocation(unsigned program, const char* name);
    static void uniform1f(int location, float value);
    static void uniform1i(int location, int value);
    static void uniform4f(int location, float x, float y, float z, float w);
    static void uniformMatrices(int location, int count, const float* matrices);

    // Drawing from client memory.
    static void unbindBuffers();
    static void enableAttribute(int location, int components, unsigned type, bool normalized, int stride,
                                const void* pointer);
    static void disableAttribute(int location);
    static void drawArrays(unsigned mode, int first, int count);
    static void drawElements(unsigned mode, int count, const uint16_t* indices);

private:
    static GL_StateBlock s_cache;
};

} // namespace gr

#endif
