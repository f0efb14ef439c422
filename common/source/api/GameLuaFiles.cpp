// The script host's file entries: the Lua side of the shipped scripts and
// data (files/DataFiles) and of the player's files (files/PlayerFiles), whose
// text is Lua run into or serialised from a table.
#include "GameLua.h"

#include "LevelReader.h"

#include "services/OSServices.h"

#include <framework/AppConfig.h>
#include <io/ByteArrayOutputStream.h>
#include <lang/Exception.h>
#include <lang/Throwable.h>
#include <lang/debugPrint.h>
#include <lua/LuaException.h>

#include <cstring>
#include <string>

void GameLua::runScriptFile(const lang::String& path)
{
    try
    {
        // The path is read exactly as given, without the data-folder resolution that loadShipped
        // applies through dataFilePath.
        lang::Array<char> text = m_dataFiles.read(path);
        // The chunk runs into this object rather than a fresh table, so its top-level assignments
        // land where the scripts' other globals live.
        runShippedChunk(getState(), this, text, path, path);
        call("updateValues");
        // Reached only when both the top level and updateValues() returned without throwing, so a
        // failed start leaves the flag as it was.
        m_scriptsReady = true;
    }
    catch (const lang::Exception& e)
    {
        // A script's own error names its file and line; an entry's failure
        // (a table it did not find) names neither.
        const std::string message = e.getMessage().toString().c_str();
        // A plain substring test: if the message text contains the path anywhere, it is shown
        // unchanged; otherwise the path and the two phases are added so the box still says where
        // the failure happened.
        if (message.find(path.c_str()) != std::string::npos)
            lang::Throwable::showMessageBox(e);
        else
            lang::Throwable::showMessageBox(
                lang::Exception(lang::Format("{0}, while the start-up script {1} ran (its top level or updateValues())",
                                             e.getMessage().toString(), path)));
    }
}

lua::LuaTable GameLua::loadAppDataTable(const lang::String& name)
{
    lua::LuaTable table(getState());
    const PlayerFiles::Read file = m_playerFiles.read(name);
    // On any outcome but TEXT the returned table stays empty. FOREIGN marks nuked[name] and notes
    // the file damaged, other non-ABSENT outcomes are only noted damaged, and ABSENT marks
    // nothing.
    if (file.found != PlayerFiles::TEXT)
    {
        if (file.found == PlayerFiles::FOREIGN)
            getTable("nuked").setBoolean(name, true);
        if (file.found != PlayerFiles::ABSENT)
            m_playerFiles.noteDamaged(name);
        return table;
    }
    try
    {
        // The player's text runs with the fresh table as its target, so its assignments become
        // fields of the table the caller gets.
        framework::runLuaText(*getState(), &table, file.text.data(), file.text.size(), "");
    }
    catch (const lua::LuaException&)
    {
        // A Lua error in the player's text counts like a foreign file: nuked[name] is set and the
        // file is noted damaged.
        getTable("nuked").setBoolean(name, true);
        m_playerFiles.noteDamaged(name);
    }
    catch (const lang::Exception&)
    {
        // Any other failure only notes the file damaged, without touching nuked.
        m_playerFiles.noteDamaged(name);
    }
    return table;
}

void GameLua::loadStartUpAssets()
{
    // loadShipped catches its own failure and shows a box, so this call returns normally even when
    // blocks.lua is missing or broken.
    loadSideTable("blocks.lua", "blockTable");
    // Without its block definitions no level can be played: a block file that
    // failed ends the start here, with the table's own error.
    m_blockTableCopy = getTable("blockTable");
    // The script's start-up assets are made only after blockTable is bound, and the audio limit is
    // applied after them.
    call("createStartUpAssets");
    limitAudioTracks();
}

void GameLua::loadLuaFile(const lang::String& file, const lang::String& tableName)
{
    // With no description, a failure shows the exception's own message unchanged.
    loadShipped(file, tableName, "");
}

void GameLua::loadSideTable(const char* name, const char* tableName)
{
    static const struct
    {
        const char* name;
        const char* what;
    } SIDE_TABLES[] = {
        {"starLimits.lua", "the star limits, which the engine loads at start"},
        {"blocks.lua", "the block definitions, which the engine loads at start and with every level"},
        {"particles.lua", "the particle definitions, which the engine loads with every level"},
    };
    // Names not in SIDE_TABLES get this generic text. The match is an exact, case-sensitive
    // strcmp, e.g. "particles.lua" picks the particle description.
    const char* what = "a table the engine loads";
    for (const auto& side : SIDE_TABLES)
    {
        if (strcmp(side.name, name) == 0)
            what = side.what;
    }
    const lang::String folder = getString("scriptPath");
    // The file is found under scriptPath and then resolved again by loadShipped through
    // dataFilePath. The description is built before loading, whether or not the load fails.
    loadShipped(folder + "/" + name, tableName,
                lang::Format("{0} is {1} into the table {2}; every game has one, in the folder that the "
                             "configuration key scriptPath names (scriptPath is \"{3}\")",
                             name, what, tableName, folder)
                    .toString());
}

void GameLua::loadShipped(const lang::String& file, const lang::String& tableName, const lang::String& about)
{
    try
    {
        lang::Array<char> text = m_dataFiles.read(m_osServices->dataFilePath(file));
        // An empty table name runs the chunk into this object itself, so its globals are set
        // directly.
        if (tableName.isEmpty())
        {
            runShippedChunk(getState(), this, text, "", file);
            return;
        }
        lua::LuaTable table(getState());
        runShippedChunk(getState(), &table, text, "", file);
        // The global is replaced only after the chunk finished, so a chunk that throws leaves any
        // previous table of that name in place.
        setTable(tableName, &table);
    }
    catch (const lang::Exception& e)
    {
        lang::debugPrint("Unable to load lua file %s\n", file.c_str());
        // The failure is shown and not rethrown, so callers carry on after a box. A description,
        // if given, is put on a new line under the error.
        if (about.isEmpty())
            lang::Throwable::showMessageBox(e);
        else
            lang::Throwable::showMessageBox(
                lang::Exception(lang::Format("{0}\n{1}", e.getMessage().toString(), about)));
    }
}

int GameLua::loadLuaFileToObject(lua::LuaState* state)
{
    // Arguments are: 1 the file, 2 the target table, 3 the field name, which may be empty.
    lang::String file;
    state->toString(1, file);
    lua::LuaTable target = state->toTable(2);
    lang::String fieldName;
    state->toString(3, fieldName);
    try
    {
        lang::Array<char> text = m_dataFiles.read(m_osServices->dataFilePath(file));
        if (fieldName.isEmpty())
        {
            // With no field name the chunk's assignments go straight into the target table.
            runShippedChunk(state, &target, text, "", file);
            return 0;
        }
        // A script object without native functions: the native side lives only for this call.
        lua::LuaObject object(state);
        object.setTable("gamelua", this);
        runShippedChunk(state, &object, text, "", file);
        // The new object is stored only after its chunk ran, so on failure target[fieldName] keeps
        // its old value.
        target.setTable(fieldName, &object);
    }
    catch (const lang::Exception& e)
    {
        lang::debugPrint("Unable to load lua file %s\n", file.c_str());
        lang::Throwable::showMessageBox(e);
    }
    // Zero Lua results in every case, including failure.
    return 0;
}

bool GameLua::checkForLuaFile(const lang::String& file)
{
    // A name that makes no path names no file either.
    try
    {
        // Both resolving the name and testing for the file are inside the try, so any exception
        // from either gives false.
        return DataFiles::exists(m_osServices->dataFilePath(file));
    }
    catch (const lang::Exception&)
    {
        return false;
    }
}

void GameLua::saveTable(const lang::String& file, const lua::LuaTable& table, bool toAppData)
{
    io::ByteArrayOutputStream text;
    table.serialize(&text, 0, false);
    // Player files are written under the name as given; data files go through dataFilePath first.
    if (toAppData)
        m_playerFiles.write(file, text.toByteArray());
    else
        DataFiles::write(m_osServices->dataFilePath(file), text.toByteArray());
}
