// The level reader: the level file's checks (files/LevelFile) around the run
// of its source into a fresh table.
#include "LevelReader.h"

#include "files/LevelFile.h"

#include <io/ByteArrayInputStream.h>
#include <lua/LuaState.h>
#include <lua/StackGuard.h>

#include <lua.h>

lua::LuaTable readLevel(lua::LuaState* state, const lang::Array<char>& cipherText, const lang::Array<char>& key,
                        const lang::String& fileName)
{
    LevelFile file(cipherText, key, fileName);
    const lang::Array<char>& text = file.source();
    lua::LuaTable level(state);
    io::ByteArrayInputStream in(text.data(), text.size());
    state->runChunk(&level, &in, text.size(), fileName);

    lua_State* lua = state->getLua();
    lua::StackGuard guard(lua);
    level.pushField("filename");
    size_t length = 0;
    const char* named = lua_type(lua, -1) == LUA_TSTRING ? lua_tolstring(lua, -1, &length) : nullptr;
    file.checkNamed(named, length);
    return level;
}
