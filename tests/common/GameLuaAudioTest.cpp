// The host's sound on SDL's dummy driver: the volume keys with an output, the
// output's restart once the player has sound on, the rolling sounds of
// spinning bodies and the track limits set at start-up.
#include "HostFixture.h"

#include <audio/common/AudioMixer.h>
#include <audio/common/AudioOutput.h>
#include <audio/win32/AudioOutputImpl.h>
#include <game/LuaResources.h>
#include <game/Resources.h>
#include <lua/LuaException.h>

#include <cstdint>

namespace test
{
namespace
{

// Raw key codes handed to app->keyDown; the volume test expects the two codes for each direction
// to act alike.
const int KEY_ADD = 71;
const int KEY_SUBTRACT = 72;
const int KEY_VOLUME_UP = 82;
const int KEY_VOLUME_DOWN = 83;

// A mono 16-bit WAV of silence.
std::string silentWav(int dataBytes)
{
    // Little-endian packers: the low byte comes first, as the RIFF format stores its integers.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // PCM fmt chunk: format 1, one channel, 22050 samples/s, 44100 bytes/s, 2-byte frames of 16
    // bits, so the rates agree (22050 x 2 = 44100).
    std::string fmt = u16(1) + u16(1) + u32(22050) + u32(44100) + u16(2) + u16(16);
    // With 4000 data bytes the body is 4 + 8 + 16 + 8 + 4000 = 4036 bytes, the size the RIFF
    // header carries; 4000 bytes are 2000 samples, about 0.09 s.
    std::string body = "WAVEfmt " + u32(static_cast<uint32_t>(fmt.size())) + fmt + "data" +
                       u32(static_cast<uint32_t>(dataBytes)) + std::string(static_cast<size_t>(dataBytes), '\0');
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

class GameLuaAudioTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        dir.write("roll.wav", silentWav(4000));
        // Appended to gamelogic before start(), so the start-up hook creates the output with 2,
        // 16, 44100 that output() dereferences in every test.
        gamelogic += "function createStartUpAssets() note('createStartUpAssets') "
                     "_G.res.createAudioOutput(2, 16, 44100) end\n";
        start();
        // Set after start(), so later createAudio calls read roll.wav from the test directory.
        resources().setPath(dir.path().c_str());
    }

    game::Resources& resources() { return app->getLuaResources()->getResources(); }
    audio::AudioOutput& output() { return *resources().getAudioOutput(); }
    // Channels the mixer holds on one track; the rolling-sound test expects its sound on track 2.
    int channelsOnTrack(int track) { return output().getImpl()->getMixer().getChannelCount(track); }

    void press(int key)
    {
        app->keyDown(key);
        frame(0.01f);
    }
};

TEST_F(GameLuaAudioTest, VolumeKeysMoveTheMasterVolumeByATenthWithinZeroAndOne)
{
    struct Case
    {
        float start;
        std::vector<int> keys;
        float expected;
    };
    const Case cases[] = {
        {0.95f, {KEY_VOLUME_UP}, 1.0f},
        {0.5f, {KEY_ADD}, 0.6f},
        {0.05f, {KEY_VOLUME_DOWN}, 0.0f},
        {0.5f, {KEY_SUBTRACT}, 0.4f},
        // Both in one frame: up, then down.
        {1.0f, {KEY_VOLUME_UP, KEY_SUBTRACT}, 0.9f},
        {0.3f, {KEY_ADD, KEY_VOLUME_UP}, 0.4f},
    };
    for (const Case& c : cases)
    {
        // Every key of a case is pressed before one frame, which applies them in press order: from
        // 1.0, up clamps to 1 and the down key then gives 0.9.
        output().setMasterVolume(c.start);
        for (int key : c.keys)
            app->keyDown(key);
        frame(0.01f);
        EXPECT_FLOAT_EQ(c.expected, output().getMasterVolume()) << c.start;
        // The new volume is also written to the Lua settings table.
        EXPECT_FLOAT_EQ(c.expected, std::stof(eval("return settings.volume"))) << c.start;
    }

    // Once settings is no longer a table, a volume key makes the frame raise a LuaException.
    eval("settings = 5");
    app->keyDown(KEY_ADD);
    EXPECT_THROW(frame(0.01f), lua::LuaException);
}

TEST_F(GameLuaAudioTest, TheOutputRestartsWhileAudioIsActiveAndThePlayerHasSoundOn)
{
    struct Case
    {
        bool active;
        const char* enabled;
        bool started;
    };
    const Case cases[] = {
        {true, "true", true}, {true, "false", false}, {true, "1", false}, {true, "nil", false}, {false, "true", false},
    };
    for (const Case& c : cases)
    {
        // Each case first switches sound off and stops the output, so only the frame decides the
        // restart; only the boolean true counts as on, and nothing restarts while audio is
        // inactive.
        eval("settings.audioEnabled = false");
        app->setAudioActive(c.active);
        output().stop();
        eval(std::string("settings.audioEnabled = ") + c.enabled);
        frame(0.01f);
        EXPECT_EQ(c.started, output().isStarted()) << c.active << " " << c.enabled;
    }
}

// The player's switch read the two ways the application has it: activation
// starts the output unless the switch is off, the frame's restart only when
// it is on (TheOutputRestartsWhileAudioIsActiveAndThePlayerHasSoundOn).
TEST_F(GameLuaAudioTest, ActivationStartsTheOutputUnlessThePlayerSwitchedItOff)
{
    const std::pair<const char*, bool> cases[] = {
        {"settings.audioEnabled = true", true},   {"settings.audioEnabled = nil", true},
        {"settings.audioEnabled = 1", true},      {"settings = 7", true},
        {"settings.audioEnabled = false", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        // Fresh settings each case, and deactivation must leave the output stopped; only an
        // explicit false then keeps activation from starting it, while nil, 1 or a non-table
        // settings still start it.
        eval("settings = {}");
        app->setAudioActive(false);
        ASSERT_FALSE(output().isStarted());
        eval(c.first);
        EXPECT_EQ(c.second, app->setAudioActive(true) && output().isStarted());
    }
}

TEST_F(GameLuaAudioTest, RollingSoundsStartTurnAndStopWithTheBodies)
{
    // No gravity, so the spin set below is the wheel's only motion.
    host->getScene().getWorld()->SetGravity(b2Vec2(0, 0));
    host->setPhysicsEnabled(true);
    ASSERT_TRUE(output().start());
    resources().createAudio("roll.wav", "ROLL", false);
    GameLua::RenderObjectData* wheel = addBody("wheel", 0, 0, 2.0f);
    wheel->hasRollingSound = true;
    wheel->rollingSound = "ROLL";

    wheel->body->SetAngularVelocity(10);
    frame(0.04f);
    EXPECT_TRUE(resources().isAudioPlaying("ROLL"));
    EXPECT_EQ(1, channelsOnTrack(2));
    // Still rolling: the playing sound is turned, not started again.
    frame(0.04f);
    EXPECT_EQ(1, channelsOnTrack(2));

    wheel->body->SetAngularVelocity(0);
    frame(0.04f);
    EXPECT_FALSE(resources().isAudioPlaying("ROLL"));

    // A frame without physics plays nothing from an earlier frame.
    wheel->body->SetAngularVelocity(10);
    frame(0.04f);
    // With every sound stopped and physics off, the next frame must not bring back the sound left
    // from the spinning frame.
    resources().stopAllAudio();
    host->setPhysicsEnabled(false);
    frame(0.04f);
    EXPECT_FALSE(resources().isAudioPlaying("ROLL"));
}

TEST_F(GameLuaAudioTest, StartUpLimitsTheChannelsOfTracksOneToFive)
{
    ASSERT_TRUE(output().start());
    resources().createAudio("roll.wav", "clip", false);
    // Accepted plays out of eight tries per track: tracks 1 to 5 stop at their limits, tracks 0, 6
    // and 7 take all eight.
    const int limits[] = {8, 4, 6, 3, 3, 3, 8, 8};
    for (int track = 0; track < 8; ++track)
    {
        int accepted = 0;
        for (int i = 0; i < 8; ++i)
            accepted += resources().playAudio("clip", 1, true, track) >= 0 ? 1 : 0;
        EXPECT_EQ(limits[track], accepted) << "track " << track;
    }
}

} // namespace
} // namespace test
