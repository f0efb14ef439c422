// The generated audio fixtures: the build runs the generator script into a
// folder of the build tree whenever the script changes, and every test process
// reads them.
#include "AudioFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

const char* const FOLDER = BRIX_AUDIO_FIXTURES;

class AudioFixtureEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(std::string(FOLDER) + "/.complete"))
            << "no fixtures in " << FOLDER << ": the build makes them with tests/audio/make_fixtures.py";
        s_folder = FOLDER;
    }

    static std::string s_folder;
};

std::string AudioFixtureEnvironment::s_folder;

testing::Environment* const environment = testing::AddGlobalTestEnvironment(new AudioFixtureEnvironment);

} // namespace

std::string audioFixture(const std::string& name)
{
    return AudioFixtureEnvironment::s_folder + "/" + name;
}

unsigned char rampByte(long long k)
{
    return static_cast<unsigned char>((k * 7 + 3) % 256);
}

std::vector<unsigned char> rampBytes(long long first, int count)
{
    std::vector<unsigned char> bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(rampByte(first + i));
    return bytes;
}
