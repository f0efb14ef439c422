// The generated asset fixtures: the build runs the generator script into a
// folder of the build tree whenever the script changes.
#include "AssetFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

class AssetEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(std::string(BRIX_GAME_FIXTURES) + "/.complete"))
            << "no fixtures in " << BRIX_GAME_FIXTURES << ": the build makes them with tests/game/make_fixtures.py";
        s_folder = BRIX_GAME_FIXTURES;
    }

    static std::string s_folder;
};

std::string AssetEnvironment::s_folder;

testing::Environment* const environment = testing::AddGlobalTestEnvironment(new AssetEnvironment);

} // namespace

const std::string& assetFolder()
{
    return AssetEnvironment::s_folder;
}

std::string asset(const std::string& name)
{
    return AssetEnvironment::s_folder + "/" + name;
}
