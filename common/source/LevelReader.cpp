// The level reader: decryption, the refusal of precompiled chunks, the run
// into a fresh table and the check of the level's own file name.
#include "LevelReader.h"

#include <io/ByteArrayInputStream.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lua/LuaState.h>
#include <lua/StackGuard.h>
#include <util/FileCipher.h>

#include <lua.h>

#include <cstring>

lua::LuaTable readLevel(lua::LuaState* state, const lang::Array<char>& cipherText, const lang::Array<char>& key,
                        const lang::String& fileName)
{
    lang::Array<char> text;
    util::FileCipher cipher;
    if (!cipherText.isEmpty() && !util::FileCipher::decrypt(cipherText, text, cipher, key))
        throw lang::Exception(
            lang::Format("{0} is not an encrypted file: its length is not a multiple of 16", fileName));
    // Lua 5.1 runs precompiled chunks unchecked; a level must be source text.
    if (!text.isEmpty() && text[0] == LUA_SIGNATURE[0])
        throw lang::Exception(lang::Format("{0} is a precompiled chunk, not Lua source", fileName));

    lua::LuaTable level(state);
    io::ByteArrayInputStream in(text.data(), text.size());
    state->runChunk(&level, &in, text.size(), fileName);

    lua_State* lua = state->getLua();
    lua::StackGuard guard(lua);
    level.pushField("filename");
    size_t length = 0;
    const char* named = lua_type(lua, -1) == LUA_TSTRING ? lua_tolstring(lua, -1, &length) : nullptr;
    if (!named)
        throw lang::Exception(lang::Format("{0} does not set its filename", fileName));
    // Compared byte for byte: a name with a zero byte in it is another name.
    if (static_cast<int>(length) != fileName.length() || std::memcmp(named, fileName.c_str(), length) != 0)
        throw lang::Exception(lang::Format("{0} names another file", fileName));
    return level;
}
