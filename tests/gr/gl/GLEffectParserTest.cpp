// Effect files without a display: techniques, passes and their render
// states, properties, directives and define scopes, includes, and every
// failure with its exact message and line.
#include "EffectFixtures.h"

#include <gr/GraphicsException.h>
#include <gr/gl/GL_Shader.h>
#include <io/IOException.h>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using gr::GL_Shader;

namespace
{

// Outcome of loading one fixture set: the environment the effect was built with, and either the
// effect or the message of the exception that stopped it. An empty failure means the load
// succeeded, which is why every test asserts that first.
struct Loaded
{
    // Declared before the effect, so it is destroyed after it, because members are destroyed in
    // reverse order. The effect was given a reference to this environment. It records each
    // compiled source and the number of links.
    RecordingEnvironment environment;
    std::unique_ptr<GL_Shader> effect;
    std::string failure;
};

// Builds the effect from the file effectFixture(set, set + ".fx"), using the set's name as the
// effect name; set "minimal" gives getName() "minimal". Any lang::Throwable is caught and its
// message kept, so a failing set returns a null effect and a non-empty failure instead of ending
// the test.
std::unique_ptr<Loaded> load(const std::string& set)
{
    // Allocated on the heap, so returning the result moves only the pointer. The environment keeps
    // the address that was passed to the effect.
    std::unique_ptr<Loaded> loaded(new Loaded);
    const std::string fileName = effectFixture(set, set + ".fx");
    try
    {
        // The effect gets no device (nullptr) and flags 0, only the recording environment. Its
        // compiles and links therefore land in environment.compiled and environment.links.
        loaded->effect.reset(new GL_Shader(nullptr, fileName.c_str(), set.c_str(), 0, loaded->environment));
        // The effect is reference counted: keep it alive past the Ptr-less test.
        loaded->effect->addReference();
    }
    catch (const lang::Throwable& e)
    {
        // Converted to std::string so that tests can compare it with EXPECT_EQ against "" or
        // against built-up messages.
        loaded->failure = e.getMessage().toString().c_str();
    }
    return loaded;
}

std::string path(const std::string& set, const std::string& file)
{
    return effectFixture(set, file);
}

} // namespace

TEST(GLEffectParser, AMinimalEffectHasOneTechniqueOfOnePassWithTheDefaultStates)
{
    std::unique_ptr<Loaded> l = load("minimal");
    ASSERT_EQ("", l->failure);
    GL_Shader& effect = *l->effect;
    ASSERT_EQ(1, effect.getTechniqueCount());
    EXPECT_STREQ("T", effect.getTechnique(0)->getName().c_str());
    ASSERT_EQ(1, effect.getTechnique(0)->getPassCount());
    const gr::GL_Pass& pass = *effect.getTechnique(0)->getPass(0);
    EXPECT_STREQ("P", pass.getName().c_str());
    // A default-constructed block is the reference, so this test holds whatever values the
    // defaults have.
    const gr::GL_StateBlock defaults;
    const gr::GL_StateBlock& block = pass.stateBlock();
    EXPECT_EQ(defaults.cullEnable, block.cullEnable);
    EXPECT_EQ(defaults.cullFace, block.cullFace);
    EXPECT_EQ(defaults.depthTest, block.depthTest);
    EXPECT_EQ(defaults.depthWrite, block.depthWrite);
    EXPECT_EQ(defaults.depthFunc, block.depthFunc);
    EXPECT_EQ(defaults.blendEnable, block.blendEnable);
    EXPECT_EQ(defaults.blendSrc, block.blendSrc);
    EXPECT_EQ(defaults.blendDst, block.blendDst);
    EXPECT_TRUE(effect.isValid());
    EXPECT_EQ(0, effect.getTechniqueIndex());
    EXPECT_STREQ("minimal", effect.getName().c_str());
    EXPECT_EQ(path("minimal", "minimal.fx"), effect.getFileName().c_str());
    // One vertex compile and one fragment compile. Each is recorded as its kind, the file's path,
    // a newline, then the source, so the vertex source's own #version line follows the header
    // directly.
    ASSERT_EQ(2u, l->environment.compiled.size());
    EXPECT_EQ(0u, l->environment.compiled[0].find("vertex " + path("minimal", "a.vs") + "\n#version 120\n"));
    EXPECT_EQ(0u, l->environment.compiled[1].find("fragment " + path("minimal", "a.fs") + "\n"));
    // One link for the single pass.
    EXPECT_EQ(1, l->environment.links);
}

TEST(GLEffectParser, TechniquesAreSelectedByTheirExactName)
{
    std::unique_ptr<Loaded> l = load("two");
    ASSERT_EQ("", l->failure);
    GL_Shader& effect = *l->effect;
    ASSERT_EQ(2, effect.getTechniqueCount());
    EXPECT_EQ(2, effect.getTechnique(1)->getPassCount());
    effect.setTechnique("Glow");
    EXPECT_EQ(1, effect.getTechniqueIndex());
    // An empty name or nullptr falls back to technique 0. "glow" differs only by case, matches
    // nothing, leaves the effect invalid and makes begin() report 0 passes.
    effect.setTechnique("");
    EXPECT_EQ(0, effect.getTechniqueIndex());
    effect.setTechnique("Glow");
    effect.setTechnique(nullptr);
    EXPECT_EQ(0, effect.getTechniqueIndex());
    effect.setTechnique("glow");
    EXPECT_FALSE(effect.isValid());
    EXPECT_EQ(0, effect.begin());
    EXPECT_TRUE(effect.hasTechnique("Glow"));
    EXPECT_FALSE(effect.hasTechnique("glow"));
    EXPECT_FALSE(effect.hasTechnique(""));
    EXPECT_FALSE(effect.hasTechnique(nullptr));
    // With no valid technique, beginPass throws for any index. After choosing Default, 1 is past
    // its passes and -1 is below zero.
    EXPECT_THROW(effect.beginPass(0), gr::GraphicsException);
    effect.setTechnique("Default");
    EXPECT_THROW(effect.beginPass(1), gr::GraphicsException);
    EXPECT_THROW(effect.beginPass(-1), gr::GraphicsException);
}

TEST(GLEffectParser, EveryRenderStateKeyReachesTheBlock)
{
    std::unique_ptr<Loaded> l = load("states");
    ASSERT_EQ("", l->failure);
    // Read back from the first pass of the first technique. Unlike the minimal test, this one also
    // checks blendEquation.
    const gr::GL_StateBlock& block = l->effect->getTechnique(0)->getPass(0)->stateBlock();
    EXPECT_FALSE(block.cullEnable);
    EXPECT_EQ(GL_FRONT_AND_BACK, block.cullFace);
    EXPECT_FALSE(block.depthTest);
    EXPECT_FALSE(block.depthWrite);
    EXPECT_EQ(GL_GEQUAL, block.depthFunc);
    EXPECT_TRUE(block.blendEnable);
    EXPECT_EQ(GL_FUNC_REVERSE_SUBTRACT, block.blendEquation);
    EXPECT_EQ(GL_SRC_ALPHA_SATURATE, block.blendSrc);
    EXPECT_EQ(GL_ONE_MINUS_DST_ALPHA, block.blendDst);
}

TEST(GLEffectParser, PropertiesDirectivesAndIncludes)
{
    // Expected priority and sort mode of each set. For "wrap", 300 kept in eight bits is 300 - 256
    // = 44.
    struct Case
    {
        const char* set;
        int priority;
        int sortMode;
    } cases[] = {
        {"properties", 5, 1},   // sort values without regard to case
        {"wrap", 44, 4},        // 300 in eight bits; keys without regard to case
        {"nested_ifdef", 3, 3}, // BAR undefined: to the matching else; FOO defined
        {"includes", 7, 2},     // nested includes, each relative to the effect's folder
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Loaded> l = load(c.set);
        ASSERT_EQ("", l->failure) << c.set;
        EXPECT_EQ(c.priority, l->effect->getPriority()) << c.set;
        EXPECT_EQ(c.sortMode, l->effect->getSortMode()) << c.set;
    }
    // Loaded again to check its text: the first compile is inc/b.vs under the set's folder, headed
    // as a vertex shader.
    std::unique_ptr<Loaded> includes = load("includes");
    ASSERT_EQ(2u, includes->environment.compiled.size());
    EXPECT_EQ("vertex " + path("includes", "inc/b.vs") + "\n#version 120\nvoid main() { gl_Position = vec4(0.0); }\n\n",
              includes->environment.compiled[0]);

    // offset starts at ones, so a getVector that wrote nothing would fail; moveuv's TEX0_OFFSET
    // must read back as zeros.
    std::unique_ptr<Loaded> moveUV = load("moveuv");
    math::float4 offset(1, 1, 1, 1);
    moveUV->effect->getVector(offset, "TEX0_OFFSET");
    EXPECT_EQ(math::float4(0, 0, 0, 0), offset);
}

TEST(GLEffectParser, ADefineReachesOnlyTheShadersAfterIt)
{
    std::unique_ptr<Loaded> l = load("defines");
    ASSERT_EQ("", l->failure);
    // Only the second compile, the fragment shader that comes after the define, carries #define
    // LATE.
    ASSERT_EQ(2u, l->environment.compiled.size());
    EXPECT_EQ(std::string::npos, l->environment.compiled[0].find("#define LATE"));
    // The source's own #version line stays first, the prelude after it.
    EXPECT_EQ("fragment " + path("defines", "a.fs") +
                  "\n#version 120\n#define LATE\nvoid main() { gl_FragColor = vec4(1.0); }\n",
              l->environment.compiled[1]);
}

TEST(GLEffectParser, FailuresCarryTheirMessagesAndLines)
{
    const std::string wrapped = "Error in effect: ";
    struct Case
    {
        const char* set;
        std::string message; // inside the wrapper
    } cases[] = {
        {"eof_technique", "Line 2: Unexpected EOF while parsing 'technique'"},
        {"eof_pass", "Line 2: Unexpected EOF while parsing 'pass'"},
        {"eof_property", "Line 1: Unexpected EOF while parsing property"},
        {"eof_pass_property", "Line 1: Unexpected EOF while parsing pass property"},
        {"eof_directive", "Line 2: Unexpected EOF while parsing pre-prosessor directive"},
        {"eof_define", "Line 1: Unexpected EOF while parsing pre-prosessor directive"},
        {"eof_file", "Unexpected EOF while parsing file"},
        {"unsupported_directive", "Line 1: Unsupported pre-prosessor directive include"},
        {"unexpected_brace", "Line 2: Unexpected '}' encountered"},
        {"technique_name", "Line 1: Malformed or missing name '{' for 'technique'"},
        {"technique_brace", "Line 1: Expected '{' instead of: pass"},
        {"pass_name", "Line 1: Malformed or missing name '=' for 'pass'"},
        {"pass_brace", "Line 1: Expected '{' instead of: ;"},
        {"not_pass", "Line 1: Unexpected token 'priority', expecting 'pass'"},
        {"property_name", "Line 1: Malformed name '=' for property!"},
        {"property_equals", "Line 1: Malformed property! Expecting '=' instead of :"},
        {"property_value", "Line 1: Malformed value ';' for property!"},
        {"property_semicolon", "Line 1: Malformed property! Expecting ';' instead of ="},
        {"unknown_property", "Unknown property for shader: Colour"},
        {"unknown_sort", "Unknown sort mode BackwardS"},
        {"no_vertex", "Line 6: Pass missing vertex shader!"},
        {"no_pixel", "Line 6: Pass missing pixel shader!"},
        {"bad_boolean", "Unsupported value \"true\""},
        {"bad_enum", "Line 5: Malformed property! Expecting ';' instead of REVERSE"},
        {"bad_key", "Unsupported key \"AlphaTest\""},
        {"line_lf", "Line 5: Unexpected '}' encountered"},
        {"line_cr", "Line 5: Unexpected '}' encountered"},
        {"line_crlf", "Line 5: Unexpected '}' encountered"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Loaded> l = load(c.set);
        EXPECT_EQ(wrapped + path(c.set, std::string(c.set) + ".fx") + "\n\n" + c.message, l->failure) << c.set;
    }
}

TEST(GLEffectParser, IncludeFailuresAreNotWrapped)
{
    struct Case
    {
        const char* set;
        std::string message;
    } cases[] = {
        {"cycle",
         "File " + path("cycle", "cycle.fx") + " contains cyclic dependencies (c1.fxh) which are not supported!"},
        {"double_include", "File " + path("double_include", "double_include.fx") +
                               " contains cyclic dependencies (common.fxh) which are not supported!"},
        {"self_include", "File " + path("self_include", "self_include.fx") +
                             " contains cyclic dependencies (self_include.fx) which are not supported!"},
        {"malformed_include", "File " + path("malformed_include", "inc/ok.fxh") + ": Malformed #include!"},
    };
    // These messages start with "File" and the including file's path, with no wrapper. Including
    // common.fxh twice is reported just like a real cycle.
    for (const Case& c : cases)
        EXPECT_EQ(c.message, load(c.set)->failure) << c.set;
    // Only the missing file's name is looked for, not the whole message.
    EXPECT_NE(std::string::npos, load("missing_include")->failure.find("nowhere.fxh"));
    // A shader file that cannot be read fails inside the wrapper.
    EXPECT_EQ(0u, load("missing_shader")->failure.find("Error in effect: "));
}

TEST(GLEffectParser, AnEmbeddedNulSeparatesTokens)
{
    // The NUL byte splits two tokens as whitespace would, so the priority property still parses to
    // 5.
    std::unique_ptr<Loaded> l = load("nul_separator");
    ASSERT_EQ("", l->failure);
    EXPECT_EQ(5, l->effect->getPriority());
}

TEST(GLEffectParser, TokensCarryTheLineTheyStartOn)
{
    const char text[] = "a\rb\r\nc\n\n{=d;}#\0e";
    // sizeof counts the literal's closing NUL, so subtracting one drops it. The bytes are copied
    // one by one because a C-string copy would stop at the embedded NUL.
    lang::Array<char> bytes(static_cast<int>(sizeof(text)) - 1, 0);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = text[i];
    lang::Array<gr::GL_EffectParser::Token> tokens;
    gr::GL_EffectParser::tokenize(bytes, tokens);
    const char* expected[] = {"a", "b", "c", "{", "=", "d", ";", "}", "#", "e"};
    const int lines[] = {1, 2, 3, 5, 5, 5, 5, 5, 5, 5};
    ASSERT_EQ(10, tokens.size());
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_STREQ(expected[i], tokens[i].text.c_str());
        EXPECT_EQ(lines[i], tokens[i].line) << expected[i];
    }
}
