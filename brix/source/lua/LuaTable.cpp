// Table handles: registry-reference ownership, raw access, calls and the
// visitor walk. The Lua text of serialize is written by LuaTextWriter.cpp.
#include <lua/LuaTable.h>

#include "LuaTextWriter.h"

#include <io/InputStream.h>
#include <lang/toInt32.h>
#include <lua/LuaException.h>
#include <lua/LuaState.h>
#include <lua/LuaTableVisitor.h>

#include <lauxlib.h>

#include <vector>

namespace lua
{

namespace
{

// Integer keys go in as numbers, so t[1] and t["1"] are separate entries.
void pushKey(lua_State* lua, int index)
{
    lua_pushinteger(lua, index);
}

void pushKey(lua_State* lua, const char* key)
{
    lua_pushstring(lua, key);
}

void pushKey(lua_State* lua, const lang::String& key)
{
    LuaState::pushString(lua, key);
}

lua_State* threadOf(const LuaTable& table)
{
    // An empty handle fails here rather than reaching a null state.
    if (!table.hasReference())
        throw LuaException(lang::Format("Table handle holds no table"));
    return table.getState()->getLua();
}

// t[key] = the value that push leaves on the stack, raw.
template <class Key, class Push>
void rawSet(const LuaTable& table, const Key& key, Push push)
{
    // The stack holds table, key, value. lua_rawset pops the key and the value and bypasses any
    // __newindex metamethod.
    lua_State* lua = threadOf(table);
    StackGuard guard(lua);
    LuaState::ensureStack(lua, 3);
    lua_rawgeti(lua, LUA_REGISTRYINDEX, table.getReference());
    pushKey(lua, key);
    push(lua);
    lua_rawset(lua, -3);
}

// read(lua) with t[key] (raw) on top of the stack.
template <class Key, class Read>
auto rawGet(const LuaTable& table, const Key& key, Read read) -> decltype(read(nullptr))
{
    lua_State* lua = threadOf(table);
    StackGuard guard(lua);
    LuaState::ensureStack(lua, 2);
    lua_rawgeti(lua, LUA_REGISTRYINDEX, table.getReference());
    pushKey(lua, key);
    // lua_rawget replaces the key with the value and ignores __index, so read sees t[key] at -1
    // and the table at -2.
    lua_rawget(lua, -2);
    return read(lua);
}

lang::String readString(lua_State* lua)
{
    lang::String text;
    int type = lua_type(lua, -1);
    // A number is returned as its text. Every other type, nil included, gives an empty string.
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
    {
        // The value is a copy on the stack, so converting it in place is harmless.
        size_t length = 0;
        const char* chars = lua_tolstring(lua, -1, &length);
        text.assignChars(chars, static_cast<int>(length));
    }
    return text;
}

float readNumber(lua_State* lua)
{
    // Numeric strings convert as well, and anything else gives 0. The lua_Number is narrowed to
    // float.
    return lua_isnumber(lua, -1) ? static_cast<float>(lua_tonumber(lua, -1)) : 0.0f;
}

bool readBoolean(lua_State* lua)
{
    // Lua's truth rule applies: only nil and false give false, so 0 and an empty string both give
    // true.
    return lua_toboolean(lua, -1) != 0;
}

template <int Type>
bool hasType(lua_State* lua)
{
    // An exact type test, with no conversion between strings and numbers.
    return lua_type(lua, -1) == Type;
}

bool isNilValue(lua_State* lua)
{
    return lua_isnil(lua, -1);
}

bool isStringValue(lua_State* lua)
{
    int type = lua_type(lua, -1);
    // Counts numbers as strings, matching what readString accepts.
    return type == LUA_TSTRING || type == LUA_TNUMBER;
}

bool isNumberValue(lua_State* lua)
{
    // True for numbers and for strings that convert to one, such as "12", matching readNumber.
    return lua_isnumber(lua, -1) != 0;
}

template <class Key>
LuaTable readTable(const LuaTable& table, const Key& key, const lang::Format::Argument& shownKey)
{
    LuaState* state = table.getState();
    // shownKey names the key in the failure message. A missing key reads as nil and fails with
    // type NIL.
    return rawGet(table, key,
                  [&](lua_State* lua)
                  {
                      int type = lua_type(lua, -1);
                      if (type != LUA_TTABLE)
                          throw LuaException(
                              lang::Format("Tried to get value {0} from table, but type was {1} instead of {2}",
                                           shownKey, LuaState::getTypeName(type), LuaState::getTypeName(LUA_TTABLE)));
                      // The value on top gets its own registry reference through toTable.
                      return state->toTable(-1);
                  });
}

// Walks the table on top of the stack; tables already on path are skipped.
void walk(LuaState* state, lua_State* lua, LuaTableVisitor& visitor, std::vector<const void*>& path)
{
    // Room for the nil that starts lua_next, then the key and the value. Each nested call checks
    // again.
    LuaState::ensureStack(lua, 3);
    int table = lua_gettop(lua);
    // path holds only the tables on the current chain. A table reached again through itself is
    // skipped, while a table reached by two separate branches is walked twice.
    path.push_back(lua_topointer(lua, table));
    lua_pushnil(lua);
    while (lua_next(lua, table))
    {
        const char* name = nullptr;
        bool byName = false;
        int index = 0;
        if (lua_type(lua, -2) == LUA_TSTRING)
        {
            // LuaObject stores the globals under _G in every object table. Entries that
            // isStringKey matches to "_G" are left out together with their values.
            if (isStringKey(lua, -2, "_G"))
            {
                // Pops only the value; lua_next needs the key left in place.
                lua_pop(lua, 1);
                continue;
            }
            name = lua_tostring(lua, -2);
            byName = true;
        }
        else
        {
            // Keys that are neither strings nor numbers fail the type check.
            state->checkType(-2, LUA_TNUMBER);
            // lua_tonumber leaves the key as it is, which the next lua_next call relies on.
            index = lang::clampToInt32(lua_tonumber(lua, -2));
            byName = index < 0;
        }

        // Only booleans, numbers, strings and tables reach the visitor. Functions, userdata and
        // threads are passed over.
        switch (lua_type(lua, -1))
        {
        case LUA_TBOOLEAN:
        {
            bool value = lua_toboolean(lua, -1) != 0;
            byName ? visitor.visitBoolean(name, value) : visitor.visitBoolean(index, value);
            break;
        }
        case LUA_TNUMBER:
        {
            double value = static_cast<double>(lua_tonumber(lua, -1));
            byName ? visitor.visitNumber(name, value) : visitor.visitNumber(index, value);
            break;
        }
        case LUA_TSTRING:
        {
            const char* value = lua_tostring(lua, -1);
            byName ? visitor.visitString(name, value) : visitor.visitString(index, value);
            break;
        }
        case LUA_TTABLE:
            if (!onPath(path, lua_topointer(lua, -1)))
            {
                // name is null for a table stored under a number key.
                visitor.beginTable(name);
                // The nested table is on top, which is where walk expects its table to be.
                walk(state, lua, visitor, path);
                visitor.endTable();
            }
            break;
        default:
            break;
        }
        // Pops the value and leaves the key for the next lua_next.
        lua_pop(lua, 1);
    }
    path.pop_back();
}

} // namespace

// A reference of -1 marks an empty handle.
LuaTable::LuaTable() : m_state(nullptr), m_reference(-1)
{
}

LuaTable::LuaTable(LuaState* state) : m_state(state), m_reference(-1)
{
    // A fresh empty table, referenced straight from the stack by luaL_ref, which pops it.
    state->pushNewTable();
    m_reference = luaL_ref(state->getLua(), LUA_REGISTRYINDEX);
}

LuaTable::LuaTable(const LuaTable& other) : lang::Object(), m_state(nullptr), m_reference(-1)
{
    // Takes a reference of its own, so the two handles release independently.
    takeReferenceOf(other);
}

// Takes over the reference and leaves other empty, so the reference is released only once.
LuaTable::LuaTable(LuaTable&& other) noexcept : lang::Object(), m_state(other.m_state), m_reference(other.m_reference)
{
    other.m_state = nullptr;
    other.m_reference = -1;
}

LuaTable& LuaTable::operator=(const LuaTable& other)
{
    if (this != &other)
        takeReferenceOf(other);
    return *this;
}

LuaTable& LuaTable::operator=(LuaTable&& other) noexcept
{
    // Moving a handle into itself leaves it as it was.
    if (this != &other)
    {
        // Drops this handle's own reference before taking over the other's.
        release();
        m_state = other.m_state;
        m_reference = other.m_reference;
        other.m_state = nullptr;
        other.m_reference = -1;
    }
    return *this;
}

LuaTable::~LuaTable()
{
    release();
}

void LuaTable::release()
{
    // Only a handle with both a state and a reference unrefs. Calling release again on an emptied
    // handle does nothing.
    if (m_state && m_reference >= 0)
        luaL_unref(m_state->getLua(), LUA_REGISTRYINDEX, m_reference);
    m_state = nullptr;
    m_reference = -1;
}

// The new reference is taken before the old one goes, so that assigning a
// handle of the same table never lets the table go.
void LuaTable::takeReferenceOf(const LuaTable& other)
{
    // An empty source, or one whose interpreter handle is null, empties this handle as well.
    if (!other.hasReference() || !other.m_state->getLua())
    {
        release();
        return;
    }
    lua_State* lua = other.m_state->getLua();
    LuaState::ensureStack(lua, 1);
    lua_rawgeti(lua, LUA_REGISTRYINDEX, other.m_reference);
    // luaL_ref pops the copy and returns a new registry key for the same table.
    int reference = luaL_ref(lua, LUA_REGISTRYINDEX);
    LuaState* state = other.m_state;
    release();
    m_state = state;
    m_reference = reference;
}

lua_State* LuaTable::activeLua() const
{
    return threadOf(*this);
}

// There is no empty check here: the handle must already hold a reference.
void LuaTable::pushSelf(lua_State* lua) const
{
    LuaState::ensureStack(lua, 1);
    lua_rawgeti(lua, LUA_REGISTRYINDEX, m_reference);
}

void LuaTable::remove(int index)
{
    // Setting nil removes the entry.
    rawSet(*this, index, [](lua_State* lua) { lua_pushnil(lua); });
}

void LuaTable::remove(const lang::String& key)
{
    rawSet(*this, key, [](lua_State* lua) { lua_pushnil(lua); });
}

void LuaTable::remove(const char* key)
{
    rawSet(*this, key, [](lua_State* lua) { lua_pushnil(lua); });
}

void LuaTable::setString(int index, const lang::String& value)
{
    rawSet(*this, index, [&](lua_State* lua) { LuaState::pushString(lua, value); });
}

void LuaTable::setString(int index, const char* value)
{
    rawSet(*this, index, [&](lua_State* lua) { lua_pushstring(lua, value); });
}

void LuaTable::setString(const char* key, const lang::String& value)
{
    rawSet(*this, key, [&](lua_State* lua) { LuaState::pushString(lua, value); });
}

void LuaTable::setString(const char* key, const char* value)
{
    rawSet(*this, key, [&](lua_State* lua) { lua_pushstring(lua, value); });
}

void LuaTable::setNumber(int index, float value)
{
    rawSet(*this, index, [&](lua_State* lua) { lua_pushnumber(lua, value); });
}

void LuaTable::setNumber(const char* key, float value)
{
    rawSet(*this, key, [&](lua_State* lua) { lua_pushnumber(lua, value); });
}

void LuaTable::setBoolean(int index, bool value)
{
    rawSet(*this, index, [&](lua_State* lua) { lua_pushboolean(lua, value); });
}

void LuaTable::setBoolean(const lang::String& key, bool value)
{
    rawSet(*this, key, [&](lua_State* lua) { lua_pushboolean(lua, value); });
}

void LuaTable::setBoolean(const char* key, bool value)
{
    rawSet(*this, key, [&](lua_State* lua) { lua_pushboolean(lua, value); });
}

void LuaTable::setTable(int index, const LuaTable* table)
{
    // A null or empty table handle pushes nil, which removes the entry.
    rawSet(*this, index, [&](lua_State*) { m_state->pushTable(table); });
}

void LuaTable::setTable(const lang::String& key, const LuaTable* table)
{
    rawSet(*this, key, [&](lua_State*) { m_state->pushTable(table); });
}

void LuaTable::setTable(const char* key, const LuaTable* table)
{
    rawSet(*this, key, [&](lua_State*) { m_state->pushTable(table); });
}

lang::String LuaTable::getString(const char* key) const
{
    return rawGet(*this, key, readString);
}

lang::String LuaTable::getString(int index) const
{
    return rawGet(*this, index, readString);
}

float LuaTable::getNumber(const lang::String& key) const
{
    return rawGet(*this, key, readNumber);
}

float LuaTable::getNumber(const char* key) const
{
    return rawGet(*this, key, readNumber);
}

float LuaTable::getNumber(int index) const
{
    return rawGet(*this, index, readNumber);
}

bool LuaTable::getBoolean(const char* key) const
{
    return rawGet(*this, key, readBoolean);
}

bool LuaTable::getBoolean(int index) const
{
    return rawGet(*this, index, readBoolean);
}

float LuaTable::getNumberOr(const char* key, float fallback) const
{
    // This takes two lookups. A numeric string such as "3" counts as a number and reads as 3.
    return isNumber(key) ? getNumber(key) : fallback;
}

float LuaTable::getNumberOr(int index, float fallback) const
{
    return isNumber(index) ? getNumber(index) : fallback;
}

bool LuaTable::getBooleanOr(const char* key, bool fallback) const
{
    // Only a real boolean is read. A 0 or a string gives the fallback, where getBoolean would give
    // true.
    return isBoolean(key) ? getBoolean(key) : fallback;
}

bool LuaTable::getBooleanOr(int index, bool fallback) const
{
    return isBoolean(index) ? getBoolean(index) : fallback;
}

LuaTable LuaTable::getTable(const lang::String& key) const
{
    // The key also serves as the text shown in a failure message.
    return readTable(*this, key, key);
}

LuaTable LuaTable::getTable(const char* key) const
{
    return readTable(*this, key, key);
}

LuaTable LuaTable::getTable(int index) const
{
    return readTable(*this, index, index);
}

bool LuaTable::isNil(int index) const
{
    return rawGet(*this, index, isNilValue);
}

bool LuaTable::isString(const char* key) const
{
    return rawGet(*this, key, isStringValue);
}

bool LuaTable::isString(int index) const
{
    return rawGet(*this, index, isStringValue);
}

bool LuaTable::isNumber(const char* key) const
{
    return rawGet(*this, key, isNumberValue);
}

bool LuaTable::isNumber(const lang::String& key) const
{
    return rawGet(*this, key, isNumberValue);
}

bool LuaTable::isNumber(int index) const
{
    return rawGet(*this, index, isNumberValue);
}

bool LuaTable::isTable(const char* key) const
{
    return rawGet(*this, key, hasType<LUA_TTABLE>);
}

bool LuaTable::isTable(const lang::String& key) const
{
    return rawGet(*this, key, hasType<LUA_TTABLE>);
}

bool LuaTable::isTable(int index) const
{
    return rawGet(*this, index, hasType<LUA_TTABLE>);
}

bool LuaTable::isBoolean(const char* key) const
{
    return rawGet(*this, key, hasType<LUA_TBOOLEAN>);
}

bool LuaTable::isBoolean(int index) const
{
    return rawGet(*this, index, hasType<LUA_TBOOLEAN>);
}

void LuaTable::pushField(const char* key) const
{
    lua_State* lua = activeLua();
    LuaState::ensureStack(lua, 2);
    // Leaves t[key], read raw, on the stack with the table removed. That is one value more than
    // before, and the caller must pop it.
    lua_rawgeti(lua, LUA_REGISTRYINDEX, m_reference);
    lua_pushstring(lua, key);
    lua_rawget(lua, -2);
    lua_remove(lua, -2);
}

void LuaTable::call(const char* name)
{
    call<>(name);
}

void LuaTable::call(const char* name, float a, float b)
{
    call<float, float>(name, a, b);
}

void LuaTable::call(const char* name, const lang::String& text)
{
    call<lang::String>(name, text);
}

void LuaTable::prepareCall(lua_State* thread, const char* name, int argumentCount)
{
    pushField(name);
    // Said here, by the name the engine calls: Lua would only say that it
    // cannot call a nil value, often with no call stack to name what was
    // missing. Lua's own text and the call stack come first, as any failed
    // call reports them.
    const int type = lua_type(thread, -1);
    LuaState::ensureStack(thread, 2);
    // luaL_getmetafield pushes __call when the value has one, so a callable table or userdata
    // passes this check.
    if (type != LUA_TFUNCTION && !luaL_getmetafield(thread, -1, "__call"))
    {
        // The call stack is cut if it does not fit in the 2000 bytes.
        char stack[2000] = "";
        LuaState::getCallStack(stack, sizeof stack, thread);
        const lang::String own =
            lang::Format("attempt to call a {0} value{1}", lua_typename(thread, type), stack).toString();
        // A missing name and a value that is not callable get different messages.
        if (type == LUA_TNIL)
        {
            throw MissingFunctionException(lang::Format(
                "{0}\nThe engine calls the script function {1}, which the game's scripts do not define", own, name));
        }
        throw MissingFunctionException(
            lang::Format("{0}\nThe engine calls the script function {1}, but the game's scripts made it a {2} value",
                         own, name, lua_typename(thread, type)));
    }
    // Pops the __call field, leaving the callable value on top for the arguments that follow.
    if (type != LUA_TFUNCTION)
        lua_pop(thread, 1);
    // Makes room for the arguments the caller pushes next.
    LuaState::ensureStack(thread, argumentCount);
}

void LuaTable::callPrepared(int argumentCount)
{
    // Expects the function and argumentCount arguments on top. Any results are dropped.
    m_state->call(argumentCount, 0);
}

void LuaTable::pushArgument(lua_State* thread, float value)
{
    lua_pushnumber(thread, value);
}

void LuaTable::pushArgument(lua_State* thread, double value)
{
    // Every number is pushed as a lua_Number.
    lua_pushnumber(thread, static_cast<lua_Number>(value));
}

void LuaTable::pushArgument(lua_State* thread, int value)
{
    lua_pushnumber(thread, static_cast<lua_Number>(value));
}

void LuaTable::pushArgument(lua_State* thread, bool value)
{
    lua_pushboolean(thread, value);
}

void LuaTable::pushArgument(lua_State* thread, const lang::String& value)
{
    LuaState::pushString(thread, value);
}

void LuaTable::pushArgument(lua_State* thread, const char* value)
{
    lua_pushstring(thread, value);
}

int LuaTable::size() const
{
    lua_State* lua = activeLua();
    StackGuard guard(lua);
    LuaState::ensureStack(lua, 3);
    lua_rawgeti(lua, LUA_REGISTRYINDEX, m_reference);
    int count = 0;
    lua_pushnil(lua);
    // Counts every entry, the hash part included: {1, 2, x = 3} gives 3.
    while (lua_next(lua, -2))
    {
        ++count;
        lua_pop(lua, 1);
    }
    return count;
}

void LuaTable::runChunk(io::InputStream* in)
{
    // Fails on an empty handle before m_state is used. The chunk's size comes from available() and
    // its name from the stream's toString.
    activeLua();
    // This table becomes the chunk's environment.
    m_state->runChunk(this, in, in->available(), in->toString());
}

void LuaTable::accept(LuaTableVisitor& visitor) const
{
    lua_State* lua = activeLua();
    StackGuard guard(lua);
    pushSelf(lua);
    // The walk starts with an empty path and with the table on top.
    std::vector<const void*> path;
    walk(m_state, lua, visitor, path);
}

void LuaTable::serialize(io::OutputStream* out, int indent, bool bracketKeys) const
{
    lua_State* lua = activeLua();
    StackGuard guard(lua);
    pushSelf(lua);
    // writeLuaText works on the table that pushSelf left on top.
    writeLuaText(lua, out, indent, bracketKeys);
}

} // namespace lua
