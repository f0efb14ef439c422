// The in-place write reads the table's hash part as the library's own
// look-up of a string key does (Lua 5.1's lobject.h and ltable.h, the
// library this engine builds and links): the key's main position, then its
// collision chain, comparing interned strings by address. Only numbers and
// booleans are written that way; they are not collectable, so the garbage
// collector's write barrier has nothing to do, as in lua_rawset.
#include <lua/RawFieldWriter.h>

#include <lang/Format.h>
#include <lua/LuaException.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>

#include <lobject.h>
#include <lstate.h>
#include <ltable.h>
#include <lua.h>

namespace lua
{

RawFieldWriter::RawFieldWriter(lua_State* lua, const char* const* keys, int count) : m_lua(lua), m_guard(lua)
{
    if (count < 0 || count > MAX_KEYS)
        throw LuaException(lang::Format("A raw field writer takes at most {0} keys, not {1}", MAX_KEYS, count));
    LuaState::ensureStack(lua, count + 3);
    m_firstKey = lua_gettop(lua) + 1;
    for (int i = 0; i < count; ++i)
    {
        lua_pushstring(lua, keys[i]);
        m_keys[i] = rawtsvalue(lua->top - 1);
    }
}

void RawFieldWriter::open(const LuaTable& table)
{
    if (table.hasReference())
    {
        lua_rawgeti(m_lua, LUA_REGISTRYINDEX, table.getReference());
        if (lua_istable(m_lua, -1))
        {
            m_table = hvalue(m_lua->top - 1);
            return;
        }
        lua_pop(m_lua, 1);
    }
    throw LuaException(lang::Format("Table handle holds no table"));
}

void* RawFieldWriter::existingSlot(int key) const
{
    Table* table = static_cast<Table*>(m_table);
    const TString* wanted = static_cast<const TString*>(m_keys[key]);
    Node* node = gnode(table, lmod(wanted->tsv.hash, sizenode(table)));
    do
    {
        if (ttisstring(gkey(node)) && rawtsvalue(gkey(node)) == wanted)
        {
            // As the library's raw set: the table's cache of absent
            // metamethods is no longer to be trusted.
            table->flags = 0;
            return gval(node);
        }
        node = gnext(node);
    } while (node);
    return nullptr;
}

void RawFieldWriter::setNumber(int key, float value)
{
    if (TValue* slot = static_cast<TValue*>(existingSlot(key)))
    {
        setnvalue(slot, value);
        return;
    }
    lua_pushvalue(m_lua, m_firstKey + key);
    lua_pushnumber(m_lua, value);
    lua_rawset(m_lua, -3);
}

void RawFieldWriter::setBoolean(int key, bool value)
{
    if (TValue* slot = static_cast<TValue*>(existingSlot(key)))
    {
        setbvalue(slot, value ? 1 : 0);
        return;
    }
    lua_pushvalue(m_lua, m_firstKey + key);
    lua_pushboolean(m_lua, value);
    lua_rawset(m_lua, -3);
}

void RawFieldWriter::close()
{
    m_table = nullptr;
    lua_pop(m_lua, 1);
}

} // namespace lua
