// The one way the engine talks to a Lua 5.1 interpreter: creation with the
// game's libraries, exact type access to stack values, chunk loading from a
// stream and calls into Lua that survive any error.
//
// Error model. Lua is compiled as C++, so a Lua error and a native exception
// thrown by a native function both unwind through the interpreter. Calls that
// the engine makes into Lua (runChunk, call, LuaTable::call) run under Lua's
// protection, so the interpreter restores its own call state first; then a
// native exception continues to the caller unchanged (the same object) and a
// Lua error arrives as lua::LuaException carrying the message and the Lua call
// stack. A state survives any number of failures.
//
// A script's own pcall, xpcall and coroutine.resume do catch native exceptions
// (as Lua's exception-based build always has): they answer false and the
// exception's message text (a lang::Throwable's message, a std::exception's
// what(), else "Unknown exception happened"). coroutine.wrap passes a native
// exception on unchanged, as it does with a Lua error. Without such a guard in
// the script, a native exception reaches the engine's caller.
//
// The global "error" throws lua::LuaException straight away; its message is the
// first argument (the level argument is accepted and ignored) followed by the
// call stack.
#ifndef LUA_LUASTATE_H
#define LUA_LUASTATE_H

#include <lang/Object.h>
#include <lang/String.h>
#include <lua/LuaTable.h>

#include <lua.h>

#include <exception>

namespace io
{
class InputStream;
}

namespace lua
{

class LuaState : public lang::Object
{
public:
    // Creates the interpreter with the libraries base, package, table, io, os,
    // string and math (no debug) and the engine's error handling.
    LuaState();
    ~LuaState() override;

    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // The owner of an interpreter or of any of its coroutine threads; null for
    // an interpreter that no LuaState made.
    static LuaState* fromLua(lua_State* lua);

    // The thread that stack operations work on: the interpreter itself, or the
    // coroutine whose native call is running now.
    lua_State* getLua() const { return m_active; }
    // The interpreter this object owns.
    lua_State* getMainLua() const { return m_lua; }
    LuaTable& getGlobals() { return m_globals; }

    // Exact type access: each tests the type first and throws the
    // "Excepted type" message on any other (no number/string coercion).
    bool toBoolean(int index);
    float toNumber(int index)
    {
        checkType(index, LUA_TNUMBER);
        return static_cast<float>(lua_tonumber(m_active, index));
    }
    // Valid while the value stays on the stack.
    const char* toString(int index);
    // Assigns every byte of the string, embedded zeros included.
    void toString(int index, lang::String& out);
    // A new handle with its own reference to the table.
    LuaTable toTable(int index);

    // Pushes every byte of text, embedded zeros included, onto lua's stack.
    static void pushString(lua_State* lua, const lang::String& text);
    void pushNewTable();
    // Pushes nil for a null handle or one without a reference.
    void pushTable(const LuaTable* table);

    // Compiles size bytes of Lua source or precompiled chunk from in and runs
    // it once; with an environment the chunk's globals live in that table.
    void runChunk(LuaTable* environment, io::InputStream* in, int size, const lang::String& chunkName);

    // Calls the function below the argumentCount values on top of the stack
    // (Lua's lua_call protocol: function and arguments are popped, resultCount
    // results pushed, LUA_MULTRET for all) under the error model above.
    void call(int argumentCount, int resultCount);

    // Returns when the value at index has exactly that type (-1 above the top).
    void checkType(int index, int type)
    {
        // Positions 1 to LUA_MINSTACK are always inside the running function's
        // frame, where Lua itself answers "none" above the top.
        int found = index > 0 && index <= LUA_MINSTACK ? lua_type(m_active, index) : typeAt(m_active, index);
        if (found != type)
            throwTypeMismatch(index, type);
    }

    static const char* getTypeName(int type);
    // Appends the call-stack text to the zero-terminated text in buffer,
    // never writing past buffer[size - 1].
    static void getCallStack(char* buffer, int size, lua_State* lua);
    // Panic function and message handler of the engine's calls: throws
    // lua::LuaException with the value on top as text plus the call stack.
    static int onError(lua_State* lua);

    // The type at index, -1 for a position outside the stack (safe to ask
    // with Lua's API checks on).
    static int typeAt(lua_State* lua, int index);
    // Makes room for count more values on the stack of lua; throws
    // lua::LuaException when the stack cannot grow that far.
    static void ensureStack(lua_State* lua, int count);

    // Bookkeeping of native exceptions that leave one of the binding's native
    // functions on a coroutine thread, where Lua's resume would otherwise drop
    // them. Called by the dispatchers; not for general use.
    void noteNativeError(lua_State* thread, const std::exception_ptr& error);
    // The recorded exception when it left the given thread, else null.
    std::exception_ptr takeNativeError(lua_State* thread);

    // Makes thread the one that stack operations work on; returns the previous
    // one (see lua::ActiveThread).
    lua_State* setActiveThread(lua_State* thread)
    {
        lua_State* previous = m_active;
        m_active = thread;
        return previous;
    }

    // The registered name of the native entry whose arguments are being read
    // (see lua::ActiveThread), put before the "Excepted type" message; null
    // for none. Returns the previous one.
    const char* setEntryName(const char* name)
    {
        const char* previous = m_entryName;
        m_entryName = name;
        return previous;
    }

private:
    lua_State* m_lua;
    LuaTable m_globals;
    int m_threadReference;

    lua_State* m_active;
    int m_handlerReference;
    int m_trampolineReference;
    std::exception_ptr m_nativeError;
    lua_State* m_nativeErrorThread;
    const char* m_entryName;

    [[noreturn]] void throwTypeMismatch(int index, int type);
    void installScriptFunctions();
};

} // namespace lua

#endif
