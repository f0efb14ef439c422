// Test support of the effect tests: the effect-file fixtures, made by the
// build from make_effect_fixtures.py, and an environment that records
// the sources it is asked to compile instead of building programs.
#ifndef TESTS_GR_GL_EFFECTFIXTURES_H
#define TESTS_GR_GL_EFFECTFIXTURES_H

#include <gr/gl/GL_EffectParser.h>

#include <string>
#include <vector>

// The folder of one fixture set, and a file in it.
std::string effectFixture(const std::string& set, const std::string& file);

class RecordingEnvironment : public gr::GL_EffectParser::Environment
{
public:
    lang::Array<char> readFile(const lang::String& fileName) override;
    unsigned compileVertexShader(const lang::Array<char>& source, const lang::String& path) override;
    unsigned compileFragmentShader(const lang::Array<char>& source, const lang::String& path) override;
    void deleteShader(unsigned) override {}
    void link(gr::GL_Shader_Platform&, unsigned, unsigned) override { ++links; }

    // "vertex <path>\n<source>" for each compile, in order.
    std::vector<std::string> compiled;
    int links = 0;

private:
    unsigned m_next = 1;
};

#endif
