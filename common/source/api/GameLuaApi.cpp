// The registration order of the game's Lua API, one row per entry: its name,
// its group in the guide, and its binding: to a member of GameLua that reads
// the arguments into its part, or straight to a member of the part (the
// scene, the view, the themes, the trails, the particles, the services, the
// debug console) when the arguments pass through unchanged.
#include "GameLuaApi.h"

#include "DebugConsole.h"
#include "GameLua.h"
#include "physics/PhysicsScene.h"
#include "scene/FlightTrails.h"
#include "scene/Particles.h"
#include "scene/SceneThemes.h"
#include "services/AbsentServices.h"
#include "services/InstalledGames.h"
#include "services/Notifications.h"
#include "services/OSServices.h"
#include "services/UpdateCheck.h"

#include <framework/OSInterface.h>

#include <iterator>
#include <string>
#include <type_traits>

namespace
{

using Group = GameLuaApiGroup;

// The Lua type a typed binding reads an argument as, or pushes a result as.
template <class T>
constexpr const char* luaType()
{
    using V = std::decay_t<T>;
    // Bool is tested before the arithmetic case because std::is_arithmetic_v<bool> is true, so
    // swapping the two tests would list booleans as "number". Decay strips references and const,
    // so a const lang::String& argument reads as "string". Every other type, lua::LuaTable among
    // them, falls through to "table".
    if constexpr (std::is_same_v<V, bool>)
        return "boolean";
    else if constexpr (std::is_arithmetic_v<V>)
        return "number";
    else if constexpr (std::is_same_v<V, lang::String>)
        return "string";
    else
        return "table";
}

// Only declared: only the member-function-pointer forms below are defined, so a binding given
// anything else (a free function, a data member) fails to compile rather than producing a wrong
// signature.
template <class M>
struct Signature;
// Matches a non-const member function of any class C, with result R and arguments A..., which is
// the form every typed row binds.
template <class C, class R, class... A>
struct Signature<R (C::*)(A...)>
{
    // Gives one text per member type, in the form the guide shows. For example, void
    // (GameLua::*)(float, float, float) gives "number, number, number ->", a bool getter with no
    // arguments gives "-> boolean", and a void member with no arguments gives just "->".
    static const char* text()
    {
        // A function-local static is built on the first call only, and its initialisation is
        // thread-safe in C++11 and later. It is never changed afterwards, so the pointer text()
        // returns stays valid for the whole program.
        static const std::string TEXT = []
        {
            // Starts empty. The first argument type is written bare, and each later one is
            // prefixed with ", ".
            std::string text;
            // The leading nullptr keeps the braced list non-empty, so its element type can still
            // be deduced when A is empty. The if skips that nullptr, so it adds nothing to the
            // text.
            for (const char* type : {static_cast<const char*>(nullptr), luaType<A>()...})
                if (type)
                    text += text.empty() ? type : std::string(", ") + type;
            // A void result ends with the arrow alone. The space before the arrow appears only
            // when there are arguments. For example, (const lang::String&) returning lang::String
            // gives "string -> string", and no arguments returning float gives "-> number".
            if constexpr (std::is_void_v<R>)
                return text + (text.empty() ? "->" : " ->");
            else
                return text + (text.empty() ? "-> " : " -> ") + luaType<R>();
        }();
        // Points into the static string, so the returned pointer outlives the call.
        return TEXT.c_str();
    }
};
// Const members reuse the non-const text, so the qualifier never shows in a signature. Getters
// such as isPhysicsEnabled and the parts' const accessors bind through this form.
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const> : Signature<R (C::*)(A...)>
{
};

// Raw entries read the Lua stack themselves, so their arguments and results cannot be listed here.
// The guide shows them as "raw".
const char* rawSignature()
{
    return "raw";
}

// Registers a member function of the host: a raw one (int (lua::LuaState*))
// reads the Lua stack itself, any other goes through the typed binding.
template <auto METHOD>
void bindHost(GameLua& host, const char* name)
{
    // The type test is exact: only a GameLua member taking exactly lua::LuaState* and returning
    // int is registered raw. Any other shape, including a raw-looking member with other
    // qualifiers, goes through the typed binding and its argument checks.
    if constexpr (std::is_same_v<decltype(METHOD), int (GameLua::*)(lua::LuaState*)>)
        host.registerRawMethod(name, &host, METHOD);
    else
        host.registerMethod(name, &host, METHOD);
}

// Registers a member function of one of the host's parts: PART is the
// host's accessor of the part (giving a reference or a pointer), METHOD the
// part's member, read and answered by the typed binding exactly as a member
// of the host would be. The host makes every part before it registers a row
// and keeps it for its whole life.
template <auto PART, auto METHOD>
void bindPart(GameLua& host, const char* name)
{
    // Calls the accessor once, at registration, so the part must already exist by then, as the
    // header's parts note requires. The auto&& binds either a reference (getScene, getThemes) or a
    // pointer prvalue (getParticles, getDebugConsole).
    auto&& part = (host.*PART)();
    // The reference is removed before the test because auto&& makes decltype(part) a reference
    // type even for a pointer. A pointer is passed on as it is, with no check for null; a
    // reference part is passed by its address.
    if constexpr (std::is_pointer_v<std::remove_reference_t<decltype(part)>>)
        host.registerMethod(name, part, METHOD);
    else
        host.registerMethod(name, &part, METHOD);
}

// Uses the same raw-or-typed test as bindHost, so the guide's text always matches how the entry is
// bound. A part member is never a GameLua member, so part rows always take the typed text.
template <auto METHOD>
constexpr GameLuaApiBinding::Signature signatureOf()
{
    // The exact type comparison is kept identical to bindHost's. If the two tests differed, a raw
    // entry would be listed with typed arguments, or the reverse.
    if constexpr (std::is_same_v<decltype(METHOD), int (GameLua::*)(lua::LuaState*)>)
        return &rawSignature;
    else
        return &Signature<decltype(METHOD)>::text;
}

// A row's binding: bind<&GameLua::member> or bind<&GameLua::part, &Part::member>.
template <auto... MEMBERS>
constexpr GameLuaApiBinding bind = nullptr;
// A single member binds a host member. The binding pairs the registration function with the
// signature getter. Both are constant expressions, so API below is a constant table with no
// run-time setup.
template <auto METHOD>
constexpr GameLuaApiBinding bind<METHOD> = {&bindHost<METHOD>, signatureOf<METHOD>()};
// A pair binds a part: the host accessor comes first, then the part's member. Accessor and member
// must agree on the part's type, or registerMethod fails to compile.
template <auto PART, auto METHOD>
constexpr GameLuaApiBinding bind<PART, METHOD> = {&bindPart<PART, METHOD>, signatureOf<METHOD>()};

// Fits the same (GameLua&, const char*) shape as bindHost, so a row can set a plain field instead
// of a function. "iapEnabled" uses it.
void setFalse(GameLua& host, const char* name)
{
    // Scripts then read "iapEnabled" as the boolean false, not as a callable entry.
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
    {"checkJointLimits", Group::JOINTS, bind<&GameLua::getScene, &PhysicsScene::reverseAtLimit>},
    {"destroyJoint", Group::JOINTS, bind<&GameLua::getScene, &PhysicsScene::destroyJoint>},
    {"createThemeSprite", Group::SCENE, bind<&GameLua::getThemes, &SceneThemes::createSprite>},
    {"removeThemeSprite", Group::SCENE, bind<&GameLua::getThemes, &SceneThemes::removeSprite>},
    {"modifyThemeSprite", Group::SCENE, bind<&GameLua::getThemes, &SceneThemes::modifySprite>},
    {"setThemeRectColour", Group::SCENE, bind<&GameLua::getThemes, &SceneThemes::setRectColour>},
    {"setThemeForegroundOffsetY", Group::SCENE, bind<&GameLua::getThemes, &SceneThemes::setForegroundOffsetY>},
    {"clearVertices", Group::PHYSICS_BODIES, bind<&GameLua::clearVertices>},
    {"addVertex", Group::PHYSICS_BODIES, bind<&GameLua::addVertex>},
    {"applyImpulse", Group::PHYSICS_BODIES, bind<&GameLua::applyImpulse>},
    {"applyForceNative", Group::PHYSICS_BODIES, bind<&GameLua::applyForceNative>},
    {"setPosition", Group::PHYSICS_BODIES, bind<&GameLua::getScene, &PhysicsScene::moveBody>},
    {"setRotation", Group::PHYSICS_BODIES, bind<&GameLua::getScene, &PhysicsScene::turnBody>},
    {"setVelocity", Group::PHYSICS_BODIES, bind<&GameLua::setVelocity>},
    {"setAngularVelocity", Group::PHYSICS_BODIES, bind<&GameLua::getScene, &PhysicsScene::setAngularVelocity>},
    {"setLinearDamping", Group::PHYSICS_BODIES, bind<&GameLua::setLinearDamping>},
    {"setPhysicsSimulationScale", Group::PHYSICS_BODIES, bind<&GameLua::setPhysicsSimulationScale>},
    {"setPhysicsEnabled", Group::PHYSICS_BODIES, bind<&GameLua::setPhysicsEnabled>},
    {"isPhysicsEnabled", Group::PHYSICS_BODIES, bind<&GameLua::isPhysicsEnabled>},
    {"setTopLeft", Group::PHYSICS_BODIES, bind<&GameLua::getView, &SceneView::setTopLeft>},
    {"removeObject", Group::PHYSICS_BODIES, bind<&GameLua::getScene, &PhysicsScene::removeBody>},
    {"setEditing", Group::PHYSICS_BODIES, bind<&GameLua::setEditing>},
    {"setWorldScale", Group::PHYSICS_BODIES, bind<&GameLua::setWorldScale>},
    {"drawRect", Group::DRAWING, bind<&GameLua::drawRect>},
    {"drawTexturedRect", Group::DRAWING, bind<&GameLua::drawTexturedRect>},
    {"clearParticles", Group::HOST_CONTROL, bind<&GameLua::getParticles, &Particles::clearAll>},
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
    {"setSleeping", Group::PHYSICS_BODIES, bind<&GameLua::getScene, &PhysicsScene::setSleeping>},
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
    {"startNewTrajectory", Group::DRAWING, bind<&GameLua::getTrails, &FlightTrails::startNew>},
    {"addToTrajectory", Group::DRAWING, bind<&GameLua::getTrails, &FlightTrails::addDot>},
    {"addPuffToTrajectory", Group::DRAWING, bind<&GameLua::getTrails, &FlightTrails::addPuff>},
    {"setLevelLimits", Group::PHYSICS_BODIES,
     bind<static_cast<void (GameLua::*)(float, float, float, float)>(&GameLua::setLevelLimits)>},
    {"drawBoxNative", Group::DRAWING, bind<&GameLua::drawBoxNative>},
    {"drawUITextNative", Group::DRAWING, bind<&GameLua::drawUITextNative>},
    {"goToTaskSwitcherLua", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::noService>},
    {"setGameOn", Group::HOST_CONTROL, bind<&GameLua::setGameOn>},
    {"checkForLuaFile", Group::SCRIPT_FILES, bind<&GameLua::checkForLuaFile>},
    {"postHighscore", Group::PLATFORM_SERVICES,
     bind<&GameLua::getAbsentServices, &AbsentServices::noServiceTextNumberFlag>},
    {"unlockAchievement", Group::PLATFORM_SERVICES,
     bind<&GameLua::getAbsentServices, &AbsentServices::unlockAchievement>},
    {"captureScreen", Group::DATA, bind<&GameLua::captureScreen>},
    {"setWorldGravity", Group::PHYSICS_BODIES, bind<&GameLua::getScene, &PhysicsScene::setGravity>},
    {"initGameCenter", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::noService>},
    {"getLeaderboardScoresForPlayers", Group::PLATFORM_SERVICES,
     bind<&GameLua::getAbsentServices, &AbsentServices::noService>},
    {"getLeaderboardScoresForRange", Group::PLATFORM_SERVICES,
     bind<&GameLua::getAbsentServices, &AbsentServices::noServiceTextNumberNumber>},
    {"showLeaderboards", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::noService>},
    {"showAchievements", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::noService>},
    {"showAdvertisement", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::noService>},
    {"hideAdvertisement", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::noService>},
    {"showVideoAdvertisement", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::noService>},
    {"requestVideoAd", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::noService>},
    {"requestAndShowVideo", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::noService>},
    {"requestAd", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::noService>},
    {"stopAds", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::noService>},
    {"showExpandableAd", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::noService>},
    {"requestExpandableAd", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::noService>},
    {"getCurrentLocale", Group::HOST_CONTROL, bind<&GameLua::getCurrentLocale>},
    {"iapBuyItem", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::noServiceTextText>},
    {"iapInitItemPurchase", Group::PLATFORM_SERVICES,
     bind<&GameLua::getAbsentServices, &AbsentServices::noServiceText>},
    {"iapGetItemCount", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::storeItemCount>},
    {"iapGetItemAt", Group::PLATFORM_SERVICES, bind<&GameLua::iapGetItemAt>},
    {"iapSetItemDescription", Group::PLATFORM_SERVICES,
     bind<&GameLua::getAbsentServices, &AbsentServices::noServiceNumberText>},
    {"iapRestoreItems", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::noServiceText>},
    {"iapIsAllowed", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::answerFalse>},
    {"getPurchaseHistory", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::noService>},
    {"isPurchaseHistoryImplemented", Group::PLATFORM_SERVICES,
     bind<&GameLua::getAbsentServices, &AbsentServices::answerFalse>},
    {"activateDebugConsole", Group::DEBUG_CONSOLE, bind<&GameLua::getDebugConsole, &DebugConsole::activate>},
    {"deactivateDebugConsole", Group::DEBUG_CONSOLE, bind<&GameLua::getDebugConsole, &DebugConsole::deactivate>},
    {"checkInstalledAppsOnline", Group::DATA, bind<&GameLua::getInstalledGames, &InstalledGames::download>},
    {"checkInstalledAppsOffline", Group::DATA, bind<&GameLua::checkInstalledAppsOffline>},
    {"iapEnabled", Group::PLATFORM_SERVICES, setFalse, true},
    {"logFlurryEvent", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::noServiceText>},
    {"logFlurryEventWithParam", Group::PLATFORM_SERVICES,
     bind<&GameLua::getAbsentServices, &AbsentServices::noServiceTextTextText>},
    {"logFlurryEventWithParams", Group::PLATFORM_SERVICES,
     bind<&GameLua::getAbsentServices, &AbsentServices::noServiceTextText>},
    {"addNotificationAfter", Group::PLATFORM_SERVICES, bind<&GameLua::getNotifications, &Notifications::add>},
    {"removeNotification", Group::PLATFORM_SERVICES, bind<&GameLua::getNotifications, &Notifications::remove>},
    {"removeAllNotifications", Group::PLATFORM_SERVICES, bind<&GameLua::getNotifications, &Notifications::removeAll>},
    {"setNotificationCallback", Group::HOST_CONTROL, bind<&GameLua::setNotificationCallback>},
    {"openProgram", Group::PLATFORM_SERVICES, bind<&GameLua::getOSServices, &OSServices::openProgram>},
    {"canOpenProgram", Group::PLATFORM_SERVICES, bind<&GameLua::getOSServices, &OSServices::canOpenProgram>},
    {"getOSName", Group::PLATFORM_SERVICES, bind<&GameLua::getOSServices, &OSServices::osName>},
    {"getOSVersion", Group::PLATFORM_SERVICES, bind<&GameLua::getOSServices, &OSServices::osVersion>},
    {"getModel", Group::PLATFORM_SERVICES, bind<&GameLua::getOSServices, &OSServices::model>},
    {"getManufacturer", Group::PLATFORM_SERVICES, bind<&GameLua::getOSServices, &OSServices::model>},
    {"getAngle", Group::PHYSICS_BODIES, bind<&GameLua::getAngle>},
    {"getWorldPoint", Group::PHYSICS_BODIES, bind<&GameLua::getWorldPoint>},
    {"getLocalPoint", Group::PHYSICS_BODIES, bind<&GameLua::getLocalPoint>},
    {"printGlobals", Group::HOST_CONTROL, bind<&GameLua::printGlobals>},
    {"playVideo", Group::HOST_CONTROL, bind<&GameLua::playVideo>},
    {"setChannelCountLimit", Group::HOST_CONTROL, bind<&GameLua::setChannelCountLimit>},
    {"setMaxTranslation", Group::PHYSICS_BODIES, bind<&GameLua::getScene, &PhysicsScene::setMaxTranslation>},
    {"checkForUpdates", Group::DATA, bind<&GameLua::getUpdateCheck, &UpdateCheck::start>},
    {"callVersionUpdater", Group::DATA, bind<&GameLua::getUpdateCheck, &UpdateCheck::startUpdater>},
    {"captureMouse", Group::DATA, bind<&GameLua::captureMouse>},
    {"isMouseCaptured", Group::DATA, bind<&GameLua::getOS, &framework::OSInterface::isMouseCaptured>},
    {"setFullScreenMode", Group::DATA, bind<&GameLua::getOS, &framework::OSInterface::setFullscreen>},
    {"setResolution", Group::DATA, bind<&GameLua::setResolution>},
    {"isInFullScreenMode", Group::DATA, bind<&GameLua::getOS, &framework::OSInterface::isFullscreen>},
    {"getClipboardText", Group::DATA, bind<&GameLua::getOS, &framework::OSInterface::getClipboardText>},
    {"setMousePosition", Group::DATA, bind<&GameLua::getOS, &framework::OSInterface::setMousePosition>},
    {"enableMotion", Group::HOST_CONTROL, bind<&GameLua::getAbsentServices, &AbsentServices::noServiceFlag>},
    {"isMotionEnabled", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::answerFalse>},
    {"checkMainMenuAd", Group::PLATFORM_SERVICES, bind<&GameLua::getAbsentServices, &AbsentServices::checkMainMenuAd>},
    {"setUpdating", Group::HOST_CONTROL, bind<&GameLua::setUpdating>},
    // Registered once the platform services exist.
    {"registerStoreStatusListener", Group::PLATFORM_SERVICES,
     bind<&GameLua::getAbsentServices, &AbsentServices::noService>},
};

// The count of rows at the very end of API that are held back as late. With 1, only the last row
// ("registerStoreStatusListener") is late. Moving that row, or adding a late one, needs this kept
// equal to the number of late rows at the tail.
const int LATE_ROWS = 1;

} // namespace

// Gives the group's heading in the guide. A value with no case below gets the empty title.
const char* gameLuaApiGroupTitle(GameLuaApiGroup group)
{
    // Each group maps to one fixed heading. The headings are text for the guide only and do not
    // affect registration.
    switch (group)
    {
    case Group::HOST_CONTROL:
        return "Host control";
    // This group also holds the window calls (fullscreen, resolution, mouse capture, clipboard),
    // hence its wider title.
    case Group::DATA:
        return "Data, time and window";
    // This group also holds the trajectory entries bound to FlightTrails and the text entries such
    // as clipText.
    case Group::DRAWING:
        return "Drawing, text and trajectories";
    case Group::PHYSICS_BODIES:
        return "Physics bodies";
    case Group::JOINTS:
        return "Joints";
    case Group::SCENE:
        return "Themes and scene drawing";
    // This group also holds saveLuaFile and the directory entries, along with the level files.
    case Group::LEVELS:
        return "Levels and saved files";
    case Group::SCRIPT_FILES:
        return "Script and data files";
    // This group is mostly the AbsentServices rows, which answer with no service, plus
    // notifications and the OSServices queries.
    case Group::PLATFORM_SERVICES:
        return "Platform services";
    case Group::DEBUG_CONSOLE:
        return "Debug console";
    }
    // Reached only for a value none of the cases above names.
    return "";
}

// Built once, as a function-local static, and returned by reference, so every caller sees the same
// rows in the same order.
const GameLuaApiTable& gameLuaApi()
{
    // Holds the rows, their count, and the count of early rows. With N rows and LATE_ROWS 1, the
    // third number is N − 1, which is also the index of the last row, where the late rows begin.
    // The rows before it keep the order the comment above API calls a contract.
    static const GameLuaApiTable table = {API, static_cast<int>(std::size(API)),
                                          static_cast<int>(std::size(API)) - LATE_ROWS};
    // The table points into API, which has static storage, so the reference stays valid for the
    // program's life.
    return table;
}
