// The level reader: the level file's checks (files/LevelFile) around the run
// of its source into a fresh table.
#include "LevelReader.h"

#include "files/DataFiles.h"
#include "files/LevelFile.h"

#include <io/ByteArrayInputStream.h>
#include <lua/LuaException.h>
#include <lua/LuaState.h>
#include <lua/StackGuard.h>

#include <lua.h>

lua::LuaTable readLevel(lua::LuaState* state, const lang::Array<char>& cipherText, const lang::Array<char>& key,
                        const lang::String& fileName)
{
    // The LevelFile constructor checks cipherText; source() is the decrypted Lua text that is then
    // run.
    LevelFile file(cipherText, key, fileName);
    const lang::Array<char>& text = file.source();
    lua::LuaTable level(state);
    // The new table is the chunk's environment, so the names the level assigns become the table's
    // fields.
    runShippedChunk(state, &level, text, fileName, fileName);

    lua_State* lua = state->getLua();
    lua::StackGuard guard(lua);
    level.pushField("filename");
    size_t length = 0;
    // A "filename" that is not a string, nil included, reaches checkNamed as null; the length lets
    // a name holding zero bytes be compared whole.
    const char* named = lua_type(lua, -1) == LUA_TSTRING ? lua_tolstring(lua, -1, &length) : nullptr;
    file.checkNamed(named, length);
    return level;
}

void runShippedChunk(lua::LuaState* state, lua::LuaTable* environment, const lang::Array<char>& text,
                     const lang::String& chunkName, const lang::String& fileName)
{
    try
    {
        io::ByteArrayInputStream in(text.data(), text.size());
        state->runChunk(environment, &in, text.size(), chunkName);
    }
    catch (const lua::LuaException& e)
    {
        const lang::String line = DataFiles::wrongKeyLine(text, fileName);
        // With no hint line for this text the original exception is rethrown unchanged; otherwise
        // a new one carries the message with the hint on a second line.
        if (line.isEmpty())
            throw;
        throw lua::LuaException(lang::Format("{0}\n{1}", e.getMessage().toString(), line));
    }
}
