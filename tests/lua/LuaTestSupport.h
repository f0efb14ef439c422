// Helpers of the Lua binding tests: running source text, exception texts and a
// quiet debug channel (every engine exception logs a line when it is made).
#ifndef TESTS_LUA_LUATESTSUPPORT_H
#define TESTS_LUA_LUATESTSUPPORT_H

#include <io/ByteArrayInputStream.h>
#include <lang/Throwable.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>

#include "support/DebugCapture.h"

#include <string>

inline std::string messageOf(const lang::Throwable& e)
{
	lang::String text = e.getMessage().toString();
	return std::string(text.c_str(), static_cast<size_t>(text.length()));
}

inline std::string toStd(const lang::String& text)
{
	return std::string(text.c_str(), static_cast<size_t>(text.length()));
}

// Runs source text as a chunk of that name, in environment when one is given.
inline void runLua(lua::LuaState& state, const std::string& source, const char* name = "=test",
	lua::LuaTable* environment = nullptr)
{
	io::ByteArrayInputStream in(source.data(), static_cast<int>(source.size()));
	state.runChunk(environment, &in, static_cast<int>(source.size()), name);
}

#endif
