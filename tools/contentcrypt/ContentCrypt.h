// contentcrypt: encrypts a game's shipped scripts and levels with its
// resource-file key, and decrypts them or a player's saved files (save-file
// key) for a content author. The keys are the game's: the built-in ones, or
// those its configuration file sets.
#ifndef CONTENTCRYPT_CONTENTCRYPT_H
#define CONTENTCRYPT_CONTENTCRYPT_H

#include <lang/Array.h>

#include <ostream>
#include <string>

namespace contentcrypt
{

enum class KeyKind
{
    RESOURCE,
    SAVE
};

struct Options
{
    bool encrypt = true;
    KeyKind key = KeyKind::RESOURCE;
    // The game's configuration file; empty means the built-in keys.
    std::string config;
    // Refuse input (encrypting) or output (decrypting) that is not Lua source text.
    bool checkLua = false;
    std::string input;
    std::string output;
};

// Reads the command line; false with error set when it is not usable.
bool parseArguments(int argc, const char* const* argv, Options& options, std::string& error);

// The key of that kind: the one the configuration file sets, else the
// built-in one. Throws lang::Exception when the file cannot be read or is
// not a valid configuration.
lang::Array<char> loadKey(const std::string& configPath, KeyKind kind);

// The whole file as the game reads it. Throws lang::Exception.
std::string encryptContent(const std::string& plainText, const lang::Array<char>& key);
// Throws lang::Exception when the bytes cannot be cipher text of the game's
// format, or do not end in valid padding (a wrong key or a damaged file).
std::string decryptContent(const std::string& cipherText, const lang::Array<char>& key);

// Compiles text as Lua source without running it. Throws lang::Exception
// with Lua's message, which names the file and the line.
void checkLuaText(const std::string& text, const std::string& fileName);

// The program: messages to err; 0 on success, 1 on a failure, 2 on a usage error.
int run(int argc, const char* const* argv, std::ostream& err);

} // namespace contentcrypt

#endif
