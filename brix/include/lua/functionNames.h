// The names under which a Lua table holds functions, for the tools that list
// what the scripts can call.
#ifndef LUA_FUNCTIONNAMES_H
#define LUA_FUNCTIONNAMES_H

#include <string>
#include <vector>

struct lua_State;

namespace lua
{

// The string keys of the table at index whose values are functions, sorted;
// empty when the value there is not a table. The stack is left as it was.
std::vector<std::string> functionNames(lua_State* lua, int index);

} // namespace lua

#endif
