// The registration order of the game's Lua API, one row per entry: its name,
// its group in the guide, and the binding to a native member of GameLua.
#include "GameLuaApi.h"

#include "GameLua.h"

#include <iterator>
#include <type_traits>

namespace
{

using Group = GameLuaApiGroup;

// Registers a member function: a raw one (int (lua::LuaState*)) reads the
// Lua stack itself, any other goes through the typed binding.
template <auto METHOD>
void bind(GameLua& host, const char* name)
{
    if constexpr (std::is_same_v<decltype(METHOD), int (GameLua::*)(lua::LuaState*)>)
        host.registerRawMethod(name, &host, METHOD);
    else
        host.registerMethod(name, &host, METHOD);
}

void setFalse(GameLua& host, const char* name)
{
    host.setBoolean(name, false);
}

// The order is a contract: Lua lays out the host table by insertion, and scripts walking it with pairs see it.
const GameLuaApiEntry API[] = {
    {"resetTimer", Group::HOST_CONTROL, bind<&GameLua::resetTimer>},
    {"logFlurryTimerEvent", Group::HOST_CONTROL, bind<&GameLua::logFlurryTimerEvent>},
    {"requestExit", Group::HOST_CONTROL, bind<&GameLua::requestExit>},
    {"print", Group::DATA, bind<&GameLua::print>},
    {"setBGColor", Group::DRAWING, bind<&GameLua::setBGColor>},
    {"createDynamicHandler", Group::HOST_CONTROL, bind<&GameLua::createDynamicHandler>},
    {"createBox", Group::PHYSICS_BODIES, bind<&GameLua::createBox>},
    {"createCircle", Group::PHYSICS_BODIES, bind<&GameLua::createCircle>},
    {"createPolygon", Group::PHYSICS_BODIES, bind<&GameLua::createPolygon>},
    {"createJoint", Group::JOINTS, bind<&GameLua::createJoint>},
    {"setJointParameters", Group::JOINTS, bind<&GameLua::setJointParameters>},
    {"checkJointLimits", Group::JOINTS, bind<&GameLua::checkJointLimits>},
    {"destroyJoint", Group::JOINTS, bind<&GameLua::destroyJoint>},
    {"createThemeSprite", Group::SCENE, bind<&GameLua::createThemeSprite>},
    {"removeThemeSprite", Group::SCENE, bind<&GameLua::removeThemeSprite>},
    {"modifyThemeSprite", Group::SCENE, bind<&GameLua::modifyThemeSprite>},
    {"setThemeRectColour", Group::SCENE, bind<&GameLua::setThemeRectColour>},
    {"setThemeForegroundOffsetY", Group::SCENE, bind<&GameLua::setThemeForegroundOffsetY>},
    {"clearVertices", Group::PHYSICS_BODIES, bind<&GameLua::clearVertices>},
    {"addVertex", Group::PHYSICS_BODIES, bind<&GameLua::addVertex>},
    {"applyImpulse", Group::PHYSICS_BODIES, bind<&GameLua::applyImpulse>},
    {"applyForceNative", Group::PHYSICS_BODIES, bind<&GameLua::applyForceNative>},
    {"setPosition", Group::PHYSICS_BODIES, bind<&GameLua::setPosition>},
    {"setRotation", Group::PHYSICS_BODIES, bind<&GameLua::setRotation>},
    {"setVelocity", Group::PHYSICS_BODIES, bind<&GameLua::setVelocity>},
    {"setAngularVelocity", Group::PHYSICS_BODIES, bind<&GameLua::setAngularVelocity>},
    {"setLinearDamping", Group::PHYSICS_BODIES, bind<&GameLua::setLinearDamping>},
    {"setPhysicsSimulationScale", Group::PHYSICS_BODIES, bind<&GameLua::setPhysicsSimulationScale>},
    {"setPhysicsEnabled", Group::PHYSICS_BODIES, bind<&GameLua::setPhysicsEnabled>},
    {"isPhysicsEnabled", Group::PHYSICS_BODIES, bind<&GameLua::isPhysicsEnabled>},
    {"setTopLeft", Group::PHYSICS_BODIES, bind<&GameLua::setTopLeft>},
    {"removeObject", Group::PHYSICS_BODIES, bind<&GameLua::removeObject>},
    {"setEditing", Group::PHYSICS_BODIES, bind<&GameLua::setEditing>},
    {"setWorldScale", Group::PHYSICS_BODIES, bind<&GameLua::setWorldScale>},
    {"drawRect", Group::DRAWING, bind<&GameLua::drawRect>},
    {"drawTexturedRect", Group::DRAWING, bind<&GameLua::drawTexturedRect>},
    {"clearParticles", Group::HOST_CONTROL, bind<&GameLua::clearParticles>},
    {"setRenderState", Group::DRAWING, bind<&GameLua::setRenderState>},
    {"setAlpha", Group::DRAWING, bind<&GameLua::setAlpha>},
    {"drawLevelParticlesNative", Group::DRAWING, bind<&GameLua::drawLevelParticlesNative>},
    {"drawMenuParticlesInAdvance", Group::DRAWING, bind<&GameLua::drawMenuParticlesInAdvance>},
    {"loadParticleFile", Group::LEVELS, bind<&GameLua::loadParticleFile>},
    {"loadLevel", Group::LEVELS, bind<&GameLua::loadLevel>},
    {"saveLevel", Group::LEVELS, bind<&GameLua::saveLevel>},
    {"saveLuaFile", Group::LEVELS, bind<&GameLua::saveLuaFile>},
    {"createDirectory", Group::LEVELS, bind<&GameLua::createDirectory>},
    {"checkDirectory", Group::LEVELS, bind<&GameLua::checkDirectory>},
    {"loadLuaFile", Group::SCRIPT_FILES, bind<&GameLua::loadLuaFile>},
    {"loadLuaFileToObject", Group::SCRIPT_FILES, bind<&GameLua::loadLuaFileToObject>},
    {"drawGameNative", Group::SCENE, bind<&GameLua::drawGameNative>},
    {"drawBackgroundNative", Group::SCENE, bind<&GameLua::drawBackgroundNative>},
    {"drawLayer", Group::SCENE, bind<&GameLua::drawLayer>},
    {"drawParticlesNative", Group::DRAWING, bind<&GameLua::drawParticlesNative>},
    {"setSprite", Group::PHYSICS_BODIES, bind<&GameLua::setSprite>},
    {"setRollingSound", Group::PHYSICS_BODIES, bind<&GameLua::setRollingSound>},
    {"setTexture", Group::PHYSICS_BODIES, bind<&GameLua::setTexture>},
    {"setTheme", Group::SCENE, bind<&GameLua::setTheme>},
    {"setSleeping", Group::PHYSICS_BODIES, bind<&GameLua::setSleeping>},
    {"drawLine2D", Group::DRAWING, bind<&GameLua::drawLine2D>},
    {"drawRectLines", Group::DRAWING, bind<&GameLua::drawRectLines>},
    {"drawSlingScopeNative", Group::DRAWING, bind<&GameLua::drawSlingScopeNative>},
    {"getCurrentTime", Group::DATA, bind<&GameLua::getCurrentTime>},
    {"getTimeDifference", Group::DATA, bind<&GameLua::getTimeDifference>},
    {"getTimeDifferenceInSeconds", Group::DATA, bind<&GameLua::getTimeDifferenceInSeconds>},
    {"importJSONToLuaTable", Group::DATA, bind<&GameLua::importJSONToLuaTable>},
    {"exportLuaTableAsJSON", Group::DATA, bind<&GameLua::exportLuaTableAsJSON>},
    {"getJSONHash", Group::DATA, bind<&GameLua::getJSONHash>},
    {"GetJSONDiff", Group::DATA, bind<&GameLua::getJSONDiff>},
    {"decodeBase64", Group::DATA, bind<&GameLua::decodeBase64>},
    {"drawForegroundNative", Group::SCENE, bind<&GameLua::drawForegroundNative>},
    {"setObjectParameter", Group::PHYSICS_BODIES, bind<&GameLua::setObjectParameter>},
    {"clipText", Group::DRAWING, bind<&GameLua::clipText>},
    {"startNewTrajectory", Group::DRAWING, bind<&GameLua::startNewTrajectory>},
    {"addToTrajectory", Group::DRAWING, bind<&GameLua::addToTrajectory>},
    {"addPuffToTrajectory", Group::DRAWING, bind<&GameLua::addPuffToTrajectory>},
    {"setLevelLimits", Group::PHYSICS_BODIES,
     bind<static_cast<void (GameLua::*)(float, float, float, float)>(&GameLua::setLevelLimits)>},
    {"drawBoxNative", Group::DRAWING, bind<&GameLua::drawBoxNative>},
    {"drawUITextNative", Group::DRAWING, bind<&GameLua::drawUITextNative>},
    {"goToTaskSwitcherLua", Group::PLATFORM_SERVICES, bind<&GameLua::noService>},
    {"setGameOn", Group::HOST_CONTROL, bind<&GameLua::setGameOn>},
    {"checkForLuaFile", Group::SCRIPT_FILES, bind<&GameLua::checkForLuaFile>},
    {"postHighscore", Group::PLATFORM_SERVICES, bind<&GameLua::noServiceTextNumberFlag>},
    {"unlockAchievement", Group::PLATFORM_SERVICES, bind<&GameLua::unlockAchievement>},
    {"captureScreen", Group::DATA, bind<&GameLua::captureScreen>},
    {"setWorldGravity", Group::PHYSICS_BODIES, bind<&GameLua::setWorldGravity>},
    {"initGameCenter", Group::PLATFORM_SERVICES, bind<&GameLua::noService>},
    {"getLeaderboardScoresForPlayers", Group::PLATFORM_SERVICES, bind<&GameLua::noService>},
    {"getLeaderboardScoresForRange", Group::PLATFORM_SERVICES, bind<&GameLua::noServiceTextNumberNumber>},
    {"showLeaderboards", Group::PLATFORM_SERVICES, bind<&GameLua::noService>},
    {"showAchievements", Group::PLATFORM_SERVICES, bind<&GameLua::noService>},
    {"showAdvertisement", Group::PLATFORM_SERVICES, bind<&GameLua::noService>},
    {"hideAdvertisement", Group::PLATFORM_SERVICES, bind<&GameLua::noService>},
    {"showVideoAdvertisement", Group::PLATFORM_SERVICES, bind<&GameLua::noService>},
    {"requestVideoAd", Group::PLATFORM_SERVICES, bind<&GameLua::noService>},
    {"requestAndShowVideo", Group::PLATFORM_SERVICES, bind<&GameLua::noService>},
    {"requestAd", Group::PLATFORM_SERVICES, bind<&GameLua::noService>},
    {"stopAds", Group::PLATFORM_SERVICES, bind<&GameLua::noService>},
    {"showExpandableAd", Group::PLATFORM_SERVICES, bind<&GameLua::noService>},
    {"requestExpandableAd", Group::PLATFORM_SERVICES, bind<&GameLua::noService>},
    {"getCurrentLocale", Group::HOST_CONTROL, bind<&GameLua::getCurrentLocale>},
    {"iapBuyItem", Group::PLATFORM_SERVICES, bind<&GameLua::noServiceTextText>},
    {"iapInitItemPurchase", Group::PLATFORM_SERVICES, bind<&GameLua::noServiceText>},
    {"iapGetItemCount", Group::PLATFORM_SERVICES, bind<&GameLua::iapGetItemCount>},
    {"iapGetItemAt", Group::PLATFORM_SERVICES, bind<&GameLua::iapGetItemAt>},
    {"iapSetItemDescription", Group::PLATFORM_SERVICES, bind<&GameLua::noServiceNumberText>},
    {"iapRestoreItems", Group::PLATFORM_SERVICES, bind<&GameLua::noServiceText>},
    {"iapIsAllowed", Group::PLATFORM_SERVICES, bind<&GameLua::answerFalse>},
    {"getPurchaseHistory", Group::PLATFORM_SERVICES, bind<&GameLua::noService>},
    {"isPurchaseHistoryImplemented", Group::PLATFORM_SERVICES, bind<&GameLua::answerFalse>},
    {"activateDebugConsole", Group::DEBUG_CONSOLE, bind<&GameLua::activateDebugConsole>},
    {"deactivateDebugConsole", Group::DEBUG_CONSOLE, bind<&GameLua::deactivateDebugConsole>},
    {"checkInstalledAppsOnline", Group::DATA, bind<&GameLua::checkInstalledAppsOnline>},
    {"checkInstalledAppsOffline", Group::DATA, bind<&GameLua::checkInstalledAppsOffline>},
    {"iapEnabled", Group::PLATFORM_SERVICES, setFalse, true},
    {"logFlurryEvent", Group::PLATFORM_SERVICES, bind<&GameLua::noServiceText>},
    {"logFlurryEventWithParam", Group::PLATFORM_SERVICES, bind<&GameLua::noServiceTextTextText>},
    {"logFlurryEventWithParams", Group::PLATFORM_SERVICES, bind<&GameLua::noServiceTextText>},
    {"addNotificationAfter", Group::PLATFORM_SERVICES, bind<&GameLua::addNotificationAfter>},
    {"removeNotification", Group::PLATFORM_SERVICES, bind<&GameLua::removeNotification>},
    {"removeAllNotifications", Group::PLATFORM_SERVICES, bind<&GameLua::removeAllNotifications>},
    {"setNotificationCallback", Group::HOST_CONTROL, bind<&GameLua::setNotificationCallback>},
    {"openProgram", Group::PLATFORM_SERVICES, bind<&GameLua::openProgram>},
    {"canOpenProgram", Group::PLATFORM_SERVICES, bind<&GameLua::canOpenProgram>},
    {"getOSName", Group::PLATFORM_SERVICES, bind<&GameLua::getOSName>},
    {"getOSVersion", Group::PLATFORM_SERVICES, bind<&GameLua::getOSVersion>},
    {"getModel", Group::PLATFORM_SERVICES, bind<&GameLua::getModel>},
    {"getManufacturer", Group::PLATFORM_SERVICES, bind<&GameLua::getModel>},
    {"getAngle", Group::PHYSICS_BODIES, bind<&GameLua::getAngle>},
    {"getWorldPoint", Group::PHYSICS_BODIES, bind<&GameLua::getWorldPoint>},
    {"getLocalPoint", Group::PHYSICS_BODIES, bind<&GameLua::getLocalPoint>},
    {"printGlobals", Group::HOST_CONTROL, bind<&GameLua::printGlobals>},
    {"playVideo", Group::HOST_CONTROL, bind<&GameLua::playVideo>},
    {"setChannelCountLimit", Group::HOST_CONTROL, bind<&GameLua::setChannelCountLimit>},
    {"setMaxTranslation", Group::PHYSICS_BODIES, bind<&GameLua::setMaxTranslation>},
    {"checkForUpdates", Group::DATA, bind<&GameLua::checkForUpdates>},
    {"callVersionUpdater", Group::DATA, bind<&GameLua::callVersionUpdater>},
    {"captureMouse", Group::DATA, bind<&GameLua::captureMouse>},
    {"isMouseCaptured", Group::DATA, bind<&GameLua::isMouseCaptured>},
    {"setFullScreenMode", Group::DATA, bind<&GameLua::setFullScreenMode>},
    {"setResolution", Group::DATA, bind<&GameLua::setResolution>},
    {"isInFullScreenMode", Group::DATA, bind<&GameLua::isInFullScreenMode>},
    {"getClipboardText", Group::DATA, bind<&GameLua::getClipboardText>},
    {"setMousePosition", Group::DATA, bind<&GameLua::setMousePosition>},
    {"enableMotion", Group::HOST_CONTROL, bind<&GameLua::enableMotion>},
    {"isMotionEnabled", Group::PLATFORM_SERVICES, bind<&GameLua::answerFalse>},
    {"checkMainMenuAd", Group::PLATFORM_SERVICES, bind<&GameLua::checkMainMenuAd>},
    {"setUpdating", Group::HOST_CONTROL, bind<&GameLua::setUpdating>},
    // Registered once the platform services exist.
    {"registerStoreStatusListener", Group::PLATFORM_SERVICES, bind<&GameLua::noService>},
};

const int LATE_ROWS = 1;

} // namespace

const char* gameLuaApiGroupTitle(GameLuaApiGroup group)
{
    switch (group)
    {
    case Group::HOST_CONTROL:
        return "Host control";
    case Group::DATA:
        return "Data, time and window";
    case Group::DRAWING:
        return "Drawing, text and trajectories";
    case Group::PHYSICS_BODIES:
        return "Physics bodies";
    case Group::JOINTS:
        return "Joints";
    case Group::SCENE:
        return "Themes and scene drawing";
    case Group::LEVELS:
        return "Levels and saved files";
    case Group::SCRIPT_FILES:
        return "Script and data files";
    case Group::PLATFORM_SERVICES:
        return "Platform services";
    case Group::DEBUG_CONSOLE:
        return "Debug console";
    }
    return "";
}

const GameLuaApiTable& gameLuaApi()
{
    static const GameLuaApiTable table = {API, static_cast<int>(std::size(API)),
                                          static_cast<int>(std::size(API)) - LATE_ROWS};
    return table;
}
