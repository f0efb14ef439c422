// Private to the lua library: the Lua-text writer behind LuaTable::serialize,
// and the two rules it shares with the visitor walk of LuaTable::accept.
#ifndef LUA_LUATEXTWRITER_H
#define LUA_LUATEXTWRITER_H

#include <lua.h>

#include <cstring>
#include <vector>

namespace io
{
class OutputStream;
}

namespace lua
{

// True when the key at index is exactly text (the walk and the writer both
// pass over "_G", the globals link of every native object's table).
inline bool isStringKey(lua_State* lua, int index, const char* text)
{
    size_t length = 0;
    const char* key = lua_tolstring(lua, index, &length);
    return length == strlen(text) && memcmp(key, text, length) == 0;
}

// True when table is one of those being walked or written: following it
// would close a cycle.
inline bool onPath(const std::vector<const void*>& path, const void* table)
{
    for (const void* p : path)
    {
        if (p == table)
            return true;
    }
    return false;
}

// Writes the entries of the table on top of lua's stack to out as Lua text,
// with the contract of LuaTable::serialize; the stack keeps its height.
void writeLuaText(lua_State* lua, io::OutputStream* out, int indent, bool bracketKeys);

} // namespace lua

#endif
