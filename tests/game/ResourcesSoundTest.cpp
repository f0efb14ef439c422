// The registry's sound entries on SDL's dummy driver: the messages without an
// output, output and input creation, streamed and decoded clips (a decoded
// clip holds exactly the bytes decoded), playing, stopping, replacing a clip
// and the queued sound load.
#include "AssetFixtures.h"
#include "RegistryFixture.h"

#include <audio/common/AudioClip.h>
#include <audio/common/AudioClipCursor.h>
#include <game/Resources.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace game;

namespace
{

// Every byte a clip delivers, read from its start by a cursor of its own.
std::vector<unsigned char> clipBytes(audio::AudioClip* clip)
{
    // Collects the whole clip from its first byte, because a new cursor starts at the beginning no
    // matter how far other cursors on the same clip have read.
    std::vector<unsigned char> bytes;
    audio::AudioClipCursor cursor;
    unsigned char block[1000];
    int n;
    // Reads in 1000-byte blocks until read returns zero or less; each positive count is appended,
    // so a short last block adds only the bytes it holds.
    while ((n = clip->read(block, sizeof(block), &cursor)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    return bytes;
}

// Byte k is (k*7+3) mod 256, so k=0 gives 3, k=1 gives 10 and k=37 gives 262-256=6; the ramp and
// cut fixtures are expected to hold this pattern.
std::vector<unsigned char> rampBytes(int count)
{
    std::vector<unsigned char> bytes;
    for (int k = 0; k < count; ++k)
        bytes.push_back(static_cast<unsigned char>((k * 7 + 3) % 256));
    return bytes;
}

} // namespace

// Before any output exists, each creating or controlling call fails with its own message, while
// the stop and volume setters and the queries below return quietly.
TEST(ResourcesSound, WithoutAnOutputCallsFailWithTheirMessagesOrDoNothing)
{
    Registry r;
    Resources& res = *r.resources;
    const std::pair<std::function<void()>, const char*> failing[] = {
        {[&] { res.createAudio("sound/ramp.wav", "ramp", true); },
         "Exception: Trying to create audio but no audio output has been created"},
        {[&] { res.playAudio("ramp", 1, false, 0); },
         "Exception: Trying to play audio clip but no audio output has been created"},
        {[&] { res.stopAudio("ramp"); }, "Exception: Trying to stop audio clip but no audio output has been created"},
        {[&] { res.stopAllAudio(); }, "Exception: Trying to stop all audio clips but no audio output has been created"},
        {[&] { res.startAudioOutput(); },
         "Exception: Trying to start audio output but no audio output has been created"},
        {[&] { res.startAudioInput(); }, "Exception: Trying to start audio input but no audio input has been created"},
        {[&]
         {
             // This case is expected to give an empty failure text, so none of these four calls
             // may throw without an output or input.
             res.stopAudioOutput();
             res.stopAudioInput();
             res.setMasterVolume(0.5f);
             res.setTrackVolume(0.5f, 1);
         },
         ""},
    };
    // Each lambda runs on its own, so one call that fails does not keep the others from being
    // checked.
    for (const auto& c : failing)
        EXPECT_EQ(typedFailureOf(c.first), c.second);
    // The queries answer false, 0 and null instead of throwing, both for a channel number and for
    // a clip name.
    EXPECT_FALSE(res.isAudioPlaying(0));
    EXPECT_FALSE(res.isAudioPlaying("ramp"));
    EXPECT_EQ(res.getTrackVolume(1), 0.0f);
    EXPECT_EQ(res.getAudioOutput(), nullptr);
}

// A second create releases the device it replaces before trying the new one, so a create that
// fails leaves no device registered.
TEST(ResourcesSound, ACreationReleasesTheOldDeviceAndAFailureLeavesNone)
{
    Registry r;
    Resources& res = *r.resources;
    ASSERT_NE(res.createAudioOutput(2, 16, 44100), nullptr);
    // Three channels is refused; the working stereo output from the line above is already gone
    // when the failure comes.
    EXPECT_EQ(typedFailureOf([&] { res.createAudioOutput(3, 16, 44100); }),
              "Exception: Unsupported count of channels while creating AudioOutput");
    // The registry holds no output now, so starting it gives the "no audio output" message rather
    // than starting the released device.
    EXPECT_EQ(res.getAudioOutput(), nullptr);
    EXPECT_EQ(typedFailureOf([&] { res.startAudioOutput(); }),
              "Exception: Trying to start audio output but no audio output has been created");

    ASSERT_NE(res.createAudioInput(1, 16, 22050), nullptr);
    // 12 bits per sample is refused, and the input is also dropped, as with the output above.
    EXPECT_EQ(typedFailureOf([&] { res.createAudioInput(1, 12, 22050); }),
              "Exception: Unsupported bits per sample while creating AudioInput");
    EXPECT_EQ(res.getAudioInput(), nullptr);
    // A later valid create works again after the failure, and the new input starts.
    ASSERT_NE(res.createAudioInput(1, 16, 22050), nullptr);
    EXPECT_TRUE(res.startAudioInput());
    res.stopAudioInput();
}

TEST(ResourcesSound, StreamedAndDecodedClips)
{
    Registry r;
    Resources& res = *r.resources;
    // createAudio needs an output to exist; the format of the clips below does not depend on the
    // output's stereo 44100 Hz settings.
    res.createAudioOutput(2, 16, 44100);
    // The MP3's decoded length is known only by decoding it.
    audio::AudioClip* streamedMp3 = res.createAudio("sound/tune.mp3", "streamed", true);
    const std::vector<unsigned char> decodedMp3 = clipBytes(streamedMp3);
    // Makes sure decoding gave a clip larger than 8192 bytes before it becomes the expected data
    // of both MP3 cases.
    ASSERT_GT(decodedMp3.size(), 4096u * 2);

    struct Case
    {
        const char* file;
        bool streamed;
        int length;
        std::vector<unsigned char> bytes;
    };
    // A streamed MP3 reports -1 as its length, since its size is unknown before decoding; a
    // decoded MP3 reports exactly the bytes read through the cursor.
    const Case cases[] = {
        {"sound/ramp.wav", true, 6000, rampBytes(6000)},
        {"sound/ramp.wav", false, 6000, rampBytes(6000)},
        // The header announces 10000 bytes: the clip has the 6000 that are there.
        {"sound/cut.wav", false, 6000, rampBytes(6000)},
        {"sound/cut.wav", true, 6000, rampBytes(6000)},
        {"sound/tune.mp3", true, -1, decodedMp3},
        {"sound/tune.mp3", false, static_cast<int>(decodedMp3.size()), decodedMp3},
    };
    for (const Case& c : cases)
    {
        // Each case registers under the same name "clip", so each new clip replaces the one
        // before, and the lookup must return the newest.
        audio::AudioClip* clip = res.createAudio(c.file, "clip", c.streamed);
        ASSERT_EQ(res.getAudioClip("clip"), clip);
        EXPECT_EQ(clip->getDataLength(), c.length) << c.file << " streamed " << c.streamed;
        EXPECT_EQ(clipBytes(clip), c.bytes) << c.file << " streamed " << c.streamed;
        EXPECT_EQ(clip->getChannels(), 1) << c.file;
        EXPECT_EQ(clip->getSamplesPerSecond(), 22050) << c.file;
        EXPECT_EQ(clip->getBitsPerSample(), 16) << c.file;
    }

    // Failures of the reader and the stream pass through and keep the registered clip.
    audio::AudioClip* kept = res.getAudioClip("clip");
    // Both the streamed and the decoded path are checked against the same two failures.
    for (bool streamed : {true, false})
    {
        EXPECT_EQ(typedFailureOf([&] { res.createAudio("sound/notpcm.wav", "clip", streamed); }),
                  "Exception: Only RIFF/WAVE sounds are currently supported");
        // Only the first 24 characters are compared, so the rest of the message is not pinned by
        // the test.
        EXPECT_EQ(typedFailureOf([&] { res.createAudio("sound/missing.wav", "clip", streamed); }).substr(0, 24),
                  "IOException: Failed to o");
        // After either failure the name still maps to the last clip that loaded, so a failed
        // create never unregisters the old clip.
        EXPECT_EQ(res.getAudioClip("clip"), kept);
    }
}

// A file name without a known extension is read as raw bytes: the data comes through unchanged,
// and channels, bits and rate all stay 0.
TEST(ResourcesSound, ANameWithoutAKnownExtensionIsRawDataInTheZeroFormat)
{
    Registry r;
    Resources& res = *r.resources;
    res.createAudioOutput(2, 16, 44100);
    for (bool streamed : {true, false})
    {
        SCOPED_TRACE(streamed);
        // The streamed pass and the decoded pass register under "raw", so the second replaces the
        // first.
        audio::AudioClip* clip = res.createAudio("sound/ramp.pcm", "raw", streamed);
        EXPECT_EQ(clipBytes(clip), rampBytes(6000));
        EXPECT_EQ(clip->getDataLength(), 6000);
        EXPECT_EQ(clip->getChannels(), 0);
        EXPECT_EQ(clip->getBitsPerSample(), 0);
        EXPECT_EQ(clip->getSamplesPerSecond(), 0);
        EXPECT_EQ(typedFailureOf([&] { res.createAudio("sound/missing.pcm", "raw", streamed); }).substr(0, 24),
                  "IOException: Failed to o");
        // The failed load of a missing raw file leaves the clip from this pass registered.
        EXPECT_EQ(res.getAudioClip("raw"), clip);
    }
}

TEST(ResourcesSound, PlayStopAndReplace)
{
    Registry r;
    Resources& res = *r.resources;
    // Playing needs an output that is both created and started; after stopAudioOutput, playAudio
    // returns -1 again.
    res.createAudioOutput(2, 16, 44100);
    ASSERT_TRUE(res.startAudioOutput());
    res.createAudio("sound/ramp.wav", "a", false);
    res.createAudio("sound/ramp.wav", "b", true);

    // An unknown clip name gives -1 in place of a channel number, and this does not throw.
    EXPECT_EQ(res.playAudio("unknown", 1, true, 0), -1);
    // The two plays use different tracks, 0 and 3, so the channels they return can be checked one
    // at a time.
    const int a = res.playAudio("a", 1, true, 0);
    const int b = res.playAudio("b", 0.5f, true, 3);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_TRUE(res.isAudioPlaying(a));
    EXPECT_TRUE(res.isAudioPlaying("a"));
    EXPECT_FALSE(res.isAudioPlaying("unknown"));

    // Stopping a name that has no clip does nothing; stopping "a" ends only its channels and
    // leaves b playing.
    res.stopAudio("unknown");
    res.stopAudio("a");
    EXPECT_FALSE(res.isAudioPlaying(a));
    EXPECT_FALSE(res.isAudioPlaying("a"));
    EXPECT_TRUE(res.isAudioPlaying(b));

    // A clip made again under a playing name stops the channels of the old one.
    res.createAudio("sound/ramp.wav", "b", false);
    EXPECT_FALSE(res.isAudioPlaying(b));
    EXPECT_FALSE(res.isAudioPlaying("b"));

    const int a2 = res.playAudio("a", 1, true, 1);
    const int b2 = res.playAudio("b", 1, true, 2);
    EXPECT_TRUE(res.isAudioPlaying(a2) && res.isAudioPlaying(b2));
    // stopAllAudio ends the channels of every clip at once, including channels started after the
    // replacement.
    res.stopAllAudio();
    EXPECT_FALSE(res.isAudioPlaying(a2) || res.isAudioPlaying(b2));

    // The arguments are volume, then track, so track 4 reads back 0.25.
    res.setTrackVolume(0.25f, 4);
    EXPECT_EQ(res.getTrackVolume(4), 0.25f);
    res.setMasterVolume(0.5f);
    EXPECT_EQ(res.getAudioOutput()->getMasterVolume(), 0.5f);
    res.stopAudioOutput();
    EXPECT_FALSE(res.getAudioOutput()->isStarted());
    // With the output stopped, playing fails soft with -1 and does not throw.
    EXPECT_EQ(res.playAudio("a", 1, false, 0), -1);
}

TEST(ResourcesSound, QueuedSoundsLoadStreamedUnderTheirNameAndFailOnce)
{
    Registry r;
    Resources& res = *r.resources;
    // Requests are keyed by file name, so of these three only this first one is queued, and
    // getQueuedCount stays at 1.
    res.queueAudio("sound/ramp.wav", "queued");
    // The same file name waits once, whatever its kind.
    res.queueSpriteSheet("sound/ramp.wav");
    res.queueAudio("sound/ramp.wav", "other");
    EXPECT_EQ(res.getQueuedCount(), 1);
    // A queued load with no output fails with the createAudio message, and the request is removed
    // all the same, so the count drops to 0.
    EXPECT_EQ(typedFailureOf([&] { res.loadNextQueued(); }),
              "Exception: Trying to create audio but no audio output has been created");
    EXPECT_EQ(res.getQueuedCount(), 0);

    // A mono 8-bit output is enough, because the queued clip keeps its own format.
    res.createAudioOutput(1, 8, 22050);
    res.queueAudio("sound/tune.mp3", "queued");
    res.loadNextQueued();
    ASSERT_NE(res.getAudioClip("queued"), nullptr);
    // A queued sound loads streamed: the MP3 reports -1 as its length, just as the streamed case
    // did above.
    EXPECT_EQ(res.getAudioClip("queued")->getDataLength(), -1);
    // "other" was never registered, because its request shared a file name with the first one and
    // was dropped when queued.
    EXPECT_EQ(res.getAudioClip("other"), nullptr);
}
