// The sorted function names of a table, as the entry listings read them.
#include <lua/LuaState.h>
#include <lua/functionNames.h>

#include <lauxlib.h>
#include <lua.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(FunctionNames, OnlyStringKeysHoldingFunctionsSortedAndTheStackLeftAsItWas)
{
    lua::LuaState state;
    lua_State* lua = state.getMainLua();
    ASSERT_EQ(0, luaL_dostring(lua, "return {zoom = print, blast = print, [1] = print, shot = 5, sling = {}, "
                                    "aim = function() end}, 'not a table'"));
    const int top = lua_gettop(lua);
    const std::vector<std::string> expected = {"aim", "blast", "zoom"};
    // The table by a negative and by an absolute index.
    EXPECT_EQ(expected, lua::functionNames(lua, -2));
    EXPECT_EQ(expected, lua::functionNames(lua, top - 1));
    EXPECT_TRUE(lua::functionNames(lua, -1).empty());
    EXPECT_EQ(top, lua_gettop(lua));
    EXPECT_EQ(LUA_TSTRING, lua_type(lua, -1));
}

} // namespace
