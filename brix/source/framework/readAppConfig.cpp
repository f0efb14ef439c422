// Reading "config.lua" into the settings record and the game's paths, flags
// and keys.
#include <framework/AppConfig.h>
#include <framework/OSInterface.h>
#include <io/ByteArrayInputStream.h>
#include <io/FileInputStream.h>
#include <io/IOException.h>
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

// What a key of the wrong type holds, as the line about it shows it.
std::string shownValue(const lua::LuaTable& table, const char* key)
{
    lua_State* lua = table.getState()->getLua();
    lua::StackGuard guard(lua);
    table.pushField(key);
    switch (lua_type(lua, -1))
    {
    case LUA_TSTRING:
        return std::string("\"") + lua_tostring(lua, -1) + "\" (a string)";
    case LUA_TBOOLEAN:
        return lua_toboolean(lua, -1) ? "true" : "false";
    case LUA_TNUMBER:
        return lang::Format("{0}", static_cast<float>(lua_tonumber(lua, -1))).toString().c_str() +
               std::string(" (a number)");
    default:
        return std::string("a ") + lua_typename(lua, lua_type(lua, -1));
    }
}

// The keys of one configuration file. A key that is there with a type the
// engine cannot read is ignored, as a missing one is; one log line says so,
// or the setting would keep its default without a word.
class KeyReader
{
public:
    KeyReader(const lua::LuaTable& table, const lang::String& fileName) : m_table(table), m_fileName(fileName) {}

    const lua::LuaTable& table() const { return m_table; }

    // False, and the line logged, when key is there but not of the type;
    // usedText says what the setting is instead.
    bool present(const char* key, bool (lua::LuaTable::*isType)(const char*) const, const char* expected,
                 const std::string& usedText) const
    {
        if ((m_table.*isType)(key))
            return true;
        if (!isAbsent(key))
            lang::debugPrint("%s: %s = %s is not %s, so it is ignored: %s\n", m_fileName.c_str(), key,
                             shownValue(m_table, key).c_str(), expected, usedText.c_str());
        return false;
    }

    void readString(const char* key, lang::String& field) const
    {
        if (present(key, &lua::LuaTable::isString, "a string", "it stays \"" + std::string(field.c_str()) + "\""))
            field = m_table.getString(key);
    }

    void readInteger(const char* key, int32_t& field) const
    {
        if (present(key, &lua::LuaTable::isNumber, "a number", "it stays " + std::to_string(field)))
            field = lua::LuaObject::toInteger(m_table.getNumber(key));
    }

    void readSize(const char* key, int32_t& field) const
    {
        if (!present(key, &lua::LuaTable::isNumber, "a number", "it stays " + std::to_string(field)))
            return;
        int32_t value = lua::LuaObject::toInteger(m_table.getNumber(key));
        if (value < 1)
            throw lang::Exception(lang::Format("Configuration key \"{0}\" must be at least 1", key));
        field = value;
    }

    void readBoolean(const char* key, bool& field) const
    {
        if (present(key, &lua::LuaTable::isBoolean, "true or false", field ? "it stays true" : "it stays false"))
            field = m_table.getBoolean(key);
    }

    // An edition flag: false unless the key holds a boolean.
    bool isBoolean(const char* key) const
    {
        return present(key, &lua::LuaTable::isBoolean, "true or false", "it is taken as false");
    }

    // The key's text is never part of a message: it is a secret. (A value
    // of the wrong type is none: numbers are taken as text.)
    void readKey(const char* key, lang::Array<char>& field) const
    {
        if (!present(key, &lua::LuaTable::isString, "a string of 64 hexadecimal digits", "the built-in key is used"))
            return;
        if (!parseKey(m_table.getString(key), field))
            throw lang::Exception(lang::Format("Configuration key \"{0}\" must be 64 hexadecimal digits", key));
    }

private:
    const lua::LuaTable& m_table;
    lang::String m_fileName;

    bool isAbsent(const char* key) const
    {
        lua_State* lua = m_table.getState()->getLua();
        lua::StackGuard guard(lua);
        m_table.pushField(key);
        return lua_isnil(lua, -1);
    }
};

// The data folder as the game will open it. One too long for a path name
// fails here, where its key is known, rather than at the game's start with
// its bytes alone.
lang::String joinedDataPath(const lang::String& basePath, const lang::String& value, const lang::String& fileName)
{
    lang::String path = basePath;
    path += value;
    try
    {
        io::PathName checked(path);
    }
    catch (const io::IOException& e)
    {
        throw lang::Exception(lang::Format("{0}\n{1}: the key datapath holds {2} bytes, more than a path name takes",
                                           e.getMessage().toString(), fileName, value.length()));
    }
    return path;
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

void readRenderers(const KeyReader& keys, lang::Array<int32_t>& renderers)
{
    if (!keys.present("renderer", &lua::LuaTable::isTable, "a table of renderer names",
                      "OpenGL 2.0, then OpenGL 1.x, are tried"))
        return;
    lua::LuaTable list = keys.table().getTable("renderer");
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

void applyKeys(const lua::LuaTable& table, const lang::String& basePath, AppConfig* config,
               const lang::String& fileName)
{
    const KeyReader keys(table, fileName);
    GameConfig& game = gameConfig();
    if (keys.present("datapath", &lua::LuaTable::isString, "a string", "it stays \"\""))
        game.dataPath = joinedDataPath(basePath, table.getString("datapath"), fileName);
    keys.readString("name", config->name);
    keys.readSize("width", config->width);
    keys.readSize("height", config->height);
    keys.readInteger("framerate", config->framerate);
    config->fullscreen = false;
    keys.readBoolean("showCursor", config->showCursor);
    if (keys.present("orientation", &lua::LuaTable::isNumber, "a number",
                     "it stays " + std::to_string(config->orientation)))
        config->orientation = orientationCode(lua::LuaObject::toInteger(table.getNumber("orientation")));
    keys.readString("imagePath", game.imagePath);
    keys.readString("fontPath", game.fontPath);
    keys.readString("audioPath", game.audioPath);
    keys.readString("localizationPath", game.localizationPath);
    keys.readString("levelPath", game.levelPath);
    keys.readString("commonScriptPath", game.commonScriptPath);
    keys.readString("scriptPath", game.scriptPath);
    keys.readString("shaderPath", game.shaderPath);
    keys.readString("deviceModel", game.deviceModel);
    keys.readString("product", config->product);
    keys.readString("publisher", config->publisher);
    keys.readBoolean("singleton", config->singleton);
    game.isLiteVersion = keys.isBoolean("isLiteVersion") && table.getBoolean("isLiteVersion");
    // Any boolean marks the HD edition, false included: shipped configurations rely on it.
    game.isHDVersion = keys.isBoolean("isHDVersion");
    game.isBetaVersion = keys.isBoolean("isBetaVersion") && table.getBoolean("isBetaVersion");
    keys.readInteger("icon", config->icon);
    readRenderers(keys, config->renderers);
    keys.readKey("resourceFileKey", game.resourceFileKey);
    keys.readKey("saveFileKey", game.saveFileKey);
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
    applyKeys(table, basePath, config, in.toString());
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
