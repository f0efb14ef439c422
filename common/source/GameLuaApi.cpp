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

// A row that registers a member function, or a raw one that reads the Lua
// stack itself.
template <auto METHOD>
void bind(GameLua& host, const char* name)
{
    host.registerMethod(name, &host, METHOD);
}

template <auto METHOD>
void bindRaw(GameLua& host, const char* name)
{
    host.registerRawMethod(name, &host, METHOD);
}

const GameLuaApiEntry API[] = {
    // Drawing: the clear colour.
    {"setBGColor", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::setBGColor); }},

    // Physics bodies and joints.
    {"createBox", bind<&GameLua::createBox>},
    {"createCircle", bind<&GameLua::createCircle>},
    {"createPolygon", bind<&GameLua::createPolygon>},
    {"createJoint", bindRaw<&GameLua::createJoint>},
    {"setJointParameters", bindRaw<&GameLua::setJointParameters>},
    {"checkJointLimits", bind<&GameLua::checkJointLimits>},
    {"destroyJoint", bind<&GameLua::destroyJoint>},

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

    // Physics bodies.
    {"clearVertices", bind<&GameLua::clearVertices>},
    {"addVertex", bind<&GameLua::addVertex>},
    {"applyImpulse", bindRaw<&GameLua::applyImpulse>},
    {"applyForceNative", bind<&GameLua::applyForceNative>},
    {"setPosition", bind<&GameLua::setPosition>},
    {"setRotation", bind<&GameLua::setRotation>},
    {"setVelocity", bind<&GameLua::setVelocity>},
    {"setAngularVelocity", bind<&GameLua::setAngularVelocity>},
    {"setLinearDamping", bind<&GameLua::setLinearDamping>},
    {"setPhysicsSimulationScale", bind<&GameLua::setPhysicsSimulationScale>},
    {"setPhysicsEnabled", bind<&GameLua::setPhysicsEnabled>},
    {"isPhysicsEnabled", bind<&GameLua::isPhysicsEnabled>},
    {"setTopLeft", bind<&GameLua::setTopLeft>},
    {"removeObject", bind<&GameLua::removeObject>},
    {"setEditing", bind<&GameLua::setEditing>},
    {"setWorldScale", bind<&GameLua::setWorldScale>},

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

    // Physics bodies.
    {"setSprite", bind<&GameLua::setSprite>},
    {"setRollingSound", bind<&GameLua::setRollingSound>},
    {"setTexture", bind<&GameLua::setTexture>},

    // The scene.
    {"setTheme", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::setTheme); }},

    // Physics bodies.
    {"setSleeping", bind<&GameLua::setSleeping>},

    // The scene.
    {"drawLine2D", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::drawLine2D); }},
    {"drawRectLines",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::drawRectLines); }},
    {"drawSlingScopeNative",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::drawSlingScopeNative); }},
    {"drawForegroundNative",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::drawForegroundNative); }},

    // Physics bodies.
    {"setObjectParameter", bind<&GameLua::setObjectParameter>},

    // The scene.
    {"clipText", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::clipText); }},
    {"startNewTrajectory",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::startNewTrajectory); }},
    {"addToTrajectory",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::addToTrajectory); }},
    {"addPuffToTrajectory",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::addPuffToTrajectory); }},

    // Physics bodies.
    {"setLevelLimits", bind<static_cast<void (GameLua::*)(float, float, float, float)>(&GameLua::setLevelLimits)>},

    // The scene.
    {"drawBoxNative",
     [](GameLua& host, const char* name) { host.registerRawMethod(name, &host, &GameLua::drawBoxNative); }},
    {"drawUITextNative",
     [](GameLua& host, const char* name) { host.registerRawMethod(name, &host, &GameLua::drawUITextNative); }},

    // Script and data files.
    {"checkForLuaFile",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::checkForLuaFile); }},

    // Physics world.
    {"setWorldGravity", bind<&GameLua::setWorldGravity>},

    // A value rather than a function: the scripts read it as a field.
    {"iapEnabled", [](GameLua& host, const char* name) { host.setBoolean(name, false); }},

    // Physics bodies.
    {"getAngle", bind<&GameLua::getAngle>},
    {"getWorldPoint", bindRaw<&GameLua::getWorldPoint>},
    {"getLocalPoint", bindRaw<&GameLua::getLocalPoint>},
    {"setMaxTranslation", bind<&GameLua::setMaxTranslation>},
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
