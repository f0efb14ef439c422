// The generated asset fixtures, made once per version of the generator script.
#include "AssetFixtures.h"

#include "support/GeneratedFixtures.h"

#include <gtest/gtest.h>

#include <io/IOException.h>
#include <lang/Exception.h>
#include <lua/LuaException.h>

#include <stdexcept>

namespace
{

class AssetEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        s_folder = generatedFixtures(BRIX_TESTS_DIR "/game/make_fixtures.py", "brix-game-fixtures");
        ASSERT_FALSE(s_folder.empty()) << "the fixture generator tests/game/make_fixtures.py failed";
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

std::string failureOf(const std::function<void()>& body)
{
    try
    {
        body();
    }
    // Most derived first: the exception classes have no virtual functions.
    catch (const io::IOException& e)
    {
        return "IOException: " + messageOf(e);
    }
    catch (const lua::LuaException& e)
    {
        return "LuaException: " + messageOf(e);
    }
    catch (const lang::Exception& e)
    {
        return "Exception: " + messageOf(e);
    }
    catch (const lang::Throwable& e)
    {
        return "Throwable: " + messageOf(e);
    }
    catch (const std::exception& e)
    {
        return std::string("std: ") + e.what();
    }
    return "";
}
