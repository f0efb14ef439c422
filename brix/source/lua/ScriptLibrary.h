// Private to the lua library: the replacement script library (error, pcall,
// xpcall, coroutine.resume and coroutine.wrap) and the pieces of the protected
// call that lua::LuaState's own calls share with it.
#ifndef LUA_SCRIPTLIBRARY_H
#define LUA_SCRIPTLIBRARY_H

#include <lua.h>

#include <exception>

namespace lua
{

class LuaState;

// What lua_pcall and lua_resume answer when something other than a Lua error
// (a native exception) ended the call: the status Lua's catch-all sets.
const int NATIVE_EXCEPTION_STATUS = -1;

const char* const UNKNOWN_EXCEPTION_TEXT = "Unknown exception happened";

// Room for an error message with its call stack.
const int ERROR_MESSAGE_SIZE = 2000;

// The record between a protected call and its trampoline.
struct Trampoline
{
    int results;
    std::exception_ptr error;
};

// Runs under lua_pcall: argument 1 is the Trampoline record, then the function
// and its arguments. Keeps a native exception before Lua's catch-all swallows
// it; the exception still leaves through Lua, so Lua restores its call state.
int trampoline(lua_State* lua);

// With the trampoline function on top of the function and its arguments:
// calls protected and returns Lua's status.
int callThroughTrampoline(lua_State* lua, int argumentCount, int resultCount, int handlerIndex, Trampoline& record);

// Lets an exception that leaves a native function on thread go on, recorded
// so that a coroutine.resume that swallowed it can still find it.
[[noreturn]] void rethrowFrom(lua_State* thread, const std::exception_ptr& error);

// The error text of the value at index: a string, or a number as "%.6g";
// anything else gives nothing. At most size - 1 bytes, then the call stack.
void describeError(lua_State* lua, int index, char* buffer, int size);

// Sets the globals error, pcall and xpcall and the functions resume and wrap
// of the coroutine table; trampolineReference is the registry reference of
// the trampoline function.
void installScriptLibrary(lua_State* lua, LuaState* owner, int trampolineReference);

} // namespace lua

#endif
