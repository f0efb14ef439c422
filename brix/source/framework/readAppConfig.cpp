// Reading "config.lua" into the settings record and the game's paths, flags
// and keys.
#include <framework/AppConfig.h>
#include <framework/OSInterface.h>
#include <io/ByteArrayInputStream.h>
#include <io/FileInputStream.h>
#include <io/PathName.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/debugPrint.h>
#include <lua/LuaException.h>
#include <lua/LuaObject.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <lua/StackGuard.h>
#include <platform/ExecutablePath.h>

#include <lua.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace framework
{

namespace
{

void readString(const lua::LuaTable& table, const char* key, lang::String& field)
{
    if (table.isString(key))
        field = table.getString(key);
}

void readInteger(const lua::LuaTable& table, const char* key, int32_t& field)
{
    if (table.isNumber(key))
        field = lua::LuaObject::toInteger(table.getNumber(key));
}

void readSize(const lua::LuaTable& table, const char* key, int32_t& field)
{
    if (!table.isNumber(key))
        return;
    int32_t value = lua::LuaObject::toInteger(table.getNumber(key));
    if (value < 1)
        throw lang::Exception(lang::Format("Configuration key \"{0}\" must be at least 1", key));
    field = value;
}

void readBoolean(const lua::LuaTable& table, const char* key, bool& field)
{
    if (table.isBoolean(key))
        field = table.getBoolean(key);
}

// The key's text is never part of a message: it is a secret.
void readKey(const lua::LuaTable& table, const char* key, lang::Array<char>& field)
{
    if (!table.isString(key))
        return;
    if (!parseKey(table.getString(key), field))
        throw lang::Exception(lang::Format("Configuration key \"{0}\" must be 64 hexadecimal digits", key));
}

int orientationCode(int32_t degrees)
{
    switch (degrees)
    {
    case 90:
        return 1;
    case 180:
        return 2;
    case 270:
        return 3;
    default:
        return 0;
    }
}

void readRenderers(const lua::LuaTable& table, lang::Array<int32_t>& renderers)
{
    if (!table.isTable("renderer"))
        return;
    lua::LuaTable list = table.getTable("renderer");
    for (int i = 1; list.isString(i); ++i)
    {
        lang::String name = list.getString(i);
        for (int type = 0; type < gr::Context::RENDERER_COUNT; ++type)
        {
            if (name == RENDERER_NAMES[type])
            {
                renderers.add(type);
                break;
            }
        }
    }
}

void applyKeys(const lua::LuaTable& table, const lang::String& basePath, AppConfig* config)
{
    GameConfig& game = gameConfig();
    if (table.isString("datapath"))
    {
        game.dataPath = basePath;
        game.dataPath += table.getString("datapath");
    }
    readString(table, "name", config->name);
    readSize(table, "width", config->width);
    readSize(table, "height", config->height);
    readInteger(table, "framerate", config->framerate);
    config->fullscreen = false;
    readBoolean(table, "showCursor", config->showCursor);
    if (table.isNumber("orientation"))
        config->orientation = orientationCode(lua::LuaObject::toInteger(table.getNumber("orientation")));
    readString(table, "imagePath", game.imagePath);
    readString(table, "fontPath", game.fontPath);
    readString(table, "audioPath", game.audioPath);
    readString(table, "localizationPath", game.localizationPath);
    readString(table, "levelPath", game.levelPath);
    readString(table, "commonScriptPath", game.commonScriptPath);
    readString(table, "scriptPath", game.scriptPath);
    readString(table, "shaderPath", game.shaderPath);
    readString(table, "deviceModel", game.deviceModel);
    readString(table, "product", config->product);
    readString(table, "publisher", config->publisher);
    readBoolean(table, "singleton", config->singleton);
    game.isLiteVersion = table.isBoolean("isLiteVersion") && table.getBoolean("isLiteVersion");
    // Any boolean marks the HD edition, false included: shipped configurations rely on it.
    game.isHDVersion = table.isBoolean("isHDVersion");
    game.isBetaVersion = table.isBoolean("isBetaVersion") && table.getBoolean("isBetaVersion");
    readInteger(table, "icon", config->icon);
    readRenderers(table, config->renderers);
    readKey(table, "resourceFileKey", game.resourceFileKey);
    readKey(table, "saveFileKey", game.saveFileKey);
}

// Every key that applyKeys reads; the file's other globals are the scripts' own.
const char* const KNOWN_KEYS[] = {
    "datapath",      "name",        "width",     "height",           "framerate",   "showCursor",       "orientation",
    "imagePath",     "fontPath",    "audioPath", "localizationPath", "levelPath",   "commonScriptPath", "scriptPath",
    "shaderPath",    "deviceModel", "product",   "publisher",        "singleton",   "isLiteVersion",    "isHDVersion",
    "isBetaVersion", "icon",        "renderer",  "resourceFileKey",  "saveFileKey",
};

const char* const PATH_KEYS[] = {"datapath",  "imagePath",  "fontPath",         "audioPath", "localizationPath",
                                 "levelPath", "scriptPath", "commonScriptPath", "shaderPath"};

// Edits (a letter put in, left out, changed, or two neighbours swapped) that
// make a into b, counted up to limit + 1.
int editsBetween(const std::string& a, const std::string& b, int limit)
{
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    if (std::abs(n - m) > limit)
        return limit + 1;
    std::vector<std::vector<int>> d(static_cast<size_t>(n + 1), std::vector<int>(static_cast<size_t>(m + 1)));
    for (int i = 0; i <= n; ++i)
        d[i][0] = i;
    for (int j = 0; j <= m; ++j)
        d[0][j] = j;
    for (int i = 1; i <= n; ++i)
    {
        for (int j = 1; j <= m; ++j)
        {
            const int change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m];
}

// The key the engine reads that name is a slip of (one edit for short names,
// two for longer ones); null when it is none, or is such a key itself.
const char* resembledKey(const std::string& name)
{
    const int limit = name.size() <= 5 ? 1 : 2;
    for (const char* known : KNOWN_KEYS)
    {
        if (name == known)
            return nullptr;
    }
    for (const char* known : KNOWN_KEYS)
    {
        if (editsBetween(name, known, limit) <= limit)
            return known;
    }
    return nullptr;
}

// One log line for every global of the file that is a slip of a key the
// engine reads: that key keeps its default, which nothing else tells.
void reportNearKeys(lua::LuaState& state, const lua::LuaTable& table, const lang::String& fileName)
{
    lua_State* lua = state.getLua();
    lua::StackGuard guard(lua);
    lua::LuaState::ensureStack(lua, 3);
    state.pushTable(&table);
    std::vector<std::string> names;
    lua_pushnil(lua);
    while (lua_next(lua, -2))
    {
        if (lua_type(lua, -2) == LUA_TSTRING)
            names.push_back(lua_tostring(lua, -2));
        lua_pop(lua, 1);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const char* known = resembledKey(name);
        if (!known)
            continue;
        const bool path =
            std::find_if(std::begin(PATH_KEYS), std::end(PATH_KEYS),
                         [known](const char* key) { return strcmp(key, known) == 0; }) != std::end(PATH_KEYS);
        lang::debugPrint("%s: \"%s\" is no key the engine reads; did you mean \"%s\"? %s\n", fileName.c_str(),
                         name.c_str(), known,
                         path ? "That path stays empty, so the names built from it start at the root folder (\"/\")."
                              : "That setting keeps its default.");
    }
}

} // namespace

void runLuaText(lua::LuaState& state, lua::LuaTable* environment, const char* text, int size,
                const lang::String& chunkName)
{
    if (size > 0 && text[0] == LUA_SIGNATURE[0])
    {
        throw lua::LuaException(
            lang::Format("Error while compiling Lua: {0}: precompiled chunks are not accepted", chunkName));
    }
    io::ByteArrayInputStream in(text, size);
    state.runChunk(environment, &in, size, chunkName);
}

void readAppConfigStream(lua::LuaState& state, io::InputStream& in, const lang::String& basePath, AppConfig* config)
{
    io::ByteArrayInputStream content(in);
    lua::LuaTable table(&state);
    runLuaText(state, &table, content.data(), content.size(), in.toString());
    applyKeys(table, basePath, config);
    reportNearKeys(state, table, in.toString());
}

void readAppConfig(OSInterface* os, AppConfig* config, const lang::Array<lang::String>& arguments,
                   const lang::String& contentFolder, const lang::String& shownName)
{
    lua::LuaState state;

    // Configuration and data are named relative to the content, wherever the program was started from.
    std::string folder = contentFolder.isEmpty() ? platform::executableFolder() : std::string(contentFolder.c_str());
    lang::String fileName = arguments.isEmpty() ? lang::String("config.lua") : arguments[0];
    if (!folder.empty() && chdir(folder.c_str()) != 0)
    {
        // A file the user named in a folder that is not there is a missing
        // file like any other: opening it says so, by the user's name.
        if (!shownName.isEmpty())
            io::FileInputStream named(lang::String((folder + "/").c_str()) + fileName, shownName);
        throw lang::Exception(lang::Format("Cannot change the working folder to {0}", folder.c_str()));
    }

    lang::String basePath = os ? os->getBasePath() : lang::String();
    const lang::String path = io::PathName(basePath, fileName).toString();
    io::FileInputStream in(path, shownName.isEmpty() ? path : shownName);
    readAppConfigStream(state, in, basePath, config);
}

} // namespace framework
