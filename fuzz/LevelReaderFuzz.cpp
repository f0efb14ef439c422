// Fuzz target: a level file as "loadLevel" reads it (decryption, the refusal
// of precompiled chunks, the run into a fresh table and the file-name check).
// The first byte chooses the form: odd, the rest is Lua text the harness
// encrypts under the resource key; even, the rest is the file's raw bytes.
#include "LuaFuzzLimits.h"
#include "silenceDebugOutput.h"

#include "api/LevelReader.h"

#include <framework/AppConfig.h>
#include <lang/Ptr.h>
#include <lang/Throwable.h>
#include <lua/LuaState.h>
#include <util/FileCipher.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

lua::LuaState& state()
{
    static lang::Ptr<lua::LuaState> instance = []
    {
        lang::Ptr<lua::LuaState> made = new lua::LuaState;
        fuzz::limitLua(made->getMainLua());
        return made;
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536)
        return 0;
    fuzz::silenceDebugOutput();
    lua::LuaState& lua = state();
    const lang::Array<char>& key = framework::gameConfig().resourceFileKey;
    lang::Array<char> bytes;
    bytes.resize(static_cast<int>(size - 1));
    for (size_t i = 1; i < size; ++i)
        bytes[static_cast<int>(i - 1)] = static_cast<char>(data[i]);
    if (data[0] & 1)
    {
        lang::Array<char> plain = bytes;
        util::FileCipher cipher;
        util::FileCipher::encrypt(bytes, cipher, key, plain);
    }

    fuzz::resetRun();
    try
    {
        lua::LuaTable level = readLevel(&lua, bytes, key, "fuzz.lua");
        // A level that passed names its own file.
        if (level.getString("filename") != "fuzz.lua")
            std::abort();
    }
    catch (const lang::Throwable&)
    {
        // Every refusal arrives as one of the engine's exceptions.
    }
    lua_gc(lua.getMainLua(), LUA_GCCOLLECT, 0);
    return 0;
}
