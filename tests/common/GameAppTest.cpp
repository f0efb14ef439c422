// The application object: the wheel rule, pinch zoom, the key tables, the
// volume keys without an audio output, and the scene bracket of a frame.
#include "HostFixture.h"

#include <lua/LuaException.h>

namespace test
{
namespace
{

// Every test starts with the app and its host already started; tests that need other settings at
// start reset the app and start again.
class GameAppTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        start();
    }
};

TEST_F(GameAppTest, WheelClicksStartAndExtendTheZoomAnimation)
{
    app->mouseWheel(1);
    frame(0.1f);
    // After 0.1 s the first click's animation has reached 1.0976 on its way.
    EXPECT_NEAR(1.0976f, host->getView().getZoom(), 1e-4);
    app->mouseWheel(1);
    // Extended: target 1.3 from 1.0976 over 0.9 s; halfway the ease-out is at 7/8.
    frame(0.45f);
    EXPECT_NEAR(1.0976f + 0.875f * (1.3f - 1.0976f), host->getView().getZoom(), 1e-4);
    frame(0.5f);
    // 0.95 s in all have passed since the second click, more than its 0.9 s, so the zoom sits on
    // the target.
    EXPECT_FLOAT_EQ(1.3f, host->getView().getZoom());
    // The wheel value stays 1 after the frames, but wheelTriggered is cleared once a frame has
    // run.
    EXPECT_EQ("1 false", eval("return cursor.wheel .. ' ' .. tostring(cursor.wheelTriggered)"));
}

TEST_F(GameAppTest, WheelModifiers)
{
    struct Case
    {
        const char* what;
        int heldKey;
        float zoomAfter;
    };
    const Case cases[] = {
        {"SHIFT makes the step at zoom 1 a hundredth", 34, 1.01f},
        {"CONTROL keeps the zoom", 35, 1.0f},
        {"no modifier", 0, 1.2f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Rebuilt for each case so the held key and the zoom of the last case do not carry over.
        app.reset();
        start();
        app->setKeyHeld(c.heldKey, true);
        app->mouseWheel(1);
        // wheelTriggered is set at once, before any frame runs.
        EXPECT_EQ("1 true", eval("return cursor.wheel .. ' ' .. tostring(cursor.wheelTriggered)"));
        // 0.6 s ends each case's animation, so the zoom equals its target: 1.2 for a plain click
        // at zoom 1.
        frame(0.6f);
        EXPECT_FLOAT_EQ(c.zoomAfter, host->getView().getZoom());
    }
}

TEST_F(GameAppTest, PinchScalesTheZoomOfItsFirstFrame)
{
    // The first frame with two touches records their distance, 100, and the zoom then, 1; later
    // frames set that zoom times the distance ratio: 200/100 gives 2, 1000/100 gives 10.
    app->touchDown({1, 100, 100});
    app->touchDown({2, 200, 100});
    frame(0.01f);
    EXPECT_FLOAT_EQ(1.0f, host->getView().getZoom());
    app->touchMove({2, 300, 100});
    frame(0.01f);
    EXPECT_FLOAT_EQ(2.0f, host->getView().getZoom());
    app->touchMove({2, 1100, 100});
    frame(0.01f);
    EXPECT_FLOAT_EQ(10.0f, host->getView().getZoom());
    app->clearTouches();
    frame(0.01f);
    // After clearTouches a new pinch starts from zoom 10 with its two touches 0 apart.
    app->touchDown({3, 0, 0});
    app->touchDown({4, 0, 0});
    frame(0.01f);
    // Both fingers on one spot: no distance to scale by.
    app->touchMove({4, 50, 0});
    frame(0.01f);
    EXPECT_FLOAT_EQ(10.0f, host->getView().getZoom());
}

TEST_F(GameAppTest, KeyTablesHoldOneFrameOfPressesAndTheHeldState)
{
    // Presses and releases are seen for one frame; the held key stays held until the app is
    // deactivated.
    app->keyDown(1);
    app->keyUp(2);
    app->setKeyHeld(60, true);
    app->keyDown(500);
    frame(0.01f);
    EXPECT_EQ("true true true false",
              eval("return tostring(keyPressed.A) .. ' ' .. tostring(keyReleased.B) .. ' ' .. tostring(keyHold['0']) "
                   ".. ' ' .. tostring(keyPressed.NONE)"));
    frame(0.01f);
    EXPECT_EQ("false false true", eval("return tostring(keyPressed.A) .. ' ' .. tostring(keyReleased.B) .. ' ' .. "
                                       "tostring(keyHold['0'])"));
    app->activate(false);
    frame(0.01f);
    EXPECT_EQ("false", eval("return tostring(keyHold['0'])"));
    // keyPressed holds 91 names, counted with pairs, after all these presses.
    EXPECT_EQ(91, std::stoi(eval("local n = 0 for _ in pairs(keyPressed) do n = n + 1 end return n")));
}

TEST_F(GameAppTest, VolumeKeysWithoutAudioLeaveTheVolumeAlone)
{
    eval("settings.volume = 0.5");
    for (int key : {82, 71, 83, 72})
    {
        app->keyDown(key);
        // Two frames per key: one sees the press and the next clears it, so each key is a fresh
        // press.
        frame(0.01f);
        frame(0.01f);
    }
    EXPECT_EQ("0.5", eval("return settings.volume"));
}

TEST_F(GameAppTest, AFrameBracketsTheHostInTheScene)
{
    device.clearCalls();
    frame(0.01f);
    // A frame that updates brackets the host's drawing between beginScene and endScene with one
    // clear, then presents.
    EXPECT_EQ("beginScene clear endScene present ", device.frameCalls());
    ASSERT_EQ(1u, device.callsOf("clear").size());
    EXPECT_EQ(0xFFFFFFFFu, device.callsOf("clear")[0].colour);

    host->setUpdating(false);
    device.clearCalls();
    eval("trace = ''");
    frame(0.01f);
    // With updating off the frame only presents: no scene, and update never runs, so trace stays
    // empty.
    EXPECT_EQ("present ", device.frameCalls());
    EXPECT_EQ("", eval("return trace"));
}

// The device's object counts cover one frame: what it made since the last
// frame is counted until that frame has been shown.
TEST_F(GameAppTest, EveryFrameEndsWithTheDevicesCountsAtZero)
{
    device.count(gr::ContextStatistics::IMAGES_CREATED);
    device.count(gr::ContextStatistics::TEXTURE_BYTES, 4096);
    ASSERT_EQ(1u, device.get(gr::ContextStatistics::IMAGES_CREATED));
    frame(0.01f);
    for (int c = 0; c < gr::ContextStatistics::COUNTER_COUNT; ++c)
        EXPECT_EQ(0u, device.get(static_cast<gr::ContextStatistics::Counter>(c))) << "counter " << c;

    host->setUpdating(false);
    device.count(gr::ContextStatistics::SHADERS_CREATED);
    frame(0.01f);
    EXPECT_EQ(0u, device.get(gr::ContextStatistics::SHADERS_CREATED)) << "also when the host does not update";
}

TEST_F(GameAppTest, TheDevicesOrientationAtStartIsRecorded)
{
    app.reset();
    device.setOrientation(3);
    start();
    EXPECT_EQ(3, app->getOrientation());
    device.setOrientation(1);
    EXPECT_EQ(3, app->getOrientation()) << "recorded once, at start";
}

TEST_F(GameAppTest, AFailingUpdateEndsTheSceneButPresentsNothing)
{
    eval("function update() error('update broke') end");
    device.clearCalls();
    EXPECT_THROW(frame(0.01f), lua::LuaException);
    // The error leaves frame() as a LuaException after endScene but before present.
    EXPECT_EQ("beginScene clear endScene ", device.frameCalls());
}

TEST_F(GameAppTest, ResolutionAndOtherAudio)
{
    app->resolutionChanged();
    // The trace shows the new size reaching the scripts as width x height.
    EXPECT_NE(std::string::npos, eval("return trace").find("resolution 800x600"));

    app.reset();
    os.otherAudioPlaying = true;
    start();
    // Other audio playing at start makes the scripts start with audio disabled.
    EXPECT_EQ("false", eval("return tostring(settings.audioEnabled)"));
}

TEST_F(GameAppTest, TheScriptsSeeResAndAudioAnswersWithoutAnOutput)
{
    EXPECT_EQ("table", eval("return type(res)"));
    // Without an audio output setAudioActive still answers true and the state follows the request.
    EXPECT_TRUE(app->setAudioActive(true));
    EXPECT_TRUE(app->isAudioActive());
    EXPECT_TRUE(app->setAudioActive(false));
    EXPECT_FALSE(app->isAudioActive());
}

TEST_F(GameAppTest, ConfiguredPathsReachTheScriptsAndAreThenEmptied)
{
    app.reset();
    framework::GameConfig& config = framework::gameConfig();
    config.imagePath = "images";
    config.shaderPath = "shaders";
    config.isHDVersion = true;
    // start() copies the configured paths into Lua globals, then empties imagePath and dataPath
    // but keeps shaderPath, which the device gets joined under the test folder with a GL2 folder
    // after it.
    start();
    EXPECT_EQ("images scripts common true", eval("return imagePath .. ' ' .. scriptPath .. ' ' .. commonScriptPath "
                                                 ".. ' ' .. tostring(isHDVersion)"));
    EXPECT_TRUE(framework::gameConfig().imagePath.isEmpty());
    EXPECT_TRUE(framework::gameConfig().dataPath.isEmpty());
    EXPECT_STREQ("shaders", framework::gameConfig().shaderPath.c_str());
    EXPECT_EQ(dir.path() + "/shaders/GL2", device.getShaderPath().c_str());
}

} // namespace
} // namespace test
