// The registration order of the game's Lua API. Each group's entries are
// native members of GameLua; a row only names the entry and binds it.
#include "GameLuaApi.h"

#include "GameLua.h"

namespace
{

template <int N>
int countOf(const GameLuaApiEntry (&)[N])
{
    return N;
}

const GameLuaApiEntry API[] = {
    // Drawing: the clear colour.
    {"setBGColor", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::setBGColor); }},

    // Themes: the scripts' sprites in the layers.
    {"createThemeSprite",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::createThemeSprite); }},
    {"removeThemeSprite",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::removeThemeSprite); }},
    {"modifyThemeSprite",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::modifyThemeSprite); }},
    {"setThemeRectColour",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::setThemeRectColour); }},
    {"setThemeForegroundOffsetY",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::setThemeForegroundOffsetY); }},

    // Drawing primitives and particles.
    {"drawRect", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::drawRect); }},
    {"drawTexturedRect",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::drawTexturedRect); }},
    {"setRenderState",
     [](GameLua& host, const char* name) { host.registerRawMethod(name, &host, &GameLua::setRenderState); }},
    {"setAlpha", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::setAlpha); }},
    {"drawLevelParticlesNative",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::drawLevelParticlesNative); }},
    {"drawMenuParticlesInAdvance",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::drawMenuParticlesInAdvance); }},

    // Levels and saved Lua files.
    {"loadParticleFile",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::loadParticleFile); }},
    {"loadLevel", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::loadLevel); }},
    {"saveLevel", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::saveLevel); }},
    {"saveLuaFile", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::saveLuaFile); }},
    {"createDirectory",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::createDirectory); }},
    {"checkDirectory",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::checkDirectory); }},

    // Script and data files.
    {"loadLuaFile", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::loadLuaFile); }},
    {"loadLuaFileToObject",
     [](GameLua& host, const char* name) { host.registerRawMethod(name, &host, &GameLua::loadLuaFileToObject); }},

    // The scene.
    {"drawBackgroundNative",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::drawBackgroundNative); }},
    {"drawLayer", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::drawLayer); }},
    {"drawParticlesNative",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::drawParticlesNative); }},

    {"setTheme", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::setTheme); }},

    {"drawLine2D", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::drawLine2D); }},
    {"drawRectLines",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::drawRectLines); }},
    {"drawSlingScopeNative",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::drawSlingScopeNative); }},

    {"drawForegroundNative",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::drawForegroundNative); }},

    {"clipText", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::clipText); }},
    {"startNewTrajectory",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::startNewTrajectory); }},
    {"addToTrajectory",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::addToTrajectory); }},
    {"addPuffToTrajectory",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::addPuffToTrajectory); }},

    {"drawBoxNative",
     [](GameLua& host, const char* name) { host.registerRawMethod(name, &host, &GameLua::drawBoxNative); }},
    {"drawUITextNative",
     [](GameLua& host, const char* name) { host.registerRawMethod(name, &host, &GameLua::drawUITextNative); }},

    {"checkForLuaFile",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::checkForLuaFile); }},

    // A value rather than a function: the scripts read it as a field.
    {"iapEnabled", [](GameLua& host, const char* name) { host.setBoolean(name, false); }},
};

} // namespace

const GameLuaApiEntry* gameLuaApi(int* count)
{
    *count = countOf(API);
    return API;
}

// Empty until the store-status entry exists.
const GameLuaApiEntry* gameLuaLateApi(int* count)
{
    *count = 0;
    return nullptr;
}
