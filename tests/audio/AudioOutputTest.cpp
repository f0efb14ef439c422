// The output on the in-memory ring: construction checks, the ring's size and
// fill, what the mixing step writes where, start and stop, and the master
// volume. The test moves the play cursor and runs the mixing steps itself.
#include "AudioFixtures.h"
#include "support/DebugCapture.h"
#include "support/InstalledSoundDevice.h"

#include <audio/common/AudioClip.h>
#include <audio/common/AudioOutput.h>
#include <audio/win32/AudioOutputImpl.h>
#include <lang/Exception.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include "support/WithoutPriorityRights.h"

#include <sched.h>
#include <unistd.h>
#endif

namespace
{

using Bytes = std::vector<unsigned char>;

const audio::AudioFormat STEREO16 = {2, 16, 44100};

// Returns the bytes from index from up to, but not including, index to. Both must lie within
// bytes.
Bytes slice(const Bytes& bytes, size_t from, size_t to)
{
    return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to));
}

// The system failure reads differently here than it does for AudioInput. A channel count of 0 is
// refused just as 3 is.
TEST(AudioOutput, ConstructionChecksFormatAndDevice)
{
    test::InstalledSoundDevice device;
    struct Case
    {
        audio::AudioFormat format;
        platform::SoundDevice::Failure device;
        const char* failure;
    } const cases[] = {
        {{3, 16, 44100},
         platform::SoundDevice::FAILURE_NONE,
         "Exception: Unsupported count of channels while creating AudioOutput"},
        {{0, 16, 44100},
         platform::SoundDevice::FAILURE_NONE,
         "Exception: Unsupported count of channels while creating AudioOutput"},
        {{2, 24, 44100},
         platform::SoundDevice::FAILURE_NONE,
         "Exception: Unsupported bits per sample while creating AudioOutput"},
        {{2, 16, 44101},
         platform::SoundDevice::FAILURE_NONE,
         "Exception: Unsupported samples per second while creating AudioOutput"},
        {{2, 16, 44100}, platform::SoundDevice::FAILURE_SYSTEM, "Exception: DirectSoundCreate8 failed"},
        {{2, 16, 44100}, platform::SoundDevice::FAILURE_DEVICE, "Exception: AudioOutput creation failed"},
        {{1, 8, 96000}, platform::SoundDevice::FAILURE_NONE, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.failure);
        device.failOpens(c.device);
        EXPECT_EQ(typedFailureOf([&] { lang::Ptr<audio::AudioOutput> output = new audio::AudioOutput(c.format); }),
                  c.failure);
    }
}

// Each ring is 50 ms of sound; at 22050 stereo 16-bit, 4410 bytes become 4412 as 1103 whole
// frames. The block is the largest power of two not above an eighth of the ring: 8820 / 8 is
// 1102.5, giving 1024, and 400 / 8 is 50, giving 32.
TEST(AudioOutput, RingHoldsFiftyMillisecondsInBlocksOfAtMostAnEighth)
{
    test::InstalledSoundDevice device;
    struct Case
    {
        audio::AudioFormat format;
        unsigned ring;
        unsigned block;
        unsigned char fill;
    } const cases[] = {
        {{2, 16, 44100}, 8820, 1024, 0}, {{2, 16, 22050}, 4412, 512, 0},  {{1, 16, 11025}, 1102, 128, 0},
        {{1, 8, 8000}, 400, 32, 127},    {{2, 8, 44100}, 4410, 512, 127},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ring);
        audio::AudioOutputImpl output(c.format);
        EXPECT_EQ(output.getBufferSize(), c.ring);
        EXPECT_EQ(device.output()->size(), c.ring);
        EXPECT_EQ(device.output()->blockBytes(), c.block);
        EXPECT_EQ(device.output()->contents(), Bytes(c.ring, c.fill)) << "8-bit rings start at 127";
    }
}

TEST(AudioOutput, MixingWaitsForAnEighthAndFollowsThePlayCursor)
{
    test::InstalledSoundDevice device;
    lang::Ptr<audio::AudioOutputImpl> output = new audio::AudioOutputImpl(STEREO16);
    platform::FakeSoundBuffer& ring = *device.output();
    const Bytes data = rampBytes(0, 40000);
    lang::Ptr<audio::AudioClip> clip = new audio::AudioClip(data.data(), 40000, STEREO16);
    // startWithoutThread leaves all mixing to the explicit mixStep calls below.
    ASSERT_TRUE(output->startWithoutThread());
    EXPECT_TRUE(ring.isStarted());
    ASSERT_EQ(output->getMixer().play(clip.get(), 1.0f, false, 0), 0);

    output->mixStep();
    EXPECT_EQ(ring.contents(), Bytes(8820, 0)) << "right after start nothing is free";
    ring.playBytes(1100);
    output->mixStep();
    EXPECT_EQ(ring.contents(), Bytes(8820, 0)) << "1100 bytes are less than an eighth (1102)";
    // With 1104 bytes free, the step writes 1104 clip bytes from the ring's start.
    ring.playBytes(4);
    output->mixStep();
    EXPECT_EQ(slice(ring.contents(), 0, 1104), slice(data, 0, 1104));
    EXPECT_EQ(slice(ring.contents(), 1104, 8820), Bytes(8820 - 1104, 0));

    // The play cursor passes the ring's end: two regions, in order.
    ring.playBytes(8000);
    // The play cursor is at 9104, which is 284 into the ring. The 8000 free bytes are 1104 to
    // 8820, which is 7716 bytes, then 0 to 284. They take clip bytes 1104 to 9104.
    output->mixStep();
    const Bytes now = ring.contents();
    EXPECT_EQ(slice(now, 1104, 8820), slice(data, 1104, 8820));
    EXPECT_EQ(slice(now, 0, 284), slice(data, 8820, 9104));
    EXPECT_EQ(slice(now, 284, 1104), slice(data, 284, 1104)) << "not yet played, not yet rewritten";
    // The play cursor never passed what had been written.
    EXPECT_EQ(ring.underruns(), 0u);
}

TEST(AudioOutput, WhatPlaysIsTheRingsSilenceThenTheClipWithoutGaps)
{
    test::InstalledSoundDevice device;
    lang::Ptr<audio::AudioOutputImpl> output = new audio::AudioOutputImpl(STEREO16);
    platform::FakeSoundBuffer& ring = *device.output();
    const Bytes data = rampBytes(0, 30000);
    lang::Ptr<audio::AudioClip> clip = new audio::AudioClip(data.data(), 30000, STEREO16);
    output->startWithoutThread();
    output->getMixer().play(clip.get(), 1.0f, false, 0);

    Bytes heard;
    // Each round plays one block, 1024 bytes here, then mixes; 60 rounds play 61440 bytes.
    for (int block = 0; block < 60; ++block)
    {
        const Bytes played = ring.playBytes(ring.blockBytes());
        heard.insert(heard.end(), played.begin(), played.end());
        output->mixStep();
    }
    // First come the 8820 bytes of silence the ring began with, then all 30000 clip bytes, then
    // silence once the clip has finished.
    EXPECT_EQ(slice(heard, 0, 8820), Bytes(8820, 0));
    EXPECT_EQ(slice(heard, 8820, 38820), data);
    EXPECT_EQ(slice(heard, 38820, heard.size()), Bytes(heard.size() - 38820, 0));
    EXPECT_EQ(ring.underruns(), 0u);
    EXPECT_FALSE(output->getMixer().isClipPlaying(clip.get()));
}

TEST(AudioOutput, UnderrunsAreLoggedOnceAndOnlyAfterTheStartUp)
{
    test::InstalledSoundDevice device;
    lang::Ptr<audio::AudioOutputImpl> output = new audio::AudioOutputImpl(STEREO16);
    platform::FakeSoundBuffer& ring = *device.output();
    output->startWithoutThread();
    // One second of stereo 16-bit sound at 44100 is 176400 bytes.
    const unsigned oneSecond = 44100 * 4;
    const auto playUnmixed = [&]
    {
        // 10 blocks of 1024 bytes are 10240 bytes, more than the 8820 the ring holds, so the
        // device plays past what was written.
        for (int block = 0; block < 10; ++block)
            ring.playBytes(ring.blockBytes());
    };
    DebugCapture log;

    // A server that takes its whole queue at once as the stream opens empties
    // the ring before the mixer's first pass: not a mixer that falls behind.
    playUnmixed();
    // Kept, so the check after the loop can show that no underrun was added once mixing began.
    const unsigned atStartUp = ring.underruns();
    EXPECT_GT(atStartUp, 0u);
    output->mixStep();
    // The loop goes on until one second's bytes have been played, mixing after each block.
    unsigned taken = 10 * ring.blockBytes();
    for (; taken < oneSecond; taken += ring.blockBytes())
    {
        ring.playBytes(ring.blockBytes());
        output->mixStep();
    }
    EXPECT_EQ(ring.underruns(), atStartUp) << "the mixer kept up after the start-up";
    EXPECT_EQ(log.calls(), 0) << log.text();

    // Playing past what was mixed after that is an underrun, which the next
    // mixing pass logs, and only the first of them.
    playUnmixed();
    // The fake counts these apart from the start-up underruns.
    EXPECT_GT(ring.underrunsAfterStartUp(), 0u);
    output->mixStep();
    EXPECT_EQ(log.text(), "AudioOutput: underrun: the device played silence before the mixer had refilled the ring "
                          "(logged once)\n");
    for (int block = 0; block < 10; ++block)
    {
        // 20 blocks a round, 20480 bytes, is more than the ring holds, so every round underruns,
        // yet the log stays at one call.
        ring.playBytes(ring.blockBytes() * 20);
        output->mixStep();
    }
    EXPECT_EQ(log.calls(), 1);
}

// Real-time scheduling and the right to it as Linux has them.
#ifndef _WIN32
// Threads of this process that run in real time.
int realTimeThreads()
{
    // Counts the threads of this process under SCHED_RR. Each directory name in /proc/self/task is
    // a thread id, and the SCHED_RESET_ON_FORK flag is masked off the policy. A negative result,
    // such as for a thread that ended meanwhile, counts as not real time.
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        const int policy = sched_getscheduler(std::stoi(task.path().filename().string()));
        count += policy >= 0 && (policy & ~SCHED_RESET_ON_FORK) == SCHED_RR ? 1 : 0;
    }
    return count;
}

struct PriorityRun
{
    std::string log;
    int realTimeWhileRunning;
};

// What the starts of one output log about the mixing thread's priority.
PriorityRun startThreeTimes()
{
    test::InstalledSoundDevice device;
    lang::Ptr<audio::AudioOutputImpl> output = new audio::AudioOutputImpl(STEREO16);
    DebugCapture log;
    // realTimeWhileRunning keeps only the count taken during the last of the three starts.
    PriorityRun run{"", 0};
    // Three starts and stops of one output give a message said once two chances to repeat.
    for (int start = 0; start < 3; ++start)
    {
        EXPECT_TRUE(output->start());
        run.realTimeWhileRunning = realTimeThreads();
        output->stop();
    }
    run.log = log.text();
    return run;
}

TEST(AudioOutput, AMixingThreadRefusedThePriorityOfSoundIsSaidOnce)
{
    PriorityRun ordinary{"", 0};
    // Runs the starts without the right to real-time priority; the helper must return true for the
    // test to go on.
    ASSERT_TRUE(test::withoutPriorityRights([&] { ordinary = startThreeTimes(); }));
    EXPECT_EQ(ordinary.realTimeWhileRunning, 0);
    EXPECT_EQ(ordinary.log,
              "AudioOutput: the system did not give the mixing thread the priority of sound (the user may not "
              "raise it); on a busy machine the sound may break up (logged once)\n");
    // An effective user id of 0 is root.
    if (geteuid() == 0)
    {
        // Root may: the mixing thread runs in real time, and nothing is said.
        const PriorityRun privileged = startThreeTimes();
        EXPECT_EQ(privileged.log, "");
        // Exactly one thread, the mixing thread, runs in real time while the output is running.
        EXPECT_EQ(privileged.realTimeWhileRunning, 1);
    }
}
#endif

TEST(AudioOutput, StopKeepsChannelsAndStartGoesOn)
{
    test::InstalledSoundDevice device;
    lang::Ptr<audio::AudioOutputImpl> output = new audio::AudioOutputImpl(STEREO16);
    platform::FakeSoundBuffer& ring = *device.output();
    const Bytes data = rampBytes(0, 20000);
    lang::Ptr<audio::AudioClip> clip = new audio::AudioClip(data.data(), 20000, STEREO16);
    output->startWithoutThread();
    const int id = output->getMixer().play(clip.get(), 1.0f, false, 0);
    // 2048 played bytes free 2048 bytes, into which the step writes clip bytes 0 to 2048.
    ring.playBytes(2048);
    output->mixStep();

    output->stop();
    EXPECT_FALSE(output->isRunning());
    EXPECT_FALSE(ring.isStarted());
    // Once stopped, the mixer refuses new plays but keeps the channel that was playing.
    EXPECT_EQ(output->getMixer().play(clip.get(), 1.0f, false, 0), -1);
    EXPECT_TRUE(output->getMixer().isPlaying(id));
    // A second stop on an already stopped output must not throw.
    output->stop();

    EXPECT_TRUE(output->startWithoutThread());
    // After the restart another 2048 bytes are played, and the step writes clip bytes 2048 to 4096
    // after the first ones.
    ring.playBytes(2048);
    output->mixStep();
    EXPECT_EQ(slice(ring.contents(), 0, 4096), slice(data, 0, 4096)) << "the channel went on where it was";
}

TEST(AudioOutput, RefusedStartLeavesTheOutputStoppedUntilARetry)
{
    test::InstalledSoundDevice device;
    lang::Ptr<audio::AudioOutput> output = new audio::AudioOutput(STEREO16);
    lang::Ptr<audio::AudioClip> clip = new audio::AudioClip(nullptr, 100, STEREO16);
    // The fake ring refuses to start until it is told otherwise.
    device.output()->refuseStart(true);
    EXPECT_FALSE(output->start());
    EXPECT_FALSE(output->isStarted());
    EXPECT_EQ(output->play(clip.get(), 1.0f, false, 0), -1) << "nothing is queued that no thread would mix";
    device.output()->refuseStart(false);
    EXPECT_TRUE(output->start());
    EXPECT_TRUE(output->isStarted());
    EXPECT_TRUE(output->start()) << "already running";
    EXPECT_GE(output->play(clip.get(), 1.0f, false, 0), 0);
    output->stop();
    EXPECT_FALSE(output->isStarted());
}

TEST(AudioOutput, MasterVolumeInHundredthsOfADecibel)
{
    test::InstalledSoundDevice device;
    lang::Ptr<audio::AudioOutput> output = new audio::AudioOutput(STEREO16);
    // The volume keys move the master volume in steps of 0.1.
    for (int step = 0; step <= 10; ++step)
    {
        SCOPED_TRACE(step);
        const float volume = static_cast<float>(step) / 10.0f;
        output->setMasterVolume(volume);
        // The mapping is linear in hundredths of a decibel: 0.5 gives -5000, 0 gives -10000 and 1
        // gives 0.
        const int expected = static_cast<int>(volume * 10000.0f - 10000.0f);
        EXPECT_EQ(device.output()->volume(), expected);
        EXPECT_NEAR(output->getMasterVolume(), volume, 1e-4);
    }
    output->setMasterVolume(0.5f);
    // Values outside 0 to 1, NaN and the infinities included, leave the -5000 of the 0.5 set
    // before.
    for (float outside : {1.5f, -0.5f, std::nanf(""), 1e30f, -INFINITY})
    {
        output->setMasterVolume(outside);
        EXPECT_EQ(device.output()->volume(), -5000) << outside << " keeps the old volume";
    }
    output->setMasterVolume(1.0f);
    EXPECT_EQ(device.output()->volume(), 0);
    EXPECT_EQ(output->getMasterVolume(), 1.0f);
}

TEST(AudioOutput, ForwardsChannelAndTrackOperationsToTheMixer)
{
    test::InstalledSoundDevice device;
    lang::Ptr<audio::AudioOutput> output = new audio::AudioOutput(STEREO16);
    lang::Ptr<audio::AudioClip> clip = new audio::AudioClip(nullptr, 100, STEREO16);
    ASSERT_TRUE(output->start());
    // Track 2 is limited to one channel, so the second play there is refused.
    output->setChannelCountLimit(2, 1);
    const int id = output->play(clip.get(), 1.0f, true, 2);
    EXPECT_GE(id, 0);
    EXPECT_EQ(output->play(clip.get(), 1.0f, true, 2), -1);
    EXPECT_TRUE(output->isPlaying(id));
    EXPECT_TRUE(output->isClipPlaying(clip.get()));
    output->setClipVolume(clip.get(), 0.5f);
    output->setTrackVolume(0.25f, 2);
    EXPECT_EQ(output->getTrackVolume(2), 0.25f);
    // The output refuses track 8, just as the mixer does.
    EXPECT_THROW(output->setTrackVolume(0.5f, 8), lang::Exception);
    output->stopClip(clip.get());
    EXPECT_FALSE(output->isClipPlaying(clip.get()));
    output->play(clip.get(), 1.0f, true, 3);
    // stopAll also ends the channel on track 3 that was started just before.
    output->stopAll();
    EXPECT_FALSE(output->isClipPlaying(clip.get()));
}

} // namespace
