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

} // namespace lua

#endif
