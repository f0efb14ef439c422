// Prints the names the scripts can call, one a line, from the registration
// tables themselves: the host table's entries in registration order, then
// the functions of the global "res" as "res.<name>", sorted.
#include "GameLuaApi.h"

#include <game/LuaResources.h>
#include <lua/LuaState.h>
#include <memory>

#include <lua.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace
{

void printRows(const GameLuaApiEntry* rows, int count)
{
    for (int i = 0; i < count; ++i)
        std::cout << rows[i].name << "\n";
}

} // namespace

int main()
{
    int count = 0;
    const GameLuaApiEntry* rows = gameLuaApi(&count);
    printRows(rows, count);
    rows = gameLuaLateApi(&count);
    printRows(rows, count);

    lua::LuaState state;
    std::unique_ptr<game::LuaResources> resources(new game::LuaResources(&state, nullptr));
    lua_State* lua = state.getMainLua();
    lua_getglobal(lua, "res");
    std::vector<std::string> names;
    lua_pushnil(lua);
    while (lua_next(lua, -2) != 0)
    {
        if (lua_type(lua, -2) == LUA_TSTRING && lua_type(lua, -1) == LUA_TFUNCTION)
            names.push_back(lua_tostring(lua, -2));
        lua_pop(lua, 1);
    }
    lua_pop(lua, 1);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        std::cout << "res." << name << "\n";
    return 0;
}
