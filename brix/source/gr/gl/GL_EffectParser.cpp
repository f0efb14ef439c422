// Effect files of the OpenGL 2.0 device: includes, tokens, directives,
// techniques, passes and their render states.
#include <gr/gl/GL_EffectParser.h>

#include <gr/GraphicsException.h>
#include <gr/gl/GL_Pass.h>
#include <gr/gl/GL_Shader.h>
#include <gr/gl/GL_Shader_Platform.h>
#include <gr/gl/GL_Technique.h>
#include <gr/throwGraphicsException.h>
#include <io/FileInputStream.h>
#include <io/PathName.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/UTFConverter.h>

#include <GL/glew.h>

#include <cstring>

namespace gr
{

namespace
{

const char INCLUDE[] = "#include";
// The number of characters in INCLUDE.
const int INCLUDE_LENGTH = 8;

// Reads effect and shader files from disk and forwards compiling, deleting and linking to
// GL_Shader_Platform.
class FileEnvironment : public GL_EffectParser::Environment
{
public:
    lang::Array<char> readFile(const lang::String& fileName) override
    {
        io::FileInputStream in(fileName);
        lang::Array<char> text;
        char buffer[4096];
        for (;;)
        {
            // Reads in 4096-byte pieces until read returns zero or a negative count.
            const int n = in.read(buffer, static_cast<int>(sizeof(buffer)));
            if (n <= 0)
                break;
            const int used = text.size();
            text.resize(used + n);
            std::memcpy(text.data() + used, buffer, static_cast<size_t>(n));
        }
        // The zero terminator is part of the returned size. readSource and expandInto drop it
        // before using the text.
        text.add(0);
        return text;
    }
    unsigned compileVertexShader(const lang::Array<char>& source, const lang::String& path) override
    {
        return GL_Shader_Platform::compileVertexShader(source, path);
    }
    unsigned compileFragmentShader(const lang::Array<char>& source, const lang::String& path) override
    {
        return GL_Shader_Platform::compileFragmentShader(source, path);
    }
    void deleteShader(unsigned shader) override { GL_Shader_Platform::deleteShader(shader); }
    void link(GL_Shader_Platform& program, unsigned vertexShader, unsigned fragmentShader) override
    {
        program.link(vertexShader, fragmentShader);
    }
};

// Tokens and include names are single-byte text.
const lang::UTFConverter& singleByte()
{
    // Built once, on first use, and shared by every caller.
    static const lang::UTFConverter converter(lang::UTFConverter::KIND_SINGLE_BYTE);
    return converter;
}

bool isSeparator(char c)
{
    // NUL counts as a separator, so a terminator in the text never becomes part of a token.
    return c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

bool isPunctuation(char c)
{
    return c == '#' || c == ';' || c == '=' || c == '{' || c == '}';
}

// Not one of the one-character tokens.
bool isName(const lang::String& token)
{
    // Any multi-character token passes, whatever its characters.
    return !(token.length() == 1 && isPunctuation(token[0]));
}

bool is(const lang::String& token, const char* text)
{
    // Exact, case-sensitive comparison.
    return std::strcmp(token.c_str(), text) == 0;
}

void append(lang::Array<char>& text, const char* bytes, int count)
{
    if (count <= 0)
        return;
    const int used = text.size();
    text.resize(used + count);
    std::memcpy(text.data() + used, bytes, static_cast<size_t>(count));
}

// The folder part of a path with its separator, "" for a bare name.
lang::String folderOf(const lang::String& path)
{
    const io::PathName name(path);
    return lang::String(name.drive()) + name.directory();
}

lang::String fileNameOf(const lang::String& path)
{
    return io::PathName(path).getFileName();
}

// A GL enum value by its name, or -1.
struct Named
{
    const char* name;
    unsigned value;
};

const Named CULL_FACES[] = {{"FRONT", GL_FRONT}, {"BACK", GL_BACK}, {"FRONT_AND_BACK", GL_FRONT_AND_BACK}};
const Named DEPTH_FUNCS[] = {{"NEVER", GL_NEVER},   {"ALWAYS", GL_ALWAYS},    {"LESS", GL_LESS},
                             {"LEQUAL", GL_LEQUAL}, {"EQUAL", GL_EQUAL},      {"GREATER", GL_GREATER},
                             {"GEQUAL", GL_GEQUAL}, {"NOTEQUAL", GL_NOTEQUAL}};
// The reverse subtraction is spelt as OpenGL spells it.
const Named BLEND_EQUATIONS[] = {{"FUNC_ADD", GL_FUNC_ADD},
                                 {"FUNC_SUBTRACT", GL_FUNC_SUBTRACT},
                                 {"FUNC_REVERSE_SUBTRACT", GL_FUNC_REVERSE_SUBTRACT}};
// Sources accept SRC_ALPHA_SATURATE and DST_COLOR but not SRC_COLOR. Destinations accept SRC_COLOR
// but neither DST_COLOR nor SRC_ALPHA_SATURATE.
const Named BLEND_SOURCES[] = {{"ZERO", GL_ZERO},
                               {"ONE", GL_ONE},
                               {"DST_COLOR", GL_DST_COLOR},
                               {"ONE_MINUS_DST_COLOR", GL_ONE_MINUS_DST_COLOR},
                               {"SRC_ALPHA_SATURATE", GL_SRC_ALPHA_SATURATE},
                               {"SRC_ALPHA", GL_SRC_ALPHA},
                               {"ONE_MINUS_SRC_ALPHA", GL_ONE_MINUS_SRC_ALPHA},
                               {"DST_ALPHA", GL_DST_ALPHA},
                               {"ONE_MINUS_DST_ALPHA", GL_ONE_MINUS_DST_ALPHA}};
const Named BLEND_DESTINATIONS[] = {{"ZERO", GL_ZERO},           {"ONE", GL_ONE},
                                    {"SRC_COLOR", GL_SRC_COLOR}, {"ONE_MINUS_SRC_COLOR", GL_ONE_MINUS_SRC_COLOR},
                                    {"SRC_ALPHA", GL_SRC_ALPHA}, {"ONE_MINUS_SRC_ALPHA", GL_ONE_MINUS_SRC_ALPHA},
                                    {"DST_ALPHA", GL_DST_ALPHA}, {"ONE_MINUS_DST_ALPHA", GL_ONE_MINUS_DST_ALPHA}};

template <int N>
uint16_t lookUp(const Named (&table)[N], const lang::String& value)
{
    for (const Named& named : table)
        if (is(value, named.name))
            return static_cast<uint16_t>(named.value);
    throwGraphicsException(lang::Format("Unsupported value \"{0}\"", value));
}

// Only the upper-case words TRUE and FALSE are accepted. Anything else throws.
bool boolean(const lang::String& value)
{
    if (is(value, "TRUE"))
        return true;
    if (is(value, "FALSE"))
        return false;
    throwGraphicsException(lang::Format("Unsupported value \"{0}\"", value));
}

void setRenderState(GL_StateBlock& block, const lang::String& key, const lang::String& value)
{
    if (is(key, "EnableCulling"))
        block.cullEnable = boolean(value);
    else if (is(key, "CullFace"))
        block.cullFace = lookUp(CULL_FACES, value);
    else if (is(key, "EnableDepthTest"))
        block.depthTest = boolean(value);
    else if (is(key, "EnableDepthMask"))
        block.depthWrite = boolean(value);
    else if (is(key, "DepthFunc"))
        block.depthFunc = lookUp(DEPTH_FUNCS, value);
    else if (is(key, "EnableBlending"))
        block.blendEnable = boolean(value);
    else if (is(key, "BlendEquation"))
        block.blendEquation = lookUp(BLEND_EQUATIONS, value);
    else if (is(key, "BlendFuncSrc"))
        block.blendSrc = lookUp(BLEND_SOURCES, value);
    else if (is(key, "BlendFuncDst"))
        block.blendDst = lookUp(BLEND_DESTINATIONS, value);
    else
        throwGraphicsException(lang::Format("Unsupported key \"{0}\"", key));
}

// The state of one parse: where it is, the define scopes, and the pass
// being built with its shaders (deleted when the parse fails).
class Parse
{
public:
    Parse(GL_EffectParser& parser, GL_EffectParser::Environment& environment,
          const lang::Array<GL_EffectParser::Token>& tokens, GL_Shader& effect, const lang::String& fileName) :
        m_parser(parser),
        m_environment(environment), m_tokens(tokens), m_effect(effect), m_fileName(fileName),
        m_folder(folderOf(fileName)), m_state(TOP), m_vertexShader(0), m_fragmentShader(0)
    {
        // The first scope holds the top-level directives. A technique and a pass each push another
        // scope while they are open.
        m_scopes.add(lang::Array<lang::String>());
    }

    ~Parse()
    {
        // After a pass closes successfully these handles are already zero. Only shaders of a pass
        // that is still open are deleted here.
        if (m_vertexShader)
            m_environment.deleteShader(m_vertexShader);
        if (m_fragmentShader)
            m_environment.deleteShader(m_fragmentShader);
    }

    void run()
    {
        // A "#" token starts a directive in any state. Otherwise the state decides how the token
        // is read: TOP to TECHNIQUE to PASS and back on each "}".
        int i = 0;
        while (i < m_tokens.size())
        {
            if (is(m_tokens[i].text, "#"))
                i = directive(i);
            else if (m_state == TOP)
                i = topLevel(i);
            else if (m_state == TECHNIQUE)
                i = technique(i);
            else
                i = pass(i);
        }
        if (m_state != TOP)
            throwGraphicsException(lang::Format("Unexpected EOF while parsing file"));
    }

private:
    enum State
    {
        TOP,
        TECHNIQUE,
        PASS
    };

    GL_EffectParser& m_parser;
    GL_EffectParser::Environment& m_environment;
    const lang::Array<GL_EffectParser::Token>& m_tokens;
    GL_Shader& m_effect;
    lang::String m_fileName;
    lang::String m_folder;
    State m_state;
    // One list per open level. Each entry is a directive's text, "#word value".
    lang::Array<lang::Array<lang::String>> m_scopes;
    lang::Ptr<GL_Technique> m_technique;
    lang::Ptr<GL_Pass> m_pass;
    // Zero means no shader has been compiled yet for the current pass.
    unsigned m_vertexShader;
    unsigned m_fragmentShader;

    bool has(int i) const { return i < m_tokens.size(); }
    const lang::String& text(int i) const { return m_tokens[i].text; }
    int line(int i) const { return m_tokens[i].line; }

    // The message's {0} receives the token's line and {1} the argument.
    [[noreturn]] void fail(int i, const char* message) const { throwGraphicsException(lang::Format(message, line(i))); }
    [[noreturn]] void fail(int i, const char* message, const lang::String& argument) const
    {
        throwGraphicsException(lang::Format(message, line(i), argument));
    }

    bool isDefined(const lang::String& name) const
    {
        for (const lang::Array<lang::String>& scope : m_scopes)
            for (const lang::String& entry : scope)
                if (is(entry.length() > 8 ? entry.substring(8) : lang::String(), name.c_str()))
                    return true;
        return false;
    }

    // From i, the index after the first token "else" or "endif" (or only
    // "endif") at depth 0 or less, nested "ifdef" counting one deeper; the
    // end of the tokens when there is none.
    int skip(int i, bool stopAtElse) const
    {
        int depth = 0;
        for (; has(i); ++i)
        {
            const lang::String& t = text(i);
            // The "#" of a directive is a token of its own, so matching on the word alone is
            // enough.
            if (depth <= 0 && (is(t, "endif") || (stopAtElse && is(t, "else"))))
                return i + 1;
            if (is(t, "ifdef"))
                ++depth;
            else if (is(t, "endif"))
                --depth;
        }
        return i;
    }

    int directive(int i)
    {
        static const char* const EOF_MESSAGE = "Line {0}: Unexpected EOF while parsing pre-prosessor directive";
        if (!has(i + 1))
            fail(i, EOF_MESSAGE);
        const lang::String& word = text(i + 1);
        // Exactly one token after the word is taken. Anything further on that line is read as
        // ordinary tokens.
        if (is(word, "define") || is(word, "pragma") || is(word, "version"))
        {
            if (!has(i + 2))
                fail(i, EOF_MESSAGE);
            lang::String entry = "#";
            entry += word;
            entry += " ";
            entry += text(i + 2);
            // Recorded in the innermost scope, so the entry disappears when that technique or pass
            // closes.
            m_scopes[m_scopes.size() - 1].add(entry);
            // This define also gives the effect a zero TEX0_OFFSET vector.
            if (is(text(i + 2), "ENABLE_MOVEUV"))
                m_effect.setVector("TEX0_OFFSET", math::float4(0, 0, 0, 0));
            return i + 3;
        }
        if (is(word, "ifdef"))
        {
            if (!has(i + 2))
                fail(i, EOF_MESSAGE);
            // A defined name continues after it. Otherwise parsing resumes after the matching else
            // or endif.
            return isDefined(text(i + 2)) ? i + 3 : skip(i + 3, true);
        }
        // An else reached inside a taken branch skips to its endif.
        if (is(word, "else"))
            return skip(i + 2, false);
        if (is(word, "endif"))
            return i + 2;
        fail(i, "Line {0}: Unsupported pre-prosessor directive {1}", word);
    }

    // Name = value ; with its four checks; returns whether all four tokens exist.
    void property(int i, const char* eofMessage) const
    {
        if (!has(i + 3))
            fail(i, eofMessage);
        if (!isName(text(i)))
            fail(i, "Line {0}: Malformed name '{1}' for property!", text(i));
        if (!is(text(i + 1), "="))
            fail(i, "Line {0}: Malformed property! Expecting '=' instead of {1}", text(i + 1));
        if (!isName(text(i + 2)))
            fail(i, "Line {0}: Malformed value '{1}' for property!", text(i + 2));
        if (!is(text(i + 3), ";"))
            fail(i, "Line {0}: Malformed property! Expecting ';' instead of {1}", text(i + 3));
    }

    // keyword NAME { with its checks.
    void opening(int i, const char* eofMessage, const char* nameMessage) const
    {
        if (!has(i + 2))
            fail(i, eofMessage);
        if (!isName(text(i + 1)))
            fail(i, nameMessage, text(i + 1));
        if (!is(text(i + 2), "{"))
            throwGraphicsException(lang::Format("Line {0}: Expected '{1}' instead of: {2}", line(i), "{", text(i + 2)));
    }

    int topLevel(int i)
    {
        // A "}" at the top level has nothing to close.
        if (is(text(i), "}"))
            fail(i, "Line {0}: Unexpected '{1}' encountered", text(i));
        if (is(text(i), "technique"))
        {
            opening(i, "Line {0}: Unexpected EOF while parsing 'technique'",
                    "Line {0}: Malformed or missing name '{1}' for 'technique'");
            m_technique = new GL_Technique(text(i + 1));
            m_effect.addTechnique(m_technique);
            m_scopes.add(lang::Array<lang::String>());
            m_state = TECHNIQUE;
            return i + 3;
        }
        // Any other top-level token must start key = value ; which is stored on the effect.
        property(i, "Line {0}: Unexpected EOF while parsing property");
        m_effect.setProperty(text(i), text(i + 2));
        return i + 4;
    }

    int technique(int i)
    {
        if (is(text(i), "}"))
        {
            m_scopes.resize(m_scopes.size() - 1);
            m_state = TOP;
            return i + 1;
        }
        if (is(text(i), "pass"))
        {
            opening(i, "Line {0}: Unexpected EOF while parsing 'pass'",
                    "Line {0}: Malformed or missing name '{1}' for 'pass'");
            m_pass = new GL_Pass(text(i + 1));
            m_technique->addPass(m_pass);
            m_scopes.add(lang::Array<lang::String>());
            m_state = PASS;
            return i + 3;
        }
        fail(i, "Line {0}: Unexpected token '{1}', expecting 'pass'", text(i));
    }

    int pass(int i)
    {
        if (is(text(i), "}"))
        {
            if (!m_vertexShader)
                fail(i, "Line {0}: Pass missing vertex shader!");
            if (!m_fragmentShader)
                fail(i, "Line {0}: Pass missing pixel shader!");
            const unsigned vertexShader = m_vertexShader;
            const unsigned fragmentShader = m_fragmentShader;
            // Cleared before link, so the destructor no longer deletes these handles whatever link
            // does.
            m_vertexShader = 0;
            m_fragmentShader = 0;
            m_environment.link(m_pass->program(), vertexShader, fragmentShader);
            // The state block carries the linked program id for the pass.
            m_pass->stateBlock().program = m_pass->program().getProgram();
            m_scopes.resize(m_scopes.size() - 1);
            m_state = TECHNIQUE;
            return i + 1;
        }
        property(i, "Line {0}: Unexpected EOF while parsing pass property");
        const lang::String& key = text(i);
        const lang::String& value = text(i + 2);
        const bool vertex = is(key, "VertexShader");
        if (vertex || is(key, "PixelShader"))
        {
            lang::Array<lang::String> prelude;
            // The directives of every open scope, the outer ones first, are placed ahead of the
            // shader source.
            for (const lang::Array<lang::String>& scope : m_scopes)
                for (const lang::String& entry : scope)
                    prelude.add(entry);
            // Shader paths are resolved against the folder of the effect file.
            const lang::String path = io::PathName(m_folder, value).toString();
            lang::Array<char> source = m_parser.readSource(path, prelude);
            // readSource returns text without a terminator, and the compile calls receive it
            // terminated.
            source.add(0);
            unsigned& slot = vertex ? m_vertexShader : m_fragmentShader;
            const unsigned shader = vertex ? m_environment.compileVertexShader(source, path)
                                           : m_environment.compileFragmentShader(source, path);
            // A second VertexShader or PixelShader in the same pass replaces the first, which is
            // deleted.
            if (slot)
                m_environment.deleteShader(slot);
            slot = shader;
        }
        else
        {
            setRenderState(m_pass->stateBlock(), key, value);
        }
        return i + 4;
    }
};

} // namespace

GL_EffectParser::Environment::~Environment()
{
}

GL_EffectParser::Environment& GL_EffectParser::defaultEnvironment()
{
    // One disk environment shared by every parser that uses the default.
    static FileEnvironment environment;
    return environment;
}

void GL_EffectParser::load(GL_Shader& effect, const lang::String& fileName, const lang::String& name)
{
    // Errors from reading or tokenizing pass up unchanged. Only parse errors are wrapped with the
    // file name.
    const lang::Array<char> text = readSource(fileName, lang::Array<lang::String>());
    lang::Array<Token> tokens;
    tokenize(text, tokens);
    try
    {
        parse(tokens, effect, fileName);
    }
    catch (const lang::Exception& e)
    {
        // A failed parse leaves the effect reset, and its name and file name are set only on
        // success.
        effect.reset();
        throwGraphicsException(lang::Format("Error in effect: {0}\n\n{1}", fileName, e.getMessage().toString()));
    }
    effect.setName(name);
    effect.setFileName(fileName);
}

lang::Array<char> GL_EffectParser::readSource(const lang::String& fileName, const lang::Array<lang::String>& prelude)
{
    lang::Array<char> file = m_environment.readFile(fileName);
    // The environment's trailing terminator is not counted.
    const int length = file.size() > 0 ? file.size() - 1 : 0;
    // Compilers want "#version" first: the file's own line stays in front.
    int versionEnd = 0;
    // The version line is lifted out only when a prelude is to be inserted.
    if (prelude.size() > 0 && length >= 8 && std::memcmp(file.data(), "#version", 8) == 0)
    {
        while (versionEnd < length && file[versionEnd] != '\n' && file[versionEnd] != '\r')
            ++versionEnd;
        if (versionEnd < length)
            ++versionEnd;
    }
    lang::Array<char> text;
    append(text, file.data(), versionEnd);
    // A version line at the end of a file without a newline gets one, so the prelude starts on its
    // own line.
    if (versionEnd > 0 && text[versionEnd - 1] != '\n' && text[versionEnd - 1] != '\r')
        text.add('\n');
    for (const lang::String& line : prelude)
    {
        append(text, line.c_str(), line.length());
        text.add('\n');
    }
    append(text, file.data() + versionEnd, length - versionEnd);
    // Includes are expanded after the prelude is in place, so a prelude line can never be an
    // include.
    expandIncludes(text, fileName);
    return text;
}

void GL_EffectParser::expandIncludes(lang::Array<char>& text, const lang::String& fileName)
{
    lang::Array<lang::String> seen;
    // The file's own name is seen from the start, so a file that includes itself throws.
    seen.add(fileNameOf(fileName));
    expandInto(text, fileName, fileName, folderOf(fileName), seen);
}

void GL_EffectParser::expandInto(lang::Array<char>& text, const lang::String& holder, const lang::String& topFile,
                                 const lang::String& folder, lang::Array<lang::String>& seen)
{
    // Directives of this text in order; an included text is expanded (with
    // the same seen list) before it is put in, which visits the directives
    // in the order a search from the start after each replacement would.
    lang::Array<char> result;
    int from = 0;
    for (;;)
    {
        int start = -1;
        int lineEnd = 0;
        lang::String name;
        const bool wellFormed = findInclude(text, from, start, lineEnd, name);
        // No further directive means the rest of the text is copied unchanged.
        if (start < 0)
            break;
        if (!wellFormed)
            throwGraphicsException(lang::Format("File {0}: Malformed #include!", holder));
        // The seen list is shared across the whole tree and never pruned, so any name included a
        // second time throws, not only a name on the current chain.
        for (const lang::String& entry : seen)
            if (is(entry, name.c_str()))
                throwGraphicsException(lang::Format(
                    "File {0} contains cyclic dependencies ({1}) which are not supported!", topFile, name));
        seen.add(name);
        // Every include is resolved against the top file's folder, not against the folder of the
        // file that holds it.
        const lang::String path = io::PathName(folder, name).toString();
        lang::Array<char> included = m_environment.readFile(path);
        if (included.size() > 0)
            included.resize(included.size() - 1);
        expandInto(included, path, topFile, folder, seen);
        append(result, text.data() + from, start - from);
        append(result, included.data(), included.size());
        // The directive's line ending is not skipped, so it stays in the result after the included
        // text.
        from = lineEnd;
    }
    // Text without any include is left as it is.
    if (from == 0)
        return;
    append(result, text.data() + from, text.size() - from);
    text = result;
}

// Returns false with start -1 when there is no directive. Returns false with start set when the
// quotes are missing on that line.
bool GL_EffectParser::findInclude(const lang::Array<char>& text, int from, int& start, int& lineEnd, lang::String& name)
{
    start = -1;
    const int length = text.size();
    for (int i = from; i + INCLUDE_LENGTH <= length; ++i)
    {
        // A match can sit anywhere on a line, including inside a comment.
        if (text[i] == '#' && std::memcmp(text.data() + i, INCLUDE, INCLUDE_LENGTH) == 0)
        {
            start = i;
            break;
        }
    }
    if (start < 0)
        return false;
    lineEnd = start + INCLUDE_LENGTH;
    while (lineEnd < length && text[lineEnd] != '\n' && text[lineEnd] != '\r')
        ++lineEnd;
    int open = start + INCLUDE_LENGTH;
    while (open < lineEnd && text[open] != '"')
        ++open;
    int close = open + 1;
    while (close < lineEnd && text[close] != '"')
        ++close;
    // A line without two quotes is malformed.
    if (open >= lineEnd || close >= lineEnd)
        return false;
    // The name is the text between the quotes, read as single-byte characters.
    name = lang::String(text.data() + open + 1, close - open - 1, singleByte());
    return true;
}

void GL_EffectParser::tokenize(const lang::Array<char>& text, lang::Array<Token>& tokens)
{
    tokens.resize(0);
    int line = 1;
    const int length = text.size();
    int i = 0;
    while (i < length)
    {
        const char c = text[i];
        if (isSeparator(c))
        {
            // LF, CR and CR LF each end a line.
            if (c == '\n' || (c == '\r' && (i + 1 >= length || text[i + 1] != '\n')))
                ++line;
            ++i;
            continue;
        }
        int end = i + 1;
        if (!isPunctuation(c))
            while (end < length && !isSeparator(text[end]) && !isPunctuation(text[end]))
                ++end;
        Token token;
        token.text = lang::String(text.data() + i, end - i, singleByte());
        token.line = line;
        tokens.add(token);
        i = end;
    }
}

void GL_EffectParser::parse(const lang::Array<Token>& tokens, GL_Shader& effect, const lang::String& fileName)
{
    // A fresh Parse per call, so any shaders left from a failed pass are deleted as the exception
    // leaves.
    Parse(*this, m_environment, tokens, effect, fileName).run();
}

} // namespace gr
