// The game's Lua API table: its rows follow the one registration order, every
// row is a function of the host's table, and no row is left out.
#include "HostFixture.h"

#include "GameLuaApi.h"

#include <set>

namespace test
{
namespace
{

const char* const API_ORDER[] = {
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

class GameLuaApiTest : public HostTest
{
};

TEST_F(GameLuaApiTest, RowsFollowTheRegistrationOrderAndAreFunctions)
{
    start();
    const int total = static_cast<int>(sizeof(API_ORDER) / sizeof(API_ORDER[0]));
    ASSERT_EQ(147, total);
    std::set<std::string> registered;
    int count = 0;
    const GameLuaApiEntry* rows = gameLuaApi(&count);
    int lateCount = 0;
    const GameLuaApiEntry* lateRows = gameLuaLateApi(&lateCount);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(rows[i].name);
    for (int i = 0; i < lateCount; ++i)
        names.push_back(lateRows[i].name);

    int next = 0;
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        if (name == "iapEnabled")
        {
            // A field written between two rows, not a function.
            EXPECT_EQ("false", eval("return tostring(iapEnabled)"));
            continue;
        }
        int at = next;
        while (at < total && name != API_ORDER[at])
            ++at;
        ASSERT_LT(at, total) << "out of order or unknown";
        next = at + 1;
        registered.insert(name);
        EXPECT_EQ("function", eval("return type(" + name + ")"));
    }

    std::string missing;
    for (const char* name : API_ORDER)
    {
        if (!registered.count(name))
            missing += std::string(" ") + name;
    }
    EXPECT_EQ("", missing) << "API rows not registered";
}

TEST_F(GameLuaApiTest, IapEnabledIsWrittenAfterCheckInstalledAppsOffline)
{
    int count = 0;
    const GameLuaApiEntry* rows = gameLuaApi(&count);
    int iap = -1;
    for (int i = 0; i < count; ++i)
    {
        if (std::string(rows[i].name) == "iapEnabled")
            iap = i;
    }
    ASSERT_GE(iap, 0);
    for (int i = 0; i < count; ++i)
    {
        std::string name = rows[i].name;
        if (name == "checkInstalledAppsOffline")
        {
            EXPECT_LT(i, iap);
        }
        if (name == "logFlurryEvent")
        {
            EXPECT_GT(i, iap);
        }
    }
}

} // namespace
} // namespace test
