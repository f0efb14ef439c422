// The effect-file fixtures (made by the build from make_effect_fixtures.py)
// and the recording environment.
#include "EffectFixtures.h"

std::string effectFixture(const std::string& set, const std::string& file)
{
    return std::string(BRIX_EFFECT_FIXTURES) + "/" + set + "/" + file;
}

lang::Array<char> RecordingEnvironment::readFile(const lang::String& fileName)
{
    return gr::GL_EffectParser::defaultEnvironment().readFile(fileName);
}

unsigned RecordingEnvironment::compileVertexShader(const lang::Array<char>& source, const lang::String& path)
{
    compiled.push_back(std::string("vertex ") + path.c_str() + "\n" + std::string(source.data(), source.size() - 1));
    return m_next++;
}

unsigned RecordingEnvironment::compileFragmentShader(const lang::Array<char>& source, const lang::String& path)
{
    compiled.push_back(std::string("fragment ") + path.c_str() + "\n" + std::string(source.data(), source.size() - 1));
    return m_next++;
}
