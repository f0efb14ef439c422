// The sorted function names of a Lua table.
#include <lua/functionNames.h>

#include <lua.h>

#include <algorithm>

namespace lua
{

std::vector<std::string> functionNames(lua_State* lua, int index)
{
    std::vector<std::string> names;
    // A value that is not a table gives an empty list.
    if (lua_type(lua, index) != LUA_TTABLE)
        return names;
    // Pushing the key moves relative indices, so a negative one is made absolute first: index -1
    // with five values on the stack becomes 5. Pseudo-indices stay as they are.
    const int table = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(lua) + index + 1 : index;
    lua_pushnil(lua);
    while (lua_next(lua, table) != 0)
    {
        if (lua_type(lua, -2) == LUA_TSTRING && lua_type(lua, -1) == LUA_TFUNCTION)
            names.push_back(lua_tostring(lua, -2));
        // Pops only the value, leaving the key for lua_next.
        lua_pop(lua, 1);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace lua
