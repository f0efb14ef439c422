// Reading a level file: the encrypted Lua source of a level run into a fresh
// table, which must name the file it came from (the checks are
// files/LevelFile's).
#ifndef COMMON_LEVELREADER_H
#define COMMON_LEVELREADER_H

#include <lang/Array.h>
#include <lang/String.h>
#include <lua/LuaTable.h>

namespace lua
{
class LuaState;
}

// Decrypts cipherText with key and runs it as Lua source with a new table as
// its environment; the table's "filename" must be the string fileName (the
// file's name and extension). Throws lang::Exception for text that is not
// cipher text, for a precompiled chunk (the interpreter does not check those)
// and for a wrong or missing "filename", lua::LuaException for a Lua error.
lua::LuaTable readLevel(lua::LuaState* state, const lang::Array<char>& cipherText, const lang::Array<char>& key,
                        const lang::String& fileName);

// Runs text, what the shipped file fileName decrypted to, with environment
// (null for the globals) under chunkName. A Lua error arrives as
// lua::LuaException with its own message, and a line added when text does not
// read as Lua (files/DataFiles::wrongKeyLine).
void runShippedChunk(lua::LuaState* state, lua::LuaTable* environment, const lang::Array<char>& text,
                     const lang::String& chunkName, const lang::String& fileName);

#endif
