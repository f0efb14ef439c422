// The game's Lua API table against the host it builds and the guide that
// describes it: every row is on the host's table once, functions as
// functions and fields as values, nothing native is registered beside the
// rows, the rows whose place the scripts rely on keep it, and every row has
// its line in the guide's descriptions.
#include "HostFixture.h"

#include "api/GameLuaApi.h"

#include <lua.h>

#include <fstream>
#include <set>
#include <sstream>

namespace test
{
namespace
{

// The entry names of the guide's description lines ("name | arguments |
// result | text"), with the lines that do not have four fields.
struct Descriptions
{
    std::set<std::string> names;
    std::string malformed;
};

Descriptions readDescriptions()
{
    Descriptions read;
    std::ifstream in(BRIX_SOURCE_DIR "/docs/lua-api/descriptions.txt");
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        int bars = 0;
        for (size_t at = line.find(" | "); at != std::string::npos; at = line.find(" | ", at + 3))
            ++bars;
        if (bars != 3)
            read.malformed += " " + std::to_string(number);
        read.names.insert(line.substr(0, line.find(" | ")));
    }
    return read;
}

int indexOf(const GameLuaApiTable& api, const std::string& name)
{
    for (int i = 0; i < api.count; ++i)
    {
        if (name == api.rows[i].name)
            return i;
    }
    return -1;
}

class GameLuaApiTest : public HostTest
{
protected:
    // The names of the native functions on the host's table.
    std::set<std::string> nativeFunctions()
    {
        lua_State* lua = app->getLuaState()->getMainLua();
        app->getLuaState()->pushTable(host);
        std::set<std::string> names;
        lua_pushnil(lua);
        while (lua_next(lua, -2) != 0)
        {
            if (lua_type(lua, -2) == LUA_TSTRING && lua_iscfunction(lua, -1))
                names.insert(lua_tostring(lua, -2));
            lua_pop(lua, 1);
        }
        lua_pop(lua, 1);
        return names;
    }
};

TEST_F(GameLuaApiTest, EveryRowIsRegisteredOnceAndNoNativeFunctionBesideThem)
{
    start();
    const GameLuaApiTable& api = gameLuaApi();
    std::set<std::string> functionRows;
    std::set<std::string> seen;
    for (const GameLuaApiEntry& row : api)
    {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(seen.insert(row.name).second) << "a second row of the name";
        if (row.field)
        {
            EXPECT_NE("nil", eval(std::string("return ") + row.name));
            EXPECT_NE("function", eval(std::string("return type(") + row.name + ")"));
            continue;
        }
        functionRows.insert(row.name);
        EXPECT_EQ("function", eval(std::string("return type(") + row.name + ")"));
    }
    // How many there are, in which order, is the order test's list.
    EXPECT_EQ(functionRows, nativeFunctions()) << "a native function registered outside the table, or a row lost";
}

TEST_F(GameLuaApiTest, TheRowsTheScriptsRelyOnKeepTheirPlaces)
{
    const GameLuaApiTable& api = gameLuaApi();
    // The one field is written between these two functions.
    const int field = indexOf(api, "iapEnabled");
    ASSERT_GE(field, 0);
    EXPECT_TRUE(api.rows[field].field);
    EXPECT_EQ(field - 1, indexOf(api, "checkInstalledAppsOffline"));
    EXPECT_EQ(field + 1, indexOf(api, "logFlurryEvent"));
    // Registered last, once the platform services exist.
    EXPECT_EQ(api.count - 1, api.lateRow);
    EXPECT_EQ(api.lateRow, indexOf(api, "registerStoreStatusListener"));
}

// Rows bound straight to a part and rows of the host's wraps answer alike:
// as many results as the entry's contract has (a part's answer that the
// entry does not give stays unseen), and the typed binding's argument test.
TEST_F(GameLuaApiTest, EntriesAnswerWithTheirContractsResultsWhateverTheyAreBoundTo)
{
    start();
    struct Case
    {
        const char* call;
        const char* results;
    };
    const Case cases[] = {
        // The scene, the view, the themes, the trails, the particles.
        {"removeObject('none')", "0"},
        {"setPosition('none', 1, 2)", "0"},
        {"setRotation('none', 1)", "0"},
        {"setAngularVelocity('none', 1)", "0"},
        {"setSleeping('none', true)", "0"},
        {"setWorldGravity(0, 10)", "0"},
        {"setMaxTranslation(3)", "0"},
        {"checkJointLimits('none')", "0"},
        {"destroyJoint('none')", "0"},
        {"setLinearDamping('none', 1)", "0"},
        {"setTopLeft(1, 2)", "0"},
        {"removeThemeSprite('none', 1)", "0"},
        {"startNewTrajectory()", "0"},
        {"addToTrajectory(1, 2, 3)", "0"},
        {"clearParticles()", "0"},
        {"particles.setHardLimit(5)", "0"},
        // The services and the window.
        {"addNotificationAfter('a', 5, 'x')", "1 true"},
        {"removeNotification('a')", "1 true"},
        {"removeAllNotifications()", "0"},
        {"canOpenProgram('x')", "1 false"},
        {"iapGetItemCount()", "1 0"},
        {"unlockAchievement('a', 'b')", "0"},
        {"postHighscore('a', 1, true)", "0"},
        {"iapIsAllowed()", "1 false"},
        {"enableMotion(true)", "0"},
        {"setResolution(640, 480)", "0"},
        {"isInFullScreenMode()", "1 false"},
        {"captureMouse(true)", "0"},
        {"setMousePosition(1, 2)", "1 false"},
        {"getClipboardText()", "1 "},
        {"deactivateDebugConsole()", "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(c.results,
                  eval(std::string("local results = {n = select('#', ") + c.call +
                       ")} return results.n .. (results.n > 0 and ' ' .. tostring(select(1, " + c.call + ")) or '')"));
    }
    EXPECT_EQ(eval("return getModel()"), eval("return getManufacturer()"));
    EXPECT_EQ("setTopLeft: Excepted type NUMBER at stack position 1 but found STRING",
              eval("return (select(2, pcall(setTopLeft, 'a', 1)):match('[^\\n]*'))"));
    EXPECT_EQ("removeObject: Excepted type STRING at stack position 1 but found NUMBER",
              eval("return (select(2, pcall(removeObject, 1)):match('[^\\n]*'))"));
}

TEST(GameLuaApiGuideTest, EveryRowHasADescriptionAndEveryDescriptionARow)
{
    const Descriptions described = readDescriptions();
    ASSERT_FALSE(described.names.empty()) << "no descriptions read";
    EXPECT_EQ("", described.malformed) << "description lines without name | arguments | result | text";
    std::string undescribed;
    std::set<std::string> rows;
    for (const GameLuaApiEntry& row : gameLuaApi())
    {
        rows.insert(row.name);
        if (!described.names.count(row.name))
            undescribed += std::string(" ") + row.name;
    }
    EXPECT_EQ("", undescribed) << "rows the guide does not describe";
    // The resource object's entries are described beside the rows.
    std::string stale;
    for (const std::string& name : described.names)
    {
        if (!rows.count(name) && name.rfind("res.", 0) != 0)
            stale += " " + name;
    }
    EXPECT_EQ("", stale) << "descriptions of entries no row registers";
}

TEST(GameLuaApiGuideTest, EveryGroupHasAHeadingOfItsOwn)
{
    std::set<GameLuaApiGroup> groups;
    std::set<std::string> titles;
    for (const GameLuaApiEntry& row : gameLuaApi())
    {
        groups.insert(row.group);
        titles.insert(gameLuaApiGroupTitle(row.group));
        EXPECT_NE("", std::string(gameLuaApiGroupTitle(row.group))) << row.name;
    }
    EXPECT_EQ(groups.size(), titles.size()) << "two groups under one heading";
}

} // namespace
} // namespace test
