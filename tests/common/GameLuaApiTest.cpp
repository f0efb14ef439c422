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
    // The scripts' contract counts the functions.
    EXPECT_EQ(147u, functionRows.size());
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
