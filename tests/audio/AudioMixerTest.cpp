// The mixer on clips in memory: exact 16-bit and 8-bit outputs for gains,
// saturation, mono on stereo, loops and endings, and the channel bookkeeping
// of limits, ids, tracks and volumes.
#include "support/DebugCapture.h"

#include <audio/common/AudioClip.h>
#include <audio/common/AudioMixer.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

using Samples = std::vector<int16_t>;
using Bytes = std::vector<unsigned char>;

const audio::AudioFormat STEREO16 = {2, 16, 44100};
const audio::AudioFormat MONO16 = {1, 16, 44100};
const audio::AudioFormat STEREO8 = {2, 8, 44100};
const audio::AudioFormat MONO8 = {1, 8, 44100};

// The clip length is given in bytes, two for each 16-bit sample.
lang::Ptr<audio::AudioClip> clip16(const Samples& samples, int channels)
{
    return new audio::AudioClip(samples.data(), static_cast<int>(samples.size() * 2),
                                audio::AudioFormat{channels, 16, 44100});
}

lang::Ptr<audio::AudioClip> clip8(const Bytes& bytes, int channels)
{
    return new audio::AudioClip(bytes.data(), static_cast<int>(bytes.size()), audio::AudioFormat{channels, 8, 44100});
}

Samples mix16(audio::AudioMixer& mixer, const audio::AudioFormat& format, int samples)
{
    // Prefilled with 0x5555, so a sample the mixer leaves unwritten cannot pass for the silence or
    // the values the tests expect.
    Samples out(samples, 0x5555);
    mixer.mix16(format, out.data(), samples * 2);
    return out;
}

// Works like mix16 but counts in bytes, and the prefill is 0x55.
Bytes mix8(audio::AudioMixer& mixer, const audio::AudioFormat& format, int bytes)
{
    Bytes out(bytes, 0x55);
    mixer.mix8(format, out.data(), bytes);
    return out;
}

// Started in its constructor, because play refuses every clip with -1 before start.
struct StartedMixer : audio::AudioMixer
{
    StartedMixer() { start(); }
};

struct GainCase
{
    int16_t sample;
    float volume;
    float trackVolume;
    int16_t heard;
    const char* shows;
};

// Traced with gains in 4096ths, as 1228 for 0.3 implies. -3 times 2048 is -6144, which shifted
// right by 12 gives -2, while 6144 gives 1. 100 times 1228 is 122800, which gives 29. 1000 at 16
// times full scale gives 16000.
const GainCase GAINS[] = {
    {-3, 0.5f, 1.0f, -2, "the shift rounds toward minus infinity"},
    {3, 0.5f, 1.0f, 1, "and positive values toward zero"},
    {100, 0.3f, 1.0f, 29, "the gain is truncated to 1228 before use"},
    {1000, 1.0f, 1.0f, 1000, "unity passes samples unchanged"},
    {-32768, 1.0f, 1.0f, -32768, "the lowest sample at unity"},
    {1000, 0.5f, 0.5f, 250, "track and channel volumes multiply"},
    {1000, 1e9f, 1.0f, 16000, "a huge volume is held at 16 times full scale"},
    {30000, 1e9f, 1.0f, 32767, "and still saturates"},
    {1000, -1.0f, 1.0f, 0, "a negative gain is silence"},
    {1000, std::numeric_limits<float>::quiet_NaN(), 1.0f, 0, "NaN is silence"},
    {1000, std::numeric_limits<float>::infinity(), 1.0f, 16000, "infinity is the largest gain"},
};

TEST(AudioMixer, GainsScaleSamplesInFixedPoint)
{
    for (const GainCase& c : GAINS)
    {
        SCOPED_TRACE(c.shows);
        StartedMixer mixer;
        lang::Ptr<audio::AudioClip> clip = clip16(Samples(4, c.sample), 1);
        // The track volume of track 0 multiplies the clip's volume, as the row with 0.5 and 0.5
        // shows.
        mixer.setTrackVolume(c.trackVolume, 0);
        ASSERT_GE(mixer.play(clip.get(), c.volume, false, 0), 0);
        EXPECT_EQ(mix16(mixer, MONO16, 4), Samples(4, c.heard));
    }
}

TEST(AudioMixer, LoudSumsSaturateInsteadOfWrapping)
{
    struct SumCase
    {
        int16_t sample;
        int channels;
        int16_t heard;
    } const sums16[] = {{30000, 2, 32767}, {-30000, 2, -32768}, {32767, 5000, 32767}, {-32768, 5000, -32768}};
    for (const SumCase& c : sums16)
    {
        SCOPED_TRACE(c.channels);
        StartedMixer mixer;
        lang::Ptr<audio::AudioClip> clip = clip16(Samples(2, c.sample), 1);
        for (int i = 0; i < c.channels; ++i)
            mixer.play(clip.get(), 16.0f, false, 0);
        EXPECT_EQ(mix16(mixer, MONO16, 2), Samples(2, c.heard));
    }

    struct ByteCase
    {
        unsigned char sample;
        unsigned char heard;
    } const sums8[] = {{250, 255}, {5, 0}, {138, 148}, {128, 128}};
    for (const ByteCase& c : sums8)
    {
        SCOPED_TRACE(static_cast<int>(c.sample));
        StartedMixer mixer;
        lang::Ptr<audio::AudioClip> clip = clip8(Bytes(3, c.sample), 1);
        mixer.play(clip.get(), 1.0f, false, 0);
        mixer.play(clip.get(), 1.0f, false, 0);
        EXPECT_EQ(mix8(mixer, MONO8, 3), Bytes(3, c.heard));
    }
}

TEST(AudioMixer, MonoOnStereoIsHeardOnBothChannelsAt16BitsOnly)
{
    StartedMixer mixer;
    lang::Ptr<audio::AudioClip> mono = clip16({1, 2, 3, 4, 5}, 1);
    mixer.play(mono.get(), 1.0f, false, 0);
    // Each mono sample is written to both channels, so 8 output samples use up clip samples 1 to
    // 4.
    EXPECT_EQ(mix16(mixer, STEREO16, 8), (Samples{1, 1, 2, 2, 3, 3, 4, 4}));
    EXPECT_EQ(mix16(mixer, STEREO16, 4), (Samples{5, 5, 0, 0})) << "the clip plays at its own speed";

    StartedMixer bytes;
    lang::Ptr<audio::AudioClip> mono8 = clip8({10, 20, 30, 40, 50, 60}, 1);
    bytes.play(mono8.get(), 1.0f, false, 0);
    // At 8 bits nothing is doubled: 4 output bytes take 4 clip bytes.
    EXPECT_EQ(mix8(bytes, STEREO8, 4), (Bytes{10, 20, 30, 40})) << "8-bit bytes go out as they come";

    StartedMixer stereo;
    lang::Ptr<audio::AudioClip> both = clip16({1, -1, 2, -2}, 2);
    stereo.play(both.get(), 1.0f, false, 0);
    EXPECT_EQ(mix16(stereo, STEREO16, 4), (Samples{1, -1, 2, -2}));
}

TEST(AudioMixer, LoopsWrapInsideOneRegionAndEndsLeaveSilence)
{
    StartedMixer mixer;
    lang::Ptr<audio::AudioClip> looped = clip16({1, 2, 3}, 1);
    lang::Ptr<audio::AudioClip> once = clip16({100, 200, 300}, 1);
    const int loopId = mixer.play(looped.get(), 1.0f, true, 0);
    const int onceId = mixer.play(once.get(), 1.0f, false, 1);

    // The once clip on track 1 adds 100, 200 and 300 to the first three samples. The looping clip
    // wraps after every 3 samples and has just given its second, so the next read resumes with 3.
    EXPECT_EQ(mix16(mixer, MONO16, 8), (Samples{101, 202, 303, 1, 2, 3, 1, 2}));
    EXPECT_TRUE(mixer.isPlaying(onceId)) << "the end is seen at the next read";
    // Four more samples: the loop goes on 3, 1, 2, 3, and the ended clip adds nothing.
    EXPECT_EQ(mix16(mixer, MONO16, 4), (Samples{3, 1, 2, 3}));
    EXPECT_FALSE(mixer.isPlaying(onceId));
    EXPECT_TRUE(mixer.isPlaying(loopId));
    // Once removed, the ended channel no longer counts on track 1.
    EXPECT_EQ(mixer.getChannelCount(1), 0);

    StartedMixer bytes;
    lang::Ptr<audio::AudioClip> loop8 = clip8({129, 130}, 1);
    bytes.play(loop8.get(), 1.0f, true, 0);
    EXPECT_EQ(mix8(bytes, MONO8, 5), (Bytes{129, 130, 129, 130, 129}));
}

TEST(AudioMixer, SilentChannelsKeepTheirPlaceInTime)
{
    StartedMixer mixer;
    lang::Ptr<audio::AudioClip> quiet = clip16({1, 2, 3, 4, 5, 6, 7, 8}, 1);
    lang::Ptr<audio::AudioClip> muted = clip16({10, 20, 30, 40, 50, 60, 70, 80}, 1);
    mixer.play(quiet.get(), 0.0f, false, 0);
    mixer.setTrackVolume(0.0f, 5);
    mixer.play(muted.get(), 1.0f, false, 5);
    // Both channels are silent, one through its own volume and one through its track's, yet each
    // still advances 4 samples.
    EXPECT_EQ(mix16(mixer, MONO16, 4), Samples(4, 0));
    mixer.setClipVolume(quiet.get(), 1.0f);
    mixer.setTrackVolume(1.0f, 5);
    // These are samples 5 to 8 of both clips: 5+50, 6+60, 7+70 and 8+80. Neither clip stood still
    // while it was silent.
    EXPECT_EQ(mix16(mixer, MONO16, 4), (Samples{55, 66, 77, 88}));
}

TEST(AudioMixer, ChannelLimitsCountWhatIsNotStopped)
{
    StartedMixer mixer;
    lang::Ptr<audio::AudioClip> clip = clip16(Samples(100, 1), 1);

    // Track 3 gets a limit of 2 channels.
    mixer.setChannelCountLimit(3, 2);
    const int first = mixer.play(clip.get(), 1.0f, false, 3);
    EXPECT_GE(mixer.play(clip.get(), 1.0f, false, 3), 0);
    EXPECT_EQ(mixer.play(clip.get(), 1.0f, false, 3), -1) << "limit 2";
    EXPECT_GE(mixer.play(clip.get(), 1.0f, false, 4), 0) << "other tracks are not limited";
    mixer.stopAll();
    EXPECT_EQ(mixer.getChannelCount(3), 0) << "stopped, not yet removed, not counted";
    // The freed place takes a new play on track 3, while the first channel is no longer playing.
    EXPECT_GE(mixer.play(clip.get(), 1.0f, false, 3), 0);
    EXPECT_FALSE(mixer.isPlaying(first));

    mixer.setChannelCountLimit(6, 0);
    EXPECT_EQ(mixer.play(clip.get(), 1.0f, false, 6), -1) << "limit 0 refuses every play";

    // Track 7 has no limit set here, and all 50 plays succeed and are counted.
    for (int i = 0; i < 50; ++i)
        EXPECT_GE(mixer.play(clip.get(), 1.0f, false, 7), 0) << "limit -1 never refuses";
    EXPECT_EQ(mixer.getChannelCount(7), 50);
}

TEST(AudioMixer, IdsAreNewAndPendingChannelsArePlaying)
{
    audio::AudioMixer mixer;
    lang::Ptr<audio::AudioClip> clip = clip16(Samples(10, 1), 1);
    // Before start, even track 99 gets -1, rather than the exception an unknown track gets once
    // the mixer is started.
    EXPECT_EQ(mixer.play(clip.get(), 1.0f, false, 0), -1) << "before start";
    EXPECT_EQ(mixer.play(clip.get(), 1.0f, false, 99), -1) << "before start, whatever the track";
    mixer.start();
    const int a = mixer.play(clip.get(), 1.0f, false, 0);
    const int b = mixer.play(clip.get(), 1.0f, false, 0);
    // Ids count up from 0 in the order of play.
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(mixer.isPlaying(a)) << "queued, not yet mixed";
    EXPECT_TRUE(mixer.isClipPlaying(clip.get()));
    EXPECT_FALSE(mixer.isPlaying(7));
    mixer.stop();
    EXPECT_EQ(mixer.play(clip.get(), 1.0f, false, 0), -1) << "after stop";
    EXPECT_TRUE(mixer.isPlaying(b)) << "stop leaves queued channels where they are";
}

TEST(AudioMixer, TrackIndexesAndVolumesAreChecked)
{
    StartedMixer mixer;
    lang::Ptr<audio::AudioClip> clip = clip16(Samples(10, 1), 1);
    // 8 and -1 lie just past both ends of the tracks 0 to 7 used elsewhere, and every call on them
    // throws.
    for (int track : {8, -1})
    {
        SCOPED_TRACE(track);
        EXPECT_THROW(mixer.setTrackVolume(0.5f, track), lang::Exception);
        EXPECT_THROW(mixer.getTrackVolume(track), lang::Exception);
        EXPECT_THROW(mixer.setChannelCountLimit(track, 1), lang::Exception);
        EXPECT_THROW(mixer.getChannelCount(track), lang::Exception);
        EXPECT_THROW(mixer.play(clip.get(), 1.0f, false, track), lang::Exception);
    }
    EXPECT_EQ(mixer.getChannelCount(0), 0) << "a refused play queues nothing";

    struct VolumeCase
    {
        float set;
        float stored;
    } const volumes[] = {{1.5f, 1.0f}, {-2.0f, 0.0f}, {0.25f, 0.25f}, {std::nanf(""), 0.0f}};
    for (const VolumeCase& v : volumes)
    {
        mixer.setTrackVolume(v.set, 3);
        EXPECT_EQ(mixer.getTrackVolume(3), v.stored) << v.set;
    }
}

TEST(AudioMixer, RollingSoundIsChangedAndStoppedByItsClip)
{
    StartedMixer mixer;
    lang::Ptr<audio::AudioClip> rolling = clip16({1000, 2000}, 1);
    lang::Ptr<audio::AudioClip> other = clip16({7, 7}, 1);
    mixer.play(rolling.get(), 1.0f, true, 2);
    mixer.play(other.get(), 1.0f, true, 0);
    // Both clips loop: 1000 + 7 and 2000 + 7, twice over.
    EXPECT_EQ(mix16(mixer, MONO16, 4), (Samples{1007, 2007, 1007, 2007}));
    mixer.setClipVolume(rolling.get(), 0.5f);
    // After 4 samples the rolling clip is back at its start, now at half volume: 500 + 7 and 1000
    // + 7.
    EXPECT_EQ(mix16(mixer, MONO16, 2), (Samples{507, 1007}));
    // Stopping by clip frees its channel on track 2 and leaves the other clip's channel playing.
    mixer.stopClip(rolling.get());
    EXPECT_FALSE(mixer.isClipPlaying(rolling.get()));
    EXPECT_TRUE(mixer.isClipPlaying(other.get()));
    EXPECT_EQ(mixer.getChannelCount(2), 0);
    EXPECT_EQ(mix16(mixer, MONO16, 2), (Samples{7, 7}));
}

// A clip whose data cannot be read, as a file that went away would be.
class BrokenClip : public audio::AudioClip
{
public:
    // The clip has no data and a length of 0, and every read of it throws.
    BrokenClip() : audio::AudioClip(nullptr, 0, MONO16) {}
    int read(void*, int, audio::AudioClipCursor*) override
    {
        throw lang::Exception(lang::Format("the disk went away"));
    }
};

TEST(AudioMixer, ClipsThatFailOrYieldNothingStopTheirChannelOnly)
{
    StartedMixer mixer;
    DebugCapture debug;
    lang::Ptr<audio::AudioClip> broken = new BrokenClip();
    lang::Ptr<audio::AudioClip> empty = clip16({}, 1);
    lang::Ptr<audio::AudioClip> good = clip16({5, 6}, 1);
    const int brokenId = mixer.play(broken.get(), 1.0f, true, 0);
    const int emptyId = mixer.play(empty.get(), 1.0f, true, 0);
    mixer.play(good.get(), 1.0f, true, 0);
    // The broken and the empty looping clips add nothing; only the good clip's 5, 6 is heard,
    // twice.
    EXPECT_EQ(mix16(mixer, MONO16, 4), (Samples{5, 6, 5, 6}));
    EXPECT_FALSE(mixer.isPlaying(brokenId));
    EXPECT_FALSE(mixer.isPlaying(emptyId)) << "an empty looping clip is not read for ever";
    // The text of the read's exception reaches the debug channel.
    EXPECT_NE(debug.text().find("the disk went away"), std::string::npos) << debug.text();
    EXPECT_EQ(mix16(mixer, MONO16, 2), (Samples{5, 6}));
}

} // namespace
