// The script library that replaces Lua's own error, pcall, xpcall,
// coroutine.resume and coroutine.wrap, so that scripts see native exceptions
// as the error model in lua/LuaState.h describes, and the trampoline and error
// text that the state's own protected calls share with it.
#include "ScriptLibrary.h"

#include <lang/Throwable.h>
#include <lang/strlcat.h>
#include <lua/LuaException.h>
#include <lua/LuaState.h>

#include <lauxlib.h>

#include <cstring>
#include <exception>

namespace lua
{

void describeError(lua_State* lua, int index, char* buffer, int size)
{
    memset(buffer, 0, static_cast<size_t>(size));
    int type = LuaState::typeAt(lua, index);
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
    {
        // An embedded zero ends the text, as it ends any C string.
        lang::strlcat(lua_tostring(lua, index), buffer, size);
    }
    LuaState::getCallStack(buffer, size, lua);
}

[[noreturn]] void rethrowFrom(lua_State* thread, const std::exception_ptr& error)
{
    LuaState* owner = LuaState::fromLua(thread);
    if (owner)
        owner->noteNativeError(thread, error);
    std::rethrow_exception(error);
}

int trampoline(lua_State* lua)
{
    Trampoline* record = static_cast<Trampoline*>(lua_touserdata(lua, 1));
    lua_remove(lua, 1);
    try
    {
        lua_call(lua, lua_gettop(lua) - 1, record->results);
    }
    catch (...)
    {
        record->error = std::current_exception();
        throw;
    }
    return lua_gettop(lua);
}

int callThroughTrampoline(lua_State* lua, int argumentCount, int resultCount, int handlerIndex, Trampoline& record)
{
    int function = lua_gettop(lua) - argumentCount - 1;
    lua_insert(lua, function);
    lua_pushlightuserdata(lua, &record);
    lua_insert(lua, function + 1);
    return lua_pcall(lua, argumentCount + 2, resultCount, handlerIndex);
}

namespace
{

// The text of a native exception as a script sees it.
lang::String nativeMessage(const std::exception_ptr& error)
{
    if (!error)
        return UNKNOWN_EXCEPTION_TEXT;
    try
    {
        std::rethrow_exception(error);
    }
    catch (const lang::Throwable& e)
    {
        try
        {
            return e.getMessage().toString();
        }
        catch (...)
        {
            return e.getMessage().formatText();
        }
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    catch (...)
    {
    }
    return UNKNOWN_EXCEPTION_TEXT;
}

// The global "error": the message is the first argument (the level is
// ignored); throws at once, past any Lua frames, to the engine's caller or to
// the script's own pcall.
int scriptError(lua_State* lua)
{
    char buffer[ERROR_MESSAGE_SIZE];
    describeError(lua, 1, buffer, ERROR_MESSAGE_SIZE);
    rethrowFrom(lua, std::make_exception_ptr(LuaException(lang::Format("{0}", lang::String(buffer)))));
}

// After a native exception ended a protected call of the script: drops the
// record of it (the script has caught it) and pushes its message text.
void pushCaughtMessage(lua_State* lua, const std::exception_ptr& error)
{
    LuaState* owner = LuaState::fromLua(lua);
    if (owner)
        owner->takeNativeError(lua);
    LuaState::pushString(lua, nativeMessage(error));
}

// pcall that also catches native exceptions, answering their message text.
int scriptPcall(lua_State* lua)
{
    luaL_checkany(lua, 1);
    luaL_checkstack(lua, 2, "too many arguments to pcall");
    int argumentCount = lua_gettop(lua) - 1;
    lua_pushvalue(lua, lua_upvalueindex(1));
    Trampoline record = {LUA_MULTRET, nullptr};
    int status = callThroughTrampoline(lua, argumentCount, LUA_MULTRET, 0, record);
    if (status == NATIVE_EXCEPTION_STATUS)
    {
        lua_settop(lua, 0);
        pushCaughtMessage(lua, record.error);
    }
    lua_pushboolean(lua, status == 0);
    lua_insert(lua, 1);
    return lua_gettop(lua);
}

// xpcall likewise; for a native exception the handler gets the message text
// after the interpreter has unwound.
int scriptXpcall(lua_State* lua)
{
    luaL_checkany(lua, 2);
    lua_settop(lua, 2);
    lua_insert(lua, 1);
    lua_pushvalue(lua, lua_upvalueindex(1));
    Trampoline record = {LUA_MULTRET, nullptr};
    int status = callThroughTrampoline(lua, 0, LUA_MULTRET, 1, record);
    if (status == NATIVE_EXCEPTION_STATUS)
    {
        lua_settop(lua, 1);
        pushCaughtMessage(lua, record.error);
        lua_call(lua, 1, 1);
        lua_pushboolean(lua, 0);
        lua_insert(lua, 1);
        return 2;
    }
    lua_pushboolean(lua, status == 0);
    lua_replace(lua, 1);
    return lua_gettop(lua);
}

const char* coroutineStatus(lua_State* lua, lua_State* coroutine)
{
    if (lua == coroutine)
        return "running";
    switch (lua_status(coroutine))
    {
    case LUA_YIELD:
        return "suspended";
    case 0:
    {
        lua_Debug ar;
        if (lua_getstack(coroutine, 0, &ar) > 0)
            return "normal";
        return lua_gettop(coroutine) == 0 ? "dead" : "suspended";
    }
    default:
        return "dead";
    }
}

// Resumes coroutine with the argumentCount values on top of lua's stack.
// Returns the count of values moved to lua, or -1 after a failure: then a Lua
// error's value is on top of lua, or native holds the native exception.
int resumeCoroutine(lua_State* lua, lua_State* coroutine, int argumentCount, std::exception_ptr& native)
{
    const char* status = coroutineStatus(lua, coroutine);
    if (!lua_checkstack(coroutine, argumentCount))
        luaL_error(lua, "too many arguments to resume");
    if (strcmp(status, "suspended") != 0)
    {
        lua_pushfstring(lua, "cannot resume %s coroutine", status);
        return -1;
    }
    lua_xmove(lua, coroutine, argumentCount);
    lua_setlevel(lua, coroutine);
    int result = lua_resume(coroutine, argumentCount);
    if (result == 0 || result == LUA_YIELD)
    {
        int count = lua_gettop(coroutine);
        if (!lua_checkstack(lua, count + 1))
            luaL_error(lua, "too many results to resume");
        lua_xmove(coroutine, lua, count);
        return count;
    }
    if (result == NATIVE_EXCEPTION_STATUS)
    {
        // Lua's catch-all left an undefined value on the dead thread's top.
        lua_settop(coroutine, 0);
        LuaState* owner = LuaState::fromLua(lua);
        if (owner)
            native = owner->takeNativeError(coroutine);
        if (!native)
            native = std::make_exception_ptr(LuaException(lang::Format(UNKNOWN_EXCEPTION_TEXT)));
        return -1;
    }
    lua_xmove(coroutine, lua, 1);
    return -1;
}

// coroutine.resume: false and the message for a Lua error or a native exception.
int scriptResume(lua_State* lua)
{
    lua_State* coroutine = lua_tothread(lua, 1);
    luaL_argcheck(lua, coroutine, 1, "coroutine expected");
    std::exception_ptr native;
    int count = resumeCoroutine(lua, coroutine, lua_gettop(lua) - 1, native);
    if (count < 0)
    {
        if (native)
            LuaState::pushString(lua, nativeMessage(native));
        lua_pushboolean(lua, 0);
        lua_insert(lua, -2);
        return 2;
    }
    lua_pushboolean(lua, 1);
    lua_insert(lua, -(count + 1));
    return count + 1;
}

// The function that coroutine.wrap returns: errors go on to the caller, a
// native exception unchanged.
int wrappedCoroutine(lua_State* lua)
{
    lua_State* coroutine = lua_tothread(lua, lua_upvalueindex(1));
    std::exception_ptr native;
    int count = resumeCoroutine(lua, coroutine, lua_gettop(lua), native);
    if (count >= 0)
        return count;
    if (native)
        rethrowFrom(lua, native);
    if (lua_isstring(lua, -1))
    {
        luaL_where(lua, 1);
        lua_insert(lua, -2);
        lua_concat(lua, 2);
    }
    return lua_error(lua);
}

int scriptWrap(lua_State* lua)
{
    luaL_argcheck(lua, lua_isfunction(lua, 1) && !lua_iscfunction(lua, 1), 1, "Lua function expected");
    lua_State* coroutine = lua_newthread(lua);
    lua_pushvalue(lua, 1);
    lua_xmove(lua, coroutine, 1);
    lua_pushcclosure(lua, wrappedCoroutine, 1);
    return 1;
}

} // namespace

void installScriptLibrary(lua_State* lua, LuaState* owner, int trampolineReference)
{
    lua_pushlightuserdata(lua, owner);
    lua_pushcclosure(lua, scriptError, 1);
    lua_setglobal(lua, "error");

    lua_rawgeti(lua, LUA_REGISTRYINDEX, trampolineReference);
    lua_pushcclosure(lua, scriptPcall, 1);
    lua_setglobal(lua, "pcall");
    lua_rawgeti(lua, LUA_REGISTRYINDEX, trampolineReference);
    lua_pushcclosure(lua, scriptXpcall, 1);
    lua_setglobal(lua, "xpcall");

    lua_getglobal(lua, "coroutine");
    lua_pushcfunction(lua, scriptResume);
    lua_setfield(lua, -2, "resume");
    lua_pushcfunction(lua, scriptWrap);
    lua_setfield(lua, -2, "wrap");
    lua_pop(lua, 1);
}

} // namespace lua
