// The effect-file fixtures and the recording environment.
#include "EffectFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{

const char* const SCRIPT = BRIX_TESTS_DIR "/gr/gl/make_effect_fixtures.py";

std::string& folder()
{
    static std::string path;
    return path;
}

class EffectFixtureEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brix-effects-XXXXXX").string();
        if (!mkdtemp(&pattern[0]))
            FAIL() << "no temp folder";
        folder() = pattern;
        const std::string command = std::string("python3 '") + SCRIPT + "' '" + pattern + "'";
        ASSERT_EQ(0, std::system(command.c_str())) << command;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder(), ignored);
    }
};

testing::Environment* const environment = testing::AddGlobalTestEnvironment(new EffectFixtureEnvironment);

} // namespace

std::string effectFixture(const std::string& set, const std::string& file)
{
    return folder() + "/" + set + "/" + file;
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
