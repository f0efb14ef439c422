// Fuzz target: a player file as the script host reads it at start-up. The
// first byte chooses the form: odd, the rest is Lua text the harness encrypts
// under the save-file key; even, the rest is the file's raw bytes.
#include "LuaFuzzLimits.h"
#include "silenceDebugOutput.h"

#include "api/GameLua.h"

#include "support/RecordingContext.h"

#include <framework/AppConfig.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <lang/Throwable.h>
#include <lua/LuaState.h>
#include <util/FileCipher.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace
{

struct Host
{
    std::string folder;
    test::RecordingContext device;
    lang::Ptr<lua::LuaState> state;
    GameLua* host;

    Host()
    {
        char pattern[] = "/tmp/brix-fuzz-XXXXXX";
        folder = mkdtemp(pattern);
        io::AppDataInputStream::setRoot(folder.c_str());
        io::AppDataOutputStream::setRoot(folder.c_str());
        state = new lua::LuaState;
        fuzz::limitLua(state->getMainLua());
        // Lives for the whole run: its exit save would only write the folder.
        host = new GameLua(state.get(), GameLua::Environment(), nullptr, &device);
        host->setUpdating(false);
    }
};

Host& host()
{
    static Host instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536)
        return 0;
    fuzz::silenceDebugOutput();
    Host& h = host();
    lang::Array<char> bytes;
    bytes.resize(static_cast<int>(size - 1));
    for (size_t i = 1; i < size; ++i)
        bytes[static_cast<int>(i - 1)] = static_cast<char>(data[i]);
    if (data[0] & 1)
    {
        util::FileCipher cipher;
        util::FileCipher::encrypt(bytes, cipher, framework::gameConfig().saveFileKey, bytes);
    }
    std::string path = h.folder + "/fuzz.lua";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        std::abort();
    if (!bytes.isEmpty())
        std::fwrite(bytes.data(), 1, static_cast<size_t>(bytes.size()), out);
    std::fclose(out);

    fuzz::resetRun();
    try
    {
        lua::LuaTable table = h.host->loadAppDataTable("fuzz.lua");
        (void)table;
    }
    catch (const lang::Throwable&)
    {
        // loadAppDataTable must not throw for any file.
        std::abort();
    }
    // What the input made is freed now, so that the leak check sees a balanced run.
    lua_gc(h.state->getMainLua(), LUA_GCCOLLECT, 0);
    return 0;
}
