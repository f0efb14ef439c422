// The start-up configuration: the application-settings record the entry opens
// the window with, the program-wide paths, edition flags and file keys the game
// layer reads, and the reader that fills them from the plain Lua file
// "config.lua".
//
// Configuration keys are read only when present with the right type: strings
// also accept numbers (as their text), numbers also accept numeric strings and
// are truncated toward zero, booleans must be booleans. Anything else keeps the
// field's value. The file runs as Lua source text only; a precompiled chunk is
// refused, because Lua does not verify bytecode and this file is edited by
// hand.
#ifndef FRAMEWORK_APPCONFIG_H
#define FRAMEWORK_APPCONFIG_H

#include <gr/Context.h>
#include <lang/Array.h>
#include <lang/String.h>

#include <cstdint>

namespace io
{
class InputStream;
}

namespace lua
{
class LuaState;
class LuaTable;
} // namespace lua

namespace framework
{

class OSInterface;

// The application-settings record. Plain data: copies (assignment included)
// copy every field, lists and strings too.
struct AppConfig
{
    lang::String name;
    int32_t width = 0;
    int32_t height = 0;
    int32_t colourBits = 16;
    bool fullscreen = true;
    bool showCursor = true;
    bool mouseCaptureAtStart = false;
    int32_t icon = 0;
    // Device orientation code 0 to 3 (0, 90, 180, 270 degrees).
    int32_t orientation = 0;
    // Frame cap in frames per second; 0 or less runs without a cap.
    int32_t framerate = 60;
    lang::String publisher;
    lang::String product;
    // Renderer types to try, in order (gr::Context's renderer kinds).
    lang::Array<int32_t> renderers;
    bool singleton = false;
};

// The strings, flags and keys the reader fills for the game layer. The game
// empties the paths once it has handed them to its scripts.
struct GameConfig
{
    // Bytes in each file key.
    static const int KEY_SIZE = 32;

    lang::String dataPath;
    lang::String imagePath;
    lang::String fontPath;
    lang::String audioPath;
    lang::String localizationPath;
    lang::String levelPath;
    lang::String scriptPath;
    lang::String commonScriptPath;
    lang::String shaderPath;
    lang::String deviceModel;
    bool isLiteVersion = false;
    bool isHDVersion = false;
    bool isBetaVersion = false;
    // Decrypts the shipped scripts and data files ("resourceFileKey").
    lang::Array<char> resourceFileKey;
    // Encrypts and decrypts the player's files ("saveFileKey").
    lang::Array<char> saveFileKey;

    // Every string empty, every flag false, both keys the built-in ones.
    GameConfig();
};

// The configuration names of the renderer types (gr::Context's renderer
// kinds, whose display names the device interface holds).
extern const char* const RENDERER_NAMES[gr::Context::RENDERER_COUNT];

// The program-wide instances. The record starts with its defaults; the entry
// resets it at shutdown by assigning a default-constructed AppConfig.
AppConfig& appConfig();
GameConfig& gameConfig();

// Makes the content folder the working folder (the executable's folder when
// folder is empty) and reads the configuration file into config and
// gameConfig(): "config.lua", or the first of the program's arguments when
// there is one (relative to that folder). Throws io::IOException when the file
// cannot be read, lua::LuaException on a Lua failure, and lang::Exception for
// a width or height below 1, a key that is not 64 hexadecimal digits (the
// message names the key, never its value) or a datapath too long for a path
// name ("Too long path name: ..." and a line naming the file and the key). A
// key of a type the reader does not take is ignored with one log line naming
// the file, the key, its value and what the setting is instead. The file's messages and its chunk
// name say shownName when it is not empty (the file as the user named it),
// else the name it is opened by.
void readAppConfig(OSInterface* os, AppConfig* config, const lang::Array<lang::String>& arguments,
                   const lang::String& folder = lang::String(), const lang::String& shownName = lang::String());

// The part of readAppConfig after the file is open: runs the whole of in as
// Lua text in state (a fresh table as its environment) and applies the keys.
// basePath is the platform's base folder that "datapath" is joined to.
void readAppConfigStream(lua::LuaState& state, io::InputStream& in, const lang::String& basePath, AppConfig* config);

// Runs size bytes of Lua source text with environment as its globals. A
// precompiled chunk throws lua::LuaException "Error while compiling Lua: {0}:
// precompiled chunks are not accepted" with {0} the chunk name.
void runLuaText(lua::LuaState& state, lua::LuaTable* environment, const char* text, int size,
                const lang::String& chunkName);

// Parses 64 hexadecimal digits into a 32-byte key; false (key untouched) for
// any other text.
bool parseKey(const lang::String& text, lang::Array<char>& key);

} // namespace framework

#endif
