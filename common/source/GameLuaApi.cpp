// The registration order of the game's Lua API. Each group's entries are
// native members of GameLua; a row only names the entry and binds it.
#include "GameLuaApi.h"

#include "GameLua.h"

namespace
{

// N is deduced from the array's own type, so adding or removing a row changes the count handed out
// with no other edit.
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
    // bind<&GameLua::x> is a plain function taking (host, name), the same shape as the captureless
    // lambdas in the rows, so either form fills an entry's bind field.
    host.registerMethod(name, &host, METHOD);
}

template <auto METHOD>
void bindRaw(GameLua& host, const char* name)
{
    // Used by createJoint, setJointParameters, applyImpulse, getWorldPoint and getLocalPoint.
    host.registerRawMethod(name, &host, METHOD);
}

// Rows are registered in this order by registerApi(false), before the constructor sets any global.
// Scripts see only the first column: "GetJSONDiff" reaches getJSONDiff, "getManufacturer" reaches
// getModel, and many names share the noService family. "iapEnabled" sets false rather than
// registering a function. The setLevelLimits row casts to the four-float overload because GameLua
// also has setLevelLimits(int, int). Without the cast, the member pointer would be ambiguous as a
// template argument.
const GameLuaApiEntry API[] = {
    // Host control.
    {"resetTimer", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::resetTimer); }},
    {"logFlurryTimerEvent",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::logFlurryTimerEvent); }},
    {"requestExit", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::requestExit); }},

    // Data utilities.
    {"print", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::print); }},

    // Drawing: the clear colour.
    {"setBGColor", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::setBGColor); }},

    // Host control.
    {"createDynamicHandler",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::createDynamicHandler); }},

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

    // Host control.
    {"clearParticles",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::clearParticles); }},

    // Drawing primitives and particles.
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
    {"drawGameNative",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::drawGameNative); }},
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

    // Data utilities.
    {"getCurrentTime",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::getCurrentTime); }},
    {"getTimeDifference",
     [](GameLua& host, const char* name) { host.registerRawMethod(name, &host, &GameLua::getTimeDifference); }},
    {"getTimeDifferenceInSeconds", [](GameLua& host, const char* name)
     { host.registerRawMethod(name, &host, &GameLua::getTimeDifferenceInSeconds); }},
    {"importJSONToLuaTable",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::importJSONToLuaTable); }},
    {"exportLuaTableAsJSON",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::exportLuaTableAsJSON); }},
    {"getJSONHash", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::getJSONHash); }},
    {"GetJSONDiff", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::getJSONDiff); }},
    {"decodeBase64", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::decodeBase64); }},

    // The scene.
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

    // Platform services.
    {"goToTaskSwitcherLua",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noService); }},

    // Host control.
    {"setGameOn", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::setGameOn); }},
    {"checkForLuaFile",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::checkForLuaFile); }},

    // Platform services.
    {"postHighscore",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noServiceTextNumberFlag); }},
    {"unlockAchievement",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::unlockAchievement); }},

    // Data utilities.
    {"captureScreen",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::captureScreen); }},

    // Physics world.
    {"setWorldGravity", bind<&GameLua::setWorldGravity>},

    // Platform services.
    {"initGameCenter", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noService); }},
    {"getLeaderboardScoresForPlayers",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noService); }},
    {"getLeaderboardScoresForRange",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noServiceTextNumberNumber); }},
    {"showLeaderboards",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noService); }},
    {"showAchievements",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noService); }},
    {"showAdvertisement",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noService); }},
    {"hideAdvertisement",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noService); }},
    {"showVideoAdvertisement",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noService); }},
    {"requestVideoAd", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noService); }},
    {"requestAndShowVideo",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noService); }},
    {"requestAd", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noService); }},
    {"stopAds", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noService); }},
    {"showExpandableAd",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noService); }},
    {"requestExpandableAd",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noService); }},

    // Host control.
    {"getCurrentLocale",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::getCurrentLocale); }},

    // Platform services.
    {"iapBuyItem",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noServiceTextText); }},
    {"iapInitItemPurchase",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noServiceText); }},
    {"iapGetItemCount",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::iapGetItemCount); }},
    {"iapGetItemAt", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::iapGetItemAt); }},
    {"iapSetItemDescription",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noServiceNumberText); }},
    {"iapRestoreItems",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noServiceText); }},
    {"iapIsAllowed", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::answerFalse); }},
    {"getPurchaseHistory",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noService); }},
    {"isPurchaseHistoryImplemented",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::answerFalse); }},

    // Data utilities.
    {"activateDebugConsole",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::activateDebugConsole); }},
    {"deactivateDebugConsole",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::deactivateDebugConsole); }},
    {"checkInstalledAppsOnline",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::checkInstalledAppsOnline); }},
    {"checkInstalledAppsOffline",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::checkInstalledAppsOffline); }},

    // A value rather than a function: the scripts read it as a field.
    {"iapEnabled", [](GameLua& host, const char* name) { host.setBoolean(name, false); }},

    // Platform services.
    {"logFlurryEvent",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noServiceText); }},
    {"logFlurryEventWithParam",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noServiceTextTextText); }},
    {"logFlurryEventWithParams",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noServiceTextText); }},
    {"addNotificationAfter",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::addNotificationAfter); }},
    {"removeNotification",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::removeNotification); }},
    {"removeAllNotifications",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::removeAllNotifications); }},

    // Host control.
    {"setNotificationCallback",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::setNotificationCallback); }},

    // Platform services.
    {"openProgram", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::openProgram); }},
    {"canOpenProgram",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::canOpenProgram); }},
    {"getOSName", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::getOSName); }},
    {"getOSVersion", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::getOSVersion); }},
    {"getModel", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::getModel); }},
    {"getManufacturer", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::getModel); }},

    // Physics bodies.
    {"getAngle", bind<&GameLua::getAngle>},
    {"getWorldPoint", bindRaw<&GameLua::getWorldPoint>},
    {"getLocalPoint", bindRaw<&GameLua::getLocalPoint>},

    // Host control.
    {"printGlobals", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::printGlobals); }},
    {"playVideo", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::playVideo); }},
    {"setChannelCountLimit",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::setChannelCountLimit); }},

    // Physics bodies.
    {"setMaxTranslation", bind<&GameLua::setMaxTranslation>},

    // Data utilities.
    {"checkForUpdates",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::checkForUpdates); }},
    {"callVersionUpdater",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::callVersionUpdater); }},
    {"captureMouse", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::captureMouse); }},
    {"isMouseCaptured",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::isMouseCaptured); }},
    {"setFullScreenMode",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::setFullScreenMode); }},
    {"setResolution",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::setResolution); }},
    {"isInFullScreenMode",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::isInFullScreenMode); }},
    {"getClipboardText",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::getClipboardText); }},
    {"setMousePosition",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::setMousePosition); }},

    // Host control.
    {"enableMotion", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::enableMotion); }},

    // Platform services.
    {"isMotionEnabled",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::answerFalse); }},
    {"checkMainMenuAd",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::checkMainMenuAd); }},

    // Host control.
    {"setUpdating", [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::setUpdating); }},
};

// Registered once the platform services exist.
const GameLuaApiEntry LATE_API[] = {
    // Platform services.
    {"registerStoreStatusListener",
     [](GameLua& host, const char* name) { host.registerMethod(name, &host, &GameLua::noService); }},
};

} // namespace

// count must point to writable storage, since it is written without a check. The returned array is
// static, so it stays valid for the program's life.
const GameLuaApiEntry* gameLuaApi(int* count)
{
    *count = countOf(API);
    return API;
}

// registerApi(true) runs this table at the end of the GameLua constructor, after the video player,
// app settings and notification objects are created. It holds one row.
const GameLuaApiEntry* gameLuaLateApi(int* count)
{
    *count = countOf(LATE_API);
    return LATE_API;
}
