// The script host's files: the shipped scripts and data (encrypted under the
// resource-file key), the player's files (Lua text under the save-file key)
// and the save that replaces a player's file only with a complete new one.
#include "GameLua.h"

#include "replaceFile.h"
#include "services/OSServices.h"

#include <framework/AppConfig.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <io/FileInputStream.h>
#include <io/FileOutputStream.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Throwable.h>
#include <lang/debugPrint.h>
#include <lua/LuaException.h>
#include <util/FileCipher.h>

#include <algorithm>

#include <sys/stat.h>

namespace
{

lang::Array<char> readWhole(io::InputStream& in)
{
    io::ByteArrayInputStream content(in);
    lang::Array<char> bytes;
    bytes.resize(content.size());
    for (int i = 0; i < content.size(); ++i)
        bytes[i] = content.data()[i];
    return bytes;
}

// A shipped file decrypted. An empty file is an empty chunk; a length that
// cannot be cipher text means the file is not what it should be.
lang::Array<char> readShippedFile(const lang::String& path)
{
    io::FileInputStream in(path);
    lang::Array<char> cipherText = readWhole(in);
    lang::Array<char> plainText;
    if (cipherText.isEmpty())
        return plainText;
    util::FileCipher cipher;
    if (!util::FileCipher::decrypt(cipherText, plainText, cipher, framework::gameConfig().resourceFileKey))
        throw lang::Exception(lang::Format("{0} is not an encrypted file: its length is not a multiple of 16", path));
    return plainText;
}

void runShipped(lua::LuaState* state, lua::LuaTable* environment, const lang::Array<char>& text,
                const lang::String& chunkName)
{
    io::ByteArrayInputStream in(text.data(), text.size());
    state->runChunk(environment, &in, text.size(), chunkName);
}

// The player's files are written with padding bytes that all hold the count,
// so a file decrypted with its own key encrypts back to exactly itself;
// decrypted with another key, it does not.
bool writtenWithKey(const lang::Array<char>& cipherText, const lang::Array<char>& plainText,
                    const lang::Array<char>& key)
{
    lang::Array<char> again;
    util::FileCipher cipher;
    util::FileCipher::encrypt(again, cipher, key, plainText);
    return again.size() == cipherText.size() && std::equal(again.begin(), again.end(), cipherText.begin());
}

bool fileExists(const lang::String& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

} // namespace

void GameLua::runScriptFile(const lang::String& path)
{
    try
    {
        lang::Array<char> text = readShippedFile(path);
        runShipped(getState(), this, text, path);
        call("updateValues");
        m_scriptsReady = true;
    }
    catch (const lang::Exception& e)
    {
        lang::Throwable::showMessageBox(e);
    }
}

lua::LuaTable GameLua::loadAppDataTable(const lang::String& name)
{
    lua::LuaTable table(getState());
    lang::Array<char> cipherText;
    try
    {
        io::AppDataInputStream in(name);
        cipherText = readWhole(in);
    }
    catch (const lang::Exception&)
    {
        // Missing is a first start; present but unreadable must survive the next save.
        if (fileExists(io::AppDataInputStream::root() + "/" + name))
            noteDamaged(name);
        return table;
    }

    lang::Array<char> plainText;
    util::FileCipher cipher;
    if (!util::FileCipher::decrypt(cipherText, plainText, cipher, m_saveFileKey))
    {
        if (!cipherText.isEmpty())
            noteDamaged(name);
        return table;
    }
    if (!writtenWithKey(cipherText, plainText, m_saveFileKey))
    {
        // Another key's or a damaged file decrypts to noise that may well run
        // as an empty chunk; it is the player's data all the same.
        getTable("nuked").setBoolean(name, true);
        noteDamaged(name);
        return table;
    }
    try
    {
        framework::runLuaText(*getState(), &table, plainText.data(), plainText.size(), "");
    }
    catch (const lua::LuaException&)
    {
        getTable("nuked").setBoolean(name, true);
        noteDamaged(name);
    }
    catch (const lang::Exception&)
    {
        noteDamaged(name);
    }
    return table;
}

void GameLua::loadStartUpAssets()
{
    loadLuaFile(getString("scriptPath") + "/blocks.lua", "blockTable");
    m_blockTableCopy = getTable("blockTable");
    call("createStartUpAssets");
    limitAudioTracks();
}

void GameLua::loadLuaFile(const lang::String& file, const lang::String& tableName)
{
    try
    {
        lang::Array<char> text = readShippedFile(m_osServices->dataFilePath(file));
        if (tableName.isEmpty())
        {
            runShipped(getState(), this, text, "");
            return;
        }
        lua::LuaTable table(getState());
        runShipped(getState(), &table, text, "");
        setTable(tableName, &table);
    }
    catch (const lang::Exception& e)
    {
        lang::debugPrint("Unable to load lua file %s\n", file.c_str());
        lang::Throwable::showMessageBox(e);
    }
}

int GameLua::loadLuaFileToObject(lua::LuaState* state)
{
    lang::String file;
    state->toString(1, file);
    lua::LuaTable target = state->toTable(2);
    lang::String fieldName;
    state->toString(3, fieldName);
    try
    {
        lang::Array<char> text = readShippedFile(m_osServices->dataFilePath(file));
        if (fieldName.isEmpty())
        {
            runShipped(state, &target, text, "");
            return 0;
        }
        // A script object without native functions: the native side lives only for this call.
        lua::LuaObject object(state);
        object.setTable("gamelua", this);
        runShipped(state, &object, text, "");
        target.setTable(fieldName, &object);
    }
    catch (const lang::Exception& e)
    {
        lang::debugPrint("Unable to load lua file %s\n", file.c_str());
        lang::Throwable::showMessageBox(e);
    }
    return 0;
}

bool GameLua::checkForLuaFile(const lang::String& file)
{
    try
    {
        io::FileInputStream in(m_osServices->dataFilePath(file));
        return true;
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
    if (!toAppData)
    {
        replaceFile(m_osServices->dataFilePath(file), text.toByteArray(),
                    [](const lang::String& path)
                    { return lang::Ptr<io::OutputStream>(new io::FileOutputStream(path)); });
        return;
    }

    lang::Array<char> cipherText;
    util::FileCipher cipher;
    util::FileCipher::encrypt(cipherText, cipher, m_saveFileKey, text.toByteArray());
    keepDamagedCopy(file);
    replaceFile(file, cipherText,
                [](const lang::String& name)
                { return lang::Ptr<io::OutputStream>(new io::AppDataOutputStream(name)); });
}

void GameLua::noteDamaged(const lang::String& file)
{
    if (m_damagedFiles.indexOf(file) < 0)
        m_damagedFiles.add(file);
}

void GameLua::keepDamagedCopy(const lang::String& file)
{
    int index = m_damagedFiles.indexOf(file);
    if (index < 0)
        return;
    lang::String path = io::AppDataOutputStream::root() + "/" + file;
    if (fileExists(path))
        moveFile(path, path + ".damaged");
    m_damagedFiles.remove(index);
}
