// The content tool's work: keys from the game's configuration, the game's
// file cipher in both directions, a Lua compile check, and files written
// whole or not at all.
#include "ContentCrypt.h"

#include <framework/AppConfig.h>
#include <io/FileInputStream.h>
#include <io/IOException.h>
#include <io/replaceFile.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lua/LuaState.h>
#include <util/FileCipher.h>

#include <lauxlib.h>
#include <lua.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace contentcrypt
{

namespace
{

// run prints this after the usage error's own line, before exiting with 2.
const char USAGE[] = "Usage: contentcrypt encrypt|decrypt [--key resource|save] [--config FILE] [--lua] IN OUT\n"
                     "  encrypt  IN is plain content; OUT becomes the file the game reads\n"
                     "  decrypt  IN is a file the game reads or wrote; OUT becomes its plain text\n"
                     "  --key    the resource-file key (shipped scripts and levels, the default)\n"
                     "           or the save-file key (the player's highscores and settings)\n"
                     "  --config the game's configuration file, for keys it sets; else the built-in keys\n"
                     "  --lua    the plain text must compile as Lua source\n";

lang::Array<char> toArray(const std::string& bytes)
{
    // The Array is zero-filled and sized to the string. The copy is skipped for an empty string,
    // so nothing is read from or written to a zero-length buffer.
    lang::Array<char> array(static_cast<int>(bytes.size()), 0);
    if (!bytes.empty())
        std::memcpy(array.data(), bytes.data(), bytes.size());
    return array;
}

std::string toString(const lang::Array<char>& array)
{
    // An Array's data may be null; the empty literal is used then. The size, not a terminator,
    // sets the length, so zero bytes inside the content are kept.
    return std::string(array.data() ? array.data() : "", static_cast<size_t>(array.size()));
}

std::string readFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        throw lang::Exception(lang::Format("Cannot open {0}", name.c_str()));
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Reaching the end of the file sets eof, not bad, so only a real read error throws here and an
    // empty file reads as an empty string.
    if (in.bad())
        throw lang::Exception(lang::Format("Cannot read {0}", name.c_str()));
    return bytes.str();
}

// A build stopped halfway must not leave a cut file that looks finished: the
// bytes go to a neighbour first, which then takes the name.
void writeFileWhole(const std::string& name, const std::string& bytes)
{
    // The neighbour sits beside the output under the same name plus ".part", and trunc discards
    // whatever an earlier run left there.
    std::string part = name + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out)
            throw lang::Exception(lang::Format("Cannot create {0}", part.c_str()));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // close flushes the buffered bytes, so checking the stream after it also catches a failed
        // flush. On failure the cut neighbour is removed before throwing.
        out.close();
        if (!out)
        {
            std::remove(part.c_str());
            throw lang::Exception(lang::Format("Cannot write {0}", part.c_str()));
        }
    }
    try
    {
        // moveFile gives the finished bytes the output's name. If it fails, the neighbour is
        // removed and the error is rethrown as a lang::Exception naming the output.
        io::moveFile(part.c_str(), name.c_str());
    }
    catch (const io::IOException&)
    {
        std::remove(part.c_str());
        throw lang::Exception(lang::Format("Cannot replace {0}", name.c_str()));
    }
}

std::string messageOf(const lang::Throwable& e)
{
    return e.getMessage().toString().c_str();
}

} // namespace

bool parseArguments(int argc, const char* const* argv, Options& options, std::string& error)
{
    // Options is reset first, so defaults such as the resource key and encrypt apply on every
    // call.
    options = Options();
    int positional = 0;
    for (int i = 1; i < argc; ++i)
    {
        std::string argument = argv[i];
        // --key and --config take the next argument only when one exists. A trailing "--key" falls
        // through to the unknown-option branch, because it starts with '-'.
        bool hasValue = i + 1 < argc;
        if (argument == "--key" && hasValue)
        {
            std::string kind = argv[++i];
            if (kind == "resource")
                options.key = KeyKind::RESOURCE;
            else if (kind == "save")
                options.key = KeyKind::SAVE;
            else
            {
                error = "--key takes resource or save, not " + kind;
                return false;
            }
        }
        else if (argument == "--config" && hasValue)
            options.config = argv[++i];
        else if (argument == "--lua")
            options.checkLua = true;
        else if (argument.size() > 1 && argument[0] == '-')
        {
            // A lone "-" is not treated as an option; it is taken as a positional argument.
            error = "Unknown option " + argument;
            return false;
        }
        else if (positional == 0)
        {
            // Options may come before, between or after the three positionals. The first
            // positional chooses the direction.
            if (argument != "encrypt" && argument != "decrypt")
            {
                error = "The first argument is encrypt or decrypt, not " + argument;
                return false;
            }
            options.encrypt = argument == "encrypt";
            ++positional;
        }
        else if (positional == 1)
        {
            options.input = argument;
            ++positional;
        }
        else if (positional == 2)
        {
            options.output = argument;
            ++positional;
        }
        else
        {
            error = "Too many arguments";
            return false;
        }
    }
    if (positional < 3)
    {
        // For example, "encrypt onlyone" stops with positional at 2.
        error = "Missing arguments";
        return false;
    }
    return true;
}

lang::Array<char> loadKey(const std::string& configPath, KeyKind kind)
{
    framework::GameConfig& game = framework::gameConfig();
    // The game configuration is shared, so it is reset to a default GameConfig first. This drops
    // keys set by an earlier read, so an empty path gives the built-in keys.
    game = framework::GameConfig();
    if (!configPath.empty())
    {
        lua::LuaState state;
        io::FileInputStream in(configPath.c_str());
        framework::AppConfig settings;
        // Reading the file updates the shared game configuration that the return line reads. The
        // AppConfig filled here is not used afterwards.
        framework::readAppConfigStream(state, in, "", &settings);
    }
    return kind == KeyKind::RESOURCE ? game.resourceFileKey : game.saveFileKey;
}

std::string encryptContent(const std::string& plainText, const lang::Array<char>& key)
{
    util::FileCipher cipher;
    lang::Array<char> out;
    util::FileCipher::encrypt(out, cipher, key, toArray(plainText));
    return toString(out);
}

std::string decryptContent(const std::string& cipherText, const lang::Array<char>& key)
{
    util::FileCipher cipher;
    lang::Array<char> in = toArray(cipherText);
    lang::Array<char> out;
    // When decrypt refuses the bytes, the message gives their count and adds the plain-text note
    // if they begin as text. For example, 6 bytes of Lua source give "6 bytes ...; it is plain
    // text, not an encrypted file".
    if (!util::FileCipher::decrypt(in, out, cipher, key))
    {
        const char* plain = util::FileCipher::startsAsText(in) ? "; it is plain text, not an encrypted file" : "";
        throw lang::Exception(lang::Format("{0} bytes cannot be an encrypted file: the length must be a positive "
                                           "multiple of 16{1}",
                                           static_cast<int>(cipherText.size()), plain));
    }
    // The cipher takes any key; content is Lua text or a precompiled chunk,
    // and what another key (or no encryption) gives is neither.
    if (!out.isEmpty() && out[0] != LUA_SIGNATURE[0] && !util::FileCipher::startsAsText(out))
    {
        // Plain input whose length happened to pass decrypt is reported as plain text rather than
        // as a wrong key.
        if (util::FileCipher::startsAsText(in))
            throw lang::Exception(lang::Format("The file is plain text, not an encrypted file"));
        throw lang::Exception(lang::Format("The file does not decrypt to text with this key: it was encrypted "
                                           "with another key, or is damaged"));
    }
    return toString(out);
}

void checkLuaText(const std::string& text, const std::string& fileName)
{
    // luaL_loadbuffer also accepts precompiled chunks, which begin with LUA_SIGNATURE's first
    // byte, so they are refused here before compiling.
    if (!text.empty() && text[0] == LUA_SIGNATURE[0])
        throw lang::Exception(lang::Format("{0}: a precompiled chunk, not Lua source text", fileName.c_str()));
    lua_State* lua = luaL_newstate();
    if (!lua)
        lang::throwOutOfMemory();
    // The "@" prefix makes Lua print the rest as a file name, giving messages such as
    // "level1.lua:3: ...".
    std::string chunkName = "@" + fileName;
    int status = luaL_loadbuffer(lua, text.data(), text.size(), chunkName.c_str());
    // The message is copied out before lua_close, since the string on the stack belongs to the
    // state. luaL_loadbuffer only compiles; nothing runs.
    std::string message = status != 0 && lua_isstring(lua, -1) ? lua_tostring(lua, -1) : "";
    lua_close(lua);
    if (status != 0)
        throw lang::Exception(lang::Format("{0}", message.c_str()));
}

int run(int argc, const char* const* argv, std::ostream& err)
{
    Options options;
    std::string error;
    if (!parseArguments(argc, argv, options, error))
    {
        err << "contentcrypt: " << error << "\n" << USAGE;
        return 2;
    }
    try
    {
        // The key is loaded before the input is read, so a bad configuration fails before the
        // input is looked at.
        lang::Array<char> key = loadKey(options.config, options.key);
        std::string input = readFile(options.input);
        std::string output;
        if (options.encrypt)
        {
            // When encrypting, the plain input is checked. When decrypting, the check runs on the
            // output.
            if (options.checkLua)
                checkLuaText(input, options.input);
            output = encryptContent(input, key);
        }
        else
        {
            try
            {
                output = decryptContent(input, key);
            }
            catch (const lang::Exception& e)
            {
                // The input's name is prefixed to the decryption error, e.g. "level.enc: The file
                // does not decrypt to text with this key...".
                throw lang::Exception(lang::Format("{0}: {1}", options.input.c_str(), messageOf(e).c_str()));
            }
            if (options.checkLua)
                checkLuaText(output, options.input);
        }
        // Writing is the last step, so any failure above leaves an existing output untouched and
        // creates no file.
        writeFileWhole(options.output, output);
    }
    catch (const lang::Throwable& e)
    {
        err << "contentcrypt: " << messageOf(e) << "\n";
        return 1;
    }
    return 0;
}

} // namespace contentcrypt
