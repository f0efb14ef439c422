// Levels: loading one into "loadedObjects" after clearing the physics scene,
// writing the edited level back, saving a field table as a Lua file, and the
// folder entries.
#include "GameLua.h"

#include "LevelReader.h"
#include "files/DataFiles.h"
#include "files/LevelFile.h"
#include "physics/PhysicsScene.h"
#include "services/OSServices.h"

#include <framework/AppConfig.h>
#include <io/PathName.h>
#include <lang/catchFailures.h>
#include <lang/debugPrint.h>
#include <lua/LuaException.h>
#include <lua/LuaState.h>
#include <lua/StackGuard.h>

#include <lua.h>

namespace
{

// The exact Lua type of t[key] (no string and number coercion).
int typeOf(const lua::LuaTable& table, const char* key)
{
    lua_State* lua = table.getState()->getLua();
    // The guard restores the stack top on return, so the pushed value is popped after its type is
    // read.
    lua::StackGuard guard(lua);
    table.pushField(key);
    // lua_type does no coercion: a string "5" reports LUA_TSTRING, not a number.
    return lua_type(lua, -1);
}

void copyTyped(const lua::LuaTable& from, lua::LuaTable& to, lua_State* lua, const char* key, int type)
{
    lua::StackGuard guard(lua);
    // A value of any other type, nil included, is skipped. For example, worldGravity = "9.8" is
    // not copied when a number is wanted.
    if (typeOf(from, key) != type)
        return;
    to.getState()->pushTable(&to);
    from.pushField(key);
    // The stack holds the target table at -2 and the value at -1. lua_setfield stores to[key] and
    // pops the value, and the guard pops the table.
    lua_setfield(lua, -2, key);
}

} // namespace

void GameLua::loadLevel(const lang::String& name)
{
    // Inside the step (a collision function) the world destroys no body, and
    // the bodies of the new level could not be created until it ends.
    lang::String refusal = m_scene->steppingRefusal("loadLevel", "load", name);
    // A refused load changes nothing: the clock, elapsed time and scene are all left as they were.
    if (!refusal.isEmpty())
    {
        lang::debugPrint("%s\n", refusal.c_str());
        return;
    }
    m_scene->resetClock();
    m_elapsedTime = 0;
    // Set for the whole load and cleared afterwards whether the load failed or not, because
    // failures are caught inside catchFailures.
    m_levelLoading = true;
    lang::debugPrint("Loading blocks...\n");
    // Built outside the lambda so the failure handler can name it; "level3" resolves as
    // dataFilePath("level3.lua").
    const lang::String path = m_osServices->dataFilePath(name + ".lua");
    const auto load = [&]
    {
        loadSideTable("blocks.lua", "blockTable");
        loadParticleFile();
        // Must follow the blocks load, because it rebinds m_blockTableCopy from the freshly loaded
        // blockTable.
        bindLevelTables();
        m_scene->setMaxTranslation(PhysicsScene::DEFAULT_MAX_TRANSLATION);

        lang::debugPrint("Removing physics objects...\n");
        // The scene is cleared before the level file is read, so a read failure leaves an empty
        // scene and loadedObjects unchanged.
        clearScene();

        lang::debugPrint("Loading level from file...\n");
        lang::Array<char> cipherText = LevelFile::readCipherText(path);
        lua::LuaTable level = readLevel(getState(), cipherText, framework::gameConfig().resourceFileKey,
                                        io::PathName(path).getFileName());
        // loadedObjects is set only when the level was read whole.
        setTable("loadedObjects", &level);
    };
    // The failure goes only to the debug log, and loadLevel returns normally.
    lang::catchFailures(load,
                        [&path](const char* message)
                        {
                            lang::debugPrint("Unable to load level.\n");
                            lang::debugPrint("%s, while loading the level %s\n", message, path.c_str());
                        });
    m_levelLoading = false;
}

void GameLua::bindLevelTables()
{
    // The field "objects" as it is now: the scripts may have replaced the host's table.
    const char* binding = "objects.world";
    // binding is advanced before each lookup, so it names the lookup that threw; a non-table
    // deadBlocks leaves it at "deadBlocks".
    try
    {
        m_worldTable = getTable("objects").getTable("world");
        binding = "deadBlocks";
        m_deadBlocksTable = getTable("deadBlocks");
        binding = "blockTable";
        m_blockTableCopy = getTable("blockTable");
    }
    catch (const lua::LuaException& e)
    {
        // The table's own error names only the last key.
        throw lua::LuaException(lang::Format("{0}: a level's contacts are scored through {1}, which must be a table",
                                             e.getMessage().toString(), binding));
    }
}

void GameLua::saveLevel(const lang::String& name)
{
    lang::debugPrint(" --- saving level [%s]\n", name.c_str());
    lua::LuaState* state = getState();
    lua_State* lua = state->getLua();
    lua::LuaTable objects = getTable("objects");
    lua::LuaTable saved(state);
    struct Key
    {
        const char* name;
        int type;
    };
    static const Key KEYS[] = {{"theme", LUA_TSTRING},
                               {"projectileCameraData", LUA_TTABLE},
                               {"castleCameraData", LUA_TTABLE},
                               {"physicsToWorld", LUA_TNUMBER},
                               {"joints", LUA_TTABLE},
                               {"counts", LUA_TTABLE},
                               {"doNotWaitForMovingObjects", LUA_TBOOLEAN},
                               {"themeSprites", LUA_TTABLE},
                               {"levelParticles", LUA_TTABLE},
                               {"worldGravity", LUA_TNUMBER},
                               {"waterLevel", LUA_TNUMBER}};
    // Only these keys, and only with these exact types, reach the saved file; anything else in
    // objects is dropped.
    for (const Key& key : KEYS)
        copyTyped(objects, saved, lua, key.name, key.type);

    lua::LuaTable world(state);
    // A missing or non-table world still saves, as an empty world table.
    if (typeOf(objects, "world") == LUA_TTABLE)
    {
        lua::StackGuard guard(lua);
        // Room for the world table, the iteration key and value, and the copies that copyTyped
        // pushes.
        lua::LuaState::ensureStack(lua, 4);
        objects.pushField("world");
        const int worldIndex = lua_gettop(lua);
        lua_pushnil(lua);
        while (lua_next(lua, worldIndex) != 0)
        {
            // Entries whose values are not tables are skipped without notice.
            if (lua_type(lua, -1) == LUA_TTABLE)
            {
                // A table entry's key must be a string, and any other key raises an error before
                // it is read.
                state->checkType(lua_gettop(lua) - 1, LUA_TSTRING);
                lang::String key;
                state->toString(lua_gettop(lua) - 1, key);
                lua::LuaTable entry = state->toTable(lua_gettop(lua));
                lua::LuaTable out(state);
                // These five fields are always written, read through getNumber and getString.
                // owner and startNumber are kept only when they are numbers.
                out.setNumber("angle", entry.getNumber("angle"));
                out.setNumber("x", entry.getNumber("x"));
                out.setNumber("y", entry.getNumber("y"));
                out.setString("name", entry.getString("name"));
                out.setString("definition", entry.getString("definition"));
                copyTyped(entry, out, lua, "owner", LUA_TNUMBER);
                copyTyped(entry, out, lua, "startNumber", LUA_TNUMBER);
                world.setTable(key, &out);
            }
            // Only the value is popped; the key stays for lua_next to find the next entry.
            lua_pop(lua, 1);
        }
    }
    saved.setTable("world", &world);
    // Through the temporary file and rename of every save: a failure leaves the old level whole.
    saveTable(name + ".lua", saved, false);
}

void GameLua::saveLuaFile(const lang::String& file, const lang::String& tableName, bool toAppData)
{
    // When the global is not a table, nothing is written and no error is shown.
    if (!isTable(tableName))
        return;
    saveTable(file, getTable(tableName), toAppData);
}

void GameLua::loadParticleFile()
{
    loadSideTable("particles.lua", "particleTable");
}

void GameLua::createDirectory(const lang::String& path)
{
    // The folder is made under the data path, through dataFilePath.
    DataFiles::createFolder(m_osServices->dataFilePath(path));
}

bool GameLua::checkDirectory(const lang::String& path)
{
    // Unlike createDirectory, the path is tested as given, with no dataFilePath resolution.
    return DataFiles::pathExists(path);
}
