// Host rules that work but whose breaking no script would notice at once:
// the idle switch behind setGameOn, what loadLevel puts back before a level,
// a timed link's destroy timer running out during a frame, and what the
// application sets up at start (the master volume, the five 2D effects).
#include "HostFixture.h"
#include "PhysicsFixture.h"

#include <audio/common/AudioOutput.h>
#include <game/LuaResources.h>
#include <game/Resources.h>
#include <gr/Shader.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test
{
namespace
{

// The stand-in OS that notes what the idle switch was given.
class IdleRecordingOS : public StandInOS
{
public:
    void setIdleAllowed(bool allowed) override { calls += allowed ? "allowed " : "kept awake "; }
    std::string calls;
};

TEST_F(HostTest, SetGameOnKeepsTheSystemAwakeWhileAGameIsOn)
{
    IdleRecordingOS idle;
    start(&idle);
    eval("setGameOn(true) setGameOn(false)");
    EXPECT_EQ("kept awake allowed ", idle.calls);
}

class LevelResetTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        writeShipped("scripts/particles.lua", "particles = {fresh = {}}");
        std::filesystem::create_directories(dir.file("levels"));
        writeShipped("levels/level1.lua", "filename = 'level1.lua'");
        start();
        eval("objects.world = {} deadBlocks = {}");
        host->setPhysicsEnabled(true);
    }

    int stepsIn(float dt)
    {
        eval("trace = ''");
        frame(dt);
        const std::string trace = eval("return trace");
        int steps = 0;
        for (size_t at = trace.find("force"); at != std::string::npos; at = trace.find("force", at + 1))
            ++steps;
        return steps;
    }
};

TEST_F(LevelResetTest, ALevelStartsFromZeroTimeTheDefaultMaxTranslationAndAFreshParticleTable)
{
    eval("setMaxTranslation(7) particleTable = {stale = true}");
    // Two thirds of a step are waiting, and the total time has run on.
    EXPECT_EQ(0, stepsIn(0.6f * GameLua::STEP));
    EXPECT_GT(host->getElapsedTime(), 0);

    eval("loadLevel('levels/level1')");
    EXPECT_EQ(0, host->getElapsedTime());
    EXPECT_EQ("nil table",
              eval("return tostring(particleTable.stale) .. ' ' .. type((particleTable.particles or {}).fresh)"));
    // What waited is gone: two thirds of a step again make no step.
    EXPECT_EQ(0, stepsIn(0.6f * GameLua::STEP));
    EXPECT_EQ(1, stepsIn(0.6f * GameLua::STEP));

    // A body far too fast for one step moves the default 2 units in it, not 7.
    eval("setWorldGravity(0, 0) createBox('fast', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0) "
         "setVelocity('fast', 1000, 0)");
    EXPECT_EQ(1, stepsIn(GameLua::STEP));
    EXPECT_NEAR(2.0, std::stod(eval("local x = getWorldPoint('fast', 0, 0) return x")), 1e-4);
}

class DestroyTimerTest : public PhysicsTest
{
};

TEST_F(DestroyTimerTest, ATimedLinksTimerRunningOutInAFrameMarksTheOtherEndDead)
{
    bindLevel();
    eval("createBox('base', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0) "
         "createBox('arm', '', 5, 0, 1, 1, 1, 0, 0, true, false, 0) objects.world.arm.strength = 9 "
         "createJoint({type = 5, name = 'fuse', end1 = 'base', end2 = 'arm', destroyTimer = 0.05}) "
         "removeObject('base')");
    ASSERT_TRUE(object("arm")->destroyTimerActive);
    struct Case
    {
        float dt;
        const char* strength;
        const char* dead;
        bool timerActive;
    };
    // The timer counts frame time, not steps; it runs out within the second frame.
    const Case cases[] = {
        {0.03f, "9", "nil", true},
        {0.03f, "0", "true", false},
    };
    for (const Case& c : cases)
    {
        frame(c.dt);
        EXPECT_EQ(c.strength, eval("return objects.world.arm.strength"));
        EXPECT_EQ(c.dead, eval("return deadBlocks.arm and tostring(rawequal(deadBlocks.arm, objects.world.arm))"));
        EXPECT_EQ(c.timerActive, object("arm")->destroyTimerActive);
    }
    // The body itself stays until the scripts remove it.
    EXPECT_NE(nullptr, body("arm"));
}

// The device as the OpenGL 2.0 one, noting the effects asked of it.
class EffectRecordingDevice : public RecordingDevice
{
public:
    gr::Shader* createShader(const lang::String& name, int flags) override
    {
        created.push_back(std::string(name.c_str()) + " " + std::to_string(flags));
        return nullptr;
    }
    std::vector<std::string> created;
};

class StartUpTest : public HostTest
{
protected:
    lang::Ptr<EffectRecordingDevice> effects = new EffectRecordingDevice;

    void startOn(gr::Context& device)
    {
        framework::GameConfig& config = framework::gameConfig();
        config.dataPath = dir.path().c_str();
        config.scriptPath = "scripts";
        config.commonScriptPath = "common";
        writeShipped("common/gamelogic.lua", gamelogic);
        app.reset(new QuillstormVanta(&device, &os));
        host = app->getGameLua();
    }
};

TEST_F(StartUpTest, TheFiveTwoDimensionalEffectsAreMadeInOrderFromTheShaderFolder)
{
    framework::gameConfig().shaderPath = "shaders";
    startOn(*effects);
    const std::string folder = std::string(dir.path()) + "/shaders/GL2/";
    const std::vector<std::string> expected = {
        folder + "2d-sprite-alpha-masked 0", folder + "2d-sprite 0",      folder + "2d-sprite-alpha 0",
        folder + "2d-vertexcolor-alpha 0",   folder + "2d-vertexcolor 0",
    };
    // Made last, after the host (whose masked image makes its own effect first).
    ASSERT_GE(effects->created.size(), expected.size());
    EXPECT_EQ(expected, std::vector<std::string>(effects->created.end() - expected.size(), effects->created.end()));
    // A fixed-function device makes none of them.
    app.reset();
    effects->created.clear();
    effects->rendererType = gr::Context::RENDERER_OPENGL_1_4;
    startOn(*effects);
    for (const std::string& name : effects->created)
        EXPECT_EQ(std::string::npos, name.find("/2d-")) << name;
}

TEST_F(StartUpTest, TheMasterVolumeComesFromTheSettingsOnceTheScriptsMadeAnOutput)
{
    struct Case
    {
        const char* settings;
        float volume;
    };
    const Case cases[] = {
        {"volume = 0.3", 0.3f},
        {"volume = 'loud'", 1.0f},
        {"playtime = 1", 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        writePlayer("settings.lua", encrypt(c.settings, saveKey()));
        // The output exists before the volume is set only when the game logic makes it as it runs.
        gamelogic = std::string(DEFAULT_GAMELOGIC) + "_G.res.createAudioOutput(2, 16, 44100) "
                                                     "_G.res.setMasterVolume(0.5)\n";
        startOn(device);
        audio::AudioOutput* output = app->getLuaResources()->getResources().getAudioOutput();
        ASSERT_NE(nullptr, output);
        EXPECT_NEAR(c.volume, output->getMasterVolume(), 1e-4);
        app.reset();
    }
}

} // namespace
} // namespace test
