// Failure inside the Lua binding or a script.
#ifndef LUA_LUAEXCEPTION_H
#define LUA_LUAEXCEPTION_H

#include <lang/Exception.h>

namespace lua
{

class LuaException : public lang::Exception
{
public:
    LuaException() {}
    explicit LuaException(const lang::Format& message) : lang::Exception(message) {}
    // Takes the message of another exception without logging it again.
    explicit LuaException(const lang::Throwable& other) : lang::Exception(other) {}
};

// A function that native code calls by name (lua::LuaTable::call) is not
// defined, or is something that cannot be called.
class MissingFunctionException : public LuaException
{
public:
    explicit MissingFunctionException(const lang::Format& message) : LuaException(message) {}
};

} // namespace lua

#endif
