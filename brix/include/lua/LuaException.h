// Failure inside the Lua binding or a script.
#pragma once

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
