// Fuzz target: any bytes as the configuration file, read into a record and
// the game's paths and keys.
#include "LuaFuzzLimits.h"
#include "silenceDebugOutput.h"

#include <framework/AppConfig.h>
#include <io/ByteArrayInputStream.h>
#include <lang/Throwable.h>
#include <lua/LuaState.h>

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    fuzz::silenceDebugOutput();
    lua::LuaState state;
    fuzz::limitLua(state.getMainLua());
    fuzz::resetRun();
    framework::AppConfig config;
    io::ByteArrayInputStream in(data, static_cast<int>(size));
    try
    {
        framework::readAppConfigStream(state, in, "", &config);
    }
    catch (const lang::Throwable&)
    {
    }
    catch (const std::exception&)
    {
    }
    framework::gameConfig() = framework::GameConfig();
    return 0;
}
