// Raw writes of numbers and booleans into a few named fields of many tables
// in a row: a frame's write-back into every body's table. Each write does
// what LuaTable's raw setters do (no metamethods, the value replaces what
// was there, a missing field is added), but a field the table already has
// is written in place: the key strings are found once for the whole run and
// the value never goes through the stack, which per field costs several
// times the write itself.
//
// The keys stay on the Lua stack while the writer lives (the writer needs
// room for them and three more slots); the stack is as before once it goes,
// also when a write throws. Between open() and close() the opened table is
// on top of the stack and nothing else may push or pop there.
#ifndef LUA_RAWFIELDWRITER_H
#define LUA_RAWFIELDWRITER_H

#include <lua/StackGuard.h>

namespace lua
{

class LuaTable;

class RawFieldWriter
{
public:
    static const int MAX_KEYS = 16;

    // keys[0] to keys[count - 1] are the fields that the writes name by
    // index. More than MAX_KEYS keys is a lua::LuaException.
    RawFieldWriter(lua_State* lua, const char* const* keys, int count);

    RawFieldWriter(const RawFieldWriter&) = delete;
    RawFieldWriter& operator=(const RawFieldWriter&) = delete;

    // The table the next writes go to. A handle without a table fails as
    // the table handle's own writes do.
    void open(const LuaTable& table);
    void setNumber(int key, float value);
    void setBoolean(int key, bool value);
    void close();

private:
    lua_State* m_lua;
    StackGuard m_guard;
    // The interned key strings, held on the stack from m_firstKey on.
    const void* m_keys[MAX_KEYS];
    int m_firstKey;
    // The opened table; null when none is open.
    void* m_table = nullptr;

    // The value slot of the key in the opened table; null when it has no
    // such field.
    void* existingSlot(int key) const;
};

} // namespace lua

#endif
