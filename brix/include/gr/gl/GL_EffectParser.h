// Effect files of the OpenGL 2.0 device: "#include" expansion, tokens with
// line numbers, a few preprocessor directives with define scopes, techniques
// and passes with their render-state keys and GLSL sources, and the effect's
// "priority" and "sort" properties. Files and program building go through an
// environment, so that effects can be parsed without a display.
#ifndef GR_GL_EFFECTPARSER_H
#define GR_GL_EFFECTPARSER_H

#include <lang/Array.h>
#include <lang/String.h>

namespace gr
{

class GL_Shader;
class GL_Shader_Platform;

class GL_EffectParser
{
public:
    // What the parser reads and builds through.
    class Environment
    {
    public:
        virtual ~Environment();
        // The whole file followed by one NUL; throws io::IOException.
        virtual lang::Array<char> readFile(const lang::String& fileName) = 0;
        virtual unsigned compileVertexShader(const lang::Array<char>& source, const lang::String& path) = 0;
        virtual unsigned compileFragmentShader(const lang::Array<char>& source, const lang::String& path) = 0;
        virtual void deleteShader(unsigned shader) = 0;
        // Links the shaders into the program, which owns them from then on.
        virtual void link(GL_Shader_Platform& program, unsigned vertexShader, unsigned fragmentShader) = 0;
    };

    // Files through io::FileInputStream, programs through OpenGL.
    static Environment& defaultEnvironment();

    struct Token
    {
        lang::String text;
        int line;
    };

    explicit GL_EffectParser(Environment& environment = defaultEnvironment()) : m_environment(environment) {}

    // Reads the file into the effect and names it. Failures of parsing,
    // compiling and linking reset the effect and become "Error in effect:
    // {0}\n\n{1}"; failures reading the file or its includes pass unchanged.
    void load(GL_Shader& effect, const lang::String& fileName, const lang::String& name);

    // The file's text (no NUL at the end) with the prelude lines in front
    // (after the file's own first "#version" line) and its includes expanded.
    lang::Array<char> readSource(const lang::String& fileName, const lang::Array<lang::String>& prelude);
    // Replaces every "#include "name"" line, names taken relative to the
    // folder of fileName; a name included a second time is refused as a cycle.
    void expandIncludes(lang::Array<char>& text, const lang::String& fileName);
    // The first "#include" from start: its offset (-1 when none), the end of
    // its line and the quoted name; false when the quotes are missing.
    static bool findInclude(const lang::Array<char>& text, int from, int& start, int& lineEnd, lang::String& name);
    static void tokenize(const lang::Array<char>& text, lang::Array<Token>& tokens);
    void parse(const lang::Array<Token>& tokens, GL_Shader& effect, const lang::String& fileName);

private:
    Environment& m_environment;

    void expandInto(lang::Array<char>& text, const lang::String& holder, const lang::String& topFile,
                    const lang::String& folder, lang::Array<lang::String>& seen);
};

} // namespace gr

#endif
