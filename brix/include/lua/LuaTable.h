// Handle of one Lua table held by a registry reference: raw typed reads and
// writes, calls of the table's functions, a visitor walk and Lua-text output.
//
// Every operation leaves the Lua stack as it found it, also when it throws.
// Reads and writes are raw (metatables are not consulted). Getters are lenient
// and never throw on a type; getTable does. A handle must not outlive its
// lua::LuaState; operations other than destruction, assignment and being
// pushed need a handle that refers to a table (lua::LuaException otherwise).
#ifndef LUA_LUATABLE_H
#define LUA_LUATABLE_H

#include <lang/Object.h>
#include <lang/String.h>
#include <lua/StackGuard.h>

namespace io
{
class InputStream;
class OutputStream;
} // namespace io

namespace lua
{

class LuaState;
class LuaTableVisitor;

class LuaTable : public lang::Object
{
public:
    // An empty handle: no state, reference -1.
    LuaTable();
    // A handle on a new empty table.
    explicit LuaTable(LuaState* state);
    // Copies take a reference of their own to the same table.
    LuaTable(const LuaTable& other);
    LuaTable(LuaTable&& other) noexcept;
    LuaTable& operator=(const LuaTable& other);
    LuaTable& operator=(LuaTable&& other) noexcept;
    ~LuaTable() override;

    LuaState* getState() const { return m_state; }
    int getReference() const { return m_reference; }
    bool hasReference() const { return m_state != nullptr && m_reference >= 0; }

    // Raw writes; the value replaces what was there.
    void remove(int index);
    void remove(const lang::String& key);
    void remove(const char* key);
    void setString(int index, const lang::String& value);
    // A null value stores nil.
    void setString(int index, const char* value);
    void setString(const char* key, const lang::String& value);
    void setString(const char* key, const char* value);
    void setNumber(int index, float value);
    void setNumber(const char* key, float value);
    void setBoolean(int index, bool value);
    void setBoolean(const lang::String& key, bool value);
    void setBoolean(const char* key, bool value);
    // Stores nil when table is null or holds no reference.
    void setTable(int index, const LuaTable* table);
    void setTable(const lang::String& key, const LuaTable* table);
    void setTable(const char* key, const LuaTable* table);

    // A string's text or a number as "%.6g"; else empty.
    lang::String getString(const char* key) const;
    lang::String getString(int index) const;
    // A number, or a string that Lua reads as one; else 0.
    float getNumber(const lang::String& key) const;
    float getNumber(const char* key) const;
    float getNumber(int index) const;
    // Lua truth: false only for nil (also absent) and false.
    bool getBoolean(const char* key) const;
    bool getBoolean(int index) const;
    // A key read with its default: the number when isNumber holds, the
    // boolean when isBoolean holds, else fallback (so a boolean key holding
    // something else counts as absent).
    float getNumberOr(const char* key, float fallback) const;
    float getNumberOr(int index, float fallback) const;
    bool getBooleanOr(const char* key, bool fallback) const;
    bool getBooleanOr(int index, bool fallback) const;
    // A new handle; throws lua::LuaException when the value is not a table.
    LuaTable getTable(const lang::String& key) const;
    LuaTable getTable(const char* key) const;
    LuaTable getTable(int index) const;

    bool isNil(int index) const;
    // True for strings and numbers.
    bool isString(const char* key) const;
    bool isString(int index) const;
    // True for numbers and strings that Lua reads as numbers.
    bool isNumber(const char* key) const;
    bool isNumber(const lang::String& key) const;
    bool isNumber(int index) const;
    bool isTable(const char* key) const;
    bool isTable(const lang::String& key) const;
    bool isTable(int index) const;
    bool isBoolean(const char* key) const;
    bool isBoolean(int index) const;

    // Pushes t[key] (raw); the table itself is not left on the stack.
    void pushField(const char* key) const;

    // Calls the function t[name] with the arguments and no results (see
    // lua::LuaState::call for what a failure does). Numbers (float, double,
    // int), booleans and strings (lang::String, const char*) may be passed.
    void call(const char* name);
    void call(const char* name, float a, float b);
    void call(const char* name, const lang::String& text);
    template <class... A>
    void call(const char* name, const A&... args)
    {
        lua_State* thread = activeLua();
        StackGuard guard(thread);
        prepareCall(thread, name, static_cast<int>(sizeof...(A)));
        (pushArgument(thread, args), ...);
        callPrepared(static_cast<int>(sizeof...(A)));
    }

    // Number of entries of a full traversal (all keys).
    int size() const;

    // Runs the whole stream as a chunk named after it, with this table as environment.
    void runChunk(io::InputStream* in);

    // Walks the entries (see lua::LuaTableVisitor); nested tables recursively,
    // a table that is already being walked is skipped.
    void accept(LuaTableVisitor& visitor) const;

    // Writes the table as Lua text that reads back as the same data, its
    // entries indented by indent blanks (a nested table's by four more).
    // With bracketKeys false (the top level of a settings or level file)
    // entries are lines name = value; with it true, and always inside nested
    // tables (written in braces), string keys are bracketed, the values
    // under 1, 2, 3... before the first keyed entry are a comma-separated
    // run, and other number keys are bracketed. Strings keep every byte
    // (quotes, backslashes, line breaks and control bytes escaped); numbers
    // keep their exact float value (negative zero is written as 0, the
    // infinities as 1e999 and -1e999, NaN as 0/0). Left out, since
    // Lua text cannot hold them: keys that are neither strings nor numbers;
    // with bracketKeys false number keys and string keys that are not Lua
    // names; the "_G" entry; and entries whose value is a table already
    // being written (a cycle, as in every native object's "this"). Stream
    // failures pass through; the stack is left as it was.
    void serialize(io::OutputStream* out, int indent, bool bracketKeys) const;

protected:
    friend class LuaState;

    // Adopts a registry reference.
    LuaTable(LuaState* state, int reference) : m_state(state), m_reference(reference) {}

    // The thread to work on, after checking that the handle refers to a table.
    lua_State* activeLua() const;
    // Pushes the table.
    void pushSelf(lua_State* lua) const;

private:
    LuaState* m_state;
    int m_reference;

    void release();
    void takeReferenceOf(const LuaTable& other);

    // Pushes t[name] and makes room for the arguments.
    void prepareCall(lua_State* thread, const char* name, int argumentCount);
    void callPrepared(int argumentCount);
    static void pushArgument(lua_State* thread, float value);
    static void pushArgument(lua_State* thread, double value);
    static void pushArgument(lua_State* thread, int value);
    static void pushArgument(lua_State* thread, bool value);
    static void pushArgument(lua_State* thread, const lang::String& value);
    static void pushArgument(lua_State* thread, const char* value);
};

} // namespace lua

#endif
