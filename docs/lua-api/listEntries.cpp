// Prints the entries the scripts can call, one a line as "heading<TAB>name",
// from the registration tables themselves: the host table's rows by group, in
// the groups' order and within a group in registration order, then the
// functions of the global "res" as "res.<name>", sorted, under their heading.
// With --signatures each line has a third column, what the row's binding
// reads and answers ("number, string -> boolean", "raw" for an entry that
// reads the stack itself), empty for a field and for the "res" functions,
// whose bindings the registration table does not hold. With --keys it
// prints instead the key names of the tables keyPressed, keyReleased and
// keyHold, one a line, by key index.
#include "api/GameLua.h"
#include "api/GameLuaApi.h"

#include <game/LuaResources.h>
#include <lua/LuaState.h>
#include <lua/functionNames.h>

#include <lua.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{

const char* const RESOURCES_HEADING = "res: sprites, fonts, texts and sound";

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--keys") == 0)
    {
        for (const char* name : GameLua::keyNames)
            std::cout << name << "\n";
        return 0;
    }
    const bool signatures = argc > 1 && std::strcmp(argv[1], "--signatures") == 0;
    std::vector<GameLuaApiEntry> rows(gameLuaApi().begin(), gameLuaApi().end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const GameLuaApiEntry& a, const GameLuaApiEntry& b) { return a.group < b.group; });
    for (const GameLuaApiEntry& row : rows)
    {
        std::cout << gameLuaApiGroupTitle(row.group) << "\t" << row.name;
        if (signatures)
            std::cout << "\t" << (row.bind.signature ? row.bind.signature() : "");
        std::cout << "\n";
    }

    lua::LuaState state;
    std::unique_ptr<game::LuaResources> resources(new game::LuaResources(&state, nullptr));
    lua_State* lua = state.getMainLua();
    lua_getglobal(lua, "res");
    const std::vector<std::string> names = lua::functionNames(lua, -1);
    lua_pop(lua, 1);
    for (const std::string& name : names)
        std::cout << RESOURCES_HEADING << "\tres." << name << (signatures ? "\t\n" : "\n");
    return 0;
}
