// One linked GLSL program of an effect pass: compiling, linking, the vertex
// attributes named after the vertex data types ("DT_POSITION" ...), the
// active uniforms and the uploads, which send a value only when it differs
// from the last one sent to that location.
#ifndef GR_GL_SHADER_PLATFORM_H
#define GR_GL_SHADER_PLATFORM_H

#include <gr/VertexFormat.h>
#include <lang/Array.h>
#include <lang/Hashtable.h>
#include <lang/Object.h>
#include <lang/String.h>
#include <math/float4.h>
#include <math/float4x4.h>

#include <cstdint>

namespace gr
{

class Texture;

class GL_Shader_Platform : public lang::Object
{
public:
    GL_Shader_Platform();
    ~GL_Shader_Platform() override;

    GL_Shader_Platform(const GL_Shader_Platform&) = delete;
    GL_Shader_Platform& operator=(const GL_Shader_Platform&) = delete;

    // source holds the text followed by one NUL; path names the file in the
    // message of the gr::GraphicsException a failed compile throws. The
    // failed shader is deleted.
    static unsigned compileVertexShader(const lang::Array<char>& source, const lang::String& path);
    static unsigned compileFragmentShader(const lang::Array<char>& source, const lang::String& path);
    static void deleteShader(unsigned shader);
    // Links the two shaders into this object's program; throws
    // gr::GraphicsException "Failed to link shader!..." (the program deleted).
    // The shaders belong to the object from then on.
    void link(unsigned vertexShader, unsigned fragmentShader);

    unsigned getProgram() const { return m_program; }
    // -1 when the program has no active attribute of that type.
    int getAttributeLocation(VertexFormat::DataType type) const { return m_attributeLocations[type]; }
    // An array uniform is known by its bare name ("bones" for "bones[0]").
    int getUniformLocation(const char* name) const;

    // Uploads to the program in use; location -1 does nothing.
    void setFloat(int location, float value);
    void setVector(int location, const math::float4& value);
    // Sends the transpose.
    void setMatrix(int location, const math::float4x4& value);
    // Binds the texture (0 for null) to the unit, leaves the unit active and
    // points the sampler at it.
    void setTexture(int location, Texture* texture, int unit);

    // The program of the pass begun last, null outside a pass.
    static GL_Shader_Platform* getCurrent() { return s_current; }
    static void setCurrent(GL_Shader_Platform* program) { s_current = program; }

private:
    struct Uniform
    {
        int location;
        lang::Array<char> name;
    };

    int m_attributeLocations[VertexFormat::DT_SIZE];
    unsigned m_vertexShader;
    unsigned m_fragmentShader;
    unsigned m_program;
    lang::Array<Uniform> m_uniforms;
    lang::Hashtable<uint32_t, float> m_floatCache;
    lang::Hashtable<uint32_t, math::float4> m_vectorCache;
    lang::Hashtable<uint32_t, math::float4x4> m_matrixCache;
    lang::Hashtable<uint32_t, int> m_samplerCache;

    static GL_Shader_Platform* s_current;

    static unsigned compile(bool vertex, const lang::Array<char>& source, const lang::String& path);
    void readAttributes();
    void readUniforms();
};

} // namespace gr

#endif
