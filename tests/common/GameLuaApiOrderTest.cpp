// The order and spelling of the game's Lua API are the scripts' contract:
// the rows of the registration table, functions in order, against the list
// the scripts were written for. Swapping two rows, or renaming one in both the
// table and the guide, passes every other test; it fails here.
#include "api/GameLuaApi.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace test
{
namespace
{

// Every function of the table in registration order.
const char* const FUNCTIONS_IN_ORDER[] = {
    "resetTimer",
    "logFlurryTimerEvent",
    "requestExit",
    "print",
    "setBGColor",
    "createDynamicHandler",
    "createBox",
    "createCircle",
    "createPolygon",
    "createJoint",
    "setJointParameters",
    "checkJointLimits",
    "destroyJoint",
    "createThemeSprite",
    "removeThemeSprite",
    "modifyThemeSprite",
    "setThemeRectColour",
    "setThemeForegroundOffsetY",
    "clearVertices",
    "addVertex",
    "applyImpulse",
    "applyForceNative",
    "setPosition",
    "setRotation",
    "setVelocity",
    "setAngularVelocity",
    "setLinearDamping",
    "setPhysicsSimulationScale",
    "setPhysicsEnabled",
    "isPhysicsEnabled",
    "setTopLeft",
    "removeObject",
    "setEditing",
    "setWorldScale",
    "drawRect",
    "drawTexturedRect",
    "clearParticles",
    "setRenderState",
    "setAlpha",
    "drawLevelParticlesNative",
    "drawMenuParticlesInAdvance",
    "loadParticleFile",
    "loadLevel",
    "saveLevel",
    "saveLuaFile",
    "createDirectory",
    "checkDirectory",
    "loadLuaFile",
    "loadLuaFileToObject",
    "drawGameNative",
    "drawBackgroundNative",
    "drawLayer",
    "drawParticlesNative",
    "setSprite",
    "setRollingSound",
    "setTexture",
    "setTheme",
    "setSleeping",
    "drawLine2D",
    "drawRectLines",
    "drawSlingScopeNative",
    "getCurrentTime",
    "getTimeDifference",
    "getTimeDifferenceInSeconds",
    "importJSONToLuaTable",
    "exportLuaTableAsJSON",
    "getJSONHash",
    "GetJSONDiff",
    "decodeBase64",
    "drawForegroundNative",
    "setObjectParameter",
    "clipText",
    "startNewTrajectory",
    "addToTrajectory",
    "addPuffToTrajectory",
    "setLevelLimits",
    "drawBoxNative",
    "drawUITextNative",
    "goToTaskSwitcherLua",
    "setGameOn",
    "checkForLuaFile",
    "postHighscore",
    "unlockAchievement",
    "captureScreen",
    "setWorldGravity",
    "initGameCenter",
    "getLeaderboardScoresForPlayers",
    "getLeaderboardScoresForRange",
    "showLeaderboards",
    "showAchievements",
    "showAdvertisement",
    "hideAdvertisement",
    "showVideoAdvertisement",
    "requestVideoAd",
    "requestAndShowVideo",
    "requestAd",
    "stopAds",
    "showExpandableAd",
    "requestExpandableAd",
    "getCurrentLocale",
    "iapBuyItem",
    "iapInitItemPurchase",
    "iapGetItemCount",
    "iapGetItemAt",
    "iapSetItemDescription",
    "iapRestoreItems",
    "iapIsAllowed",
    "getPurchaseHistory",
    "isPurchaseHistoryImplemented",
    "activateDebugConsole",
    "deactivateDebugConsole",
    "checkInstalledAppsOnline",
    "checkInstalledAppsOffline",
    "logFlurryEvent",
    "logFlurryEventWithParam",
    "logFlurryEventWithParams",
    "addNotificationAfter",
    "removeNotification",
    "removeAllNotifications",
    "setNotificationCallback",
    "openProgram",
    "canOpenProgram",
    "getOSName",
    "getOSVersion",
    "getModel",
    "getManufacturer",
    "getAngle",
    "getWorldPoint",
    "getLocalPoint",
    "printGlobals",
    "playVideo",
    "setChannelCountLimit",
    "setMaxTranslation",
    "checkForUpdates",
    "callVersionUpdater",
    "captureMouse",
    "isMouseCaptured",
    "setFullScreenMode",
    "setResolution",
    "isInFullScreenMode",
    "getClipboardText",
    "setMousePosition",
    "enableMotion",
    "isMotionEnabled",
    "checkMainMenuAd",
    "setUpdating",
    "registerStoreStatusListener",
};

// Reads the rows of gameLuaApi() directly, without a Lua state, so what is compared is the order
// and spelling the table declares; a change among the field rows does not count.
TEST(GameLuaApiOrderTest, TheFunctionsAreRegisteredInTheirFixedOrderAndSpelling)
{
    // Copies the names into std::string so the comparison below is of text, whatever type the rows
    // keep them in.
    std::vector<std::string> registered;
    // The rows are walked in declared order and pushed in that order, so the comparison below is
    // by position, not by membership.
    for (const GameLuaApiEntry& row : gameLuaApi())
    {
        // Rows with field set are skipped, since FUNCTIONS_IN_ORDER lists functions only; a field
        // row moved or renamed changes nothing here.
        if (!row.field)
            registered.push_back(row.name);
    }
    // Sized from the array itself, so adding a name needs no count kept beside it.
    const std::vector<std::string> expected(std::begin(FUNCTIONS_IN_ORDER), std::end(FUNCTIONS_IN_ORDER));
    // ASSERT rather than EXPECT: the loop below indexes registered by expected's size and would
    // read past its end if the table had fewer functions. A count mismatch also shifts every later
    // position, so one failure is clearer than many.
    ASSERT_EQ(expected.size(), registered.size());
    // Each position is checked separately, so a swapped pair fails at both places and a rename at
    // one; the message counts from 1, as a reader counting down the list would.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], registered[i]) << "function " << i + 1 << " of the registration order";
}

} // namespace
} // namespace test
