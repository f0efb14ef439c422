// The sample's sounds as the build stages them, read by the engine's own
// reader: the loudest moment of play stays under full scale, and the music is
// a piece long enough not to repeat within a minute.
#include <audio/common/AudioClip.h>
#include <audio/common/AudioClipCursor.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

const std::string SOUNDS = BRIX_SAMPLE_SOUNDS;

// The first channel of a clip's 16-bit samples, decoded whole.
std::vector<int> decode(const std::string& name)
{
    lang::Ptr<audio::AudioClip> clip = new audio::AudioClip(lang::String((SOUNDS + "/" + name).c_str()));
    EXPECT_EQ(clip->getBitsPerSample(), 16) << name;
    const int channels = clip->getChannels();
    lang::Ptr<audio::AudioClipCursor> cursor = new audio::AudioClipCursor;
    std::vector<int16_t> buffer(4096 * channels);
    std::vector<int> samples;
    for (;;)
    {
        const int got = clip->read(buffer.data(), static_cast<int>(buffer.size() * 2), cursor.get());
        if (got <= 0)
            break;
        for (int i = 0; i < got / 2; i += channels)
            samples.push_back(buffer[i]);
    }
    return samples;
}

int peakOf(const std::string& name)
{
    int peak = 0;
    for (int s : decode(name))
        peak = std::max(peak, std::abs(s));
    return peak;
}

struct Voice
{
    const char* what;
    std::vector<const char*> clips;
    // As the scripts play them: the track's volume, the clip's volume, and
    // how many may sound at once (the engine's limit of the track).
    float trackVolume;
    float volume;
    int atOnce;
};

TEST(SampleSounds, TheLoudestMomentOfPlayStaysUnderFullScale)
{
    // The music with every break and hit its track allows, a launch and a
    // split: the sum of their peaks at the mixer's gains bounds the mix
    // wherever the peaks fall.
    const Voice moment[] = {
        {"music", {"music.mp3"}, 1.0f, 0.45f, 1},
        {"breaks", {"wood_break.wav", "stone_break.wav", "ice_break.wav", "target_pop.wav"}, 0.5f, 0.9f, 3},
        {"hits", {"wood_hit.wav", "stone_hit.wav", "ice_hit.wav", "target_pop.wav"}, 0.5f, 1.0f, 3},
        {"launch", {"launch.wav"}, 0.5f, 0.8f, 1},
        {"split", {"split.wav"}, 0.5f, 0.8f, 1},
    };
    long long sum = 0;
    std::string account;
    for (const Voice& voice : moment)
    {
        int peak = 0;
        for (const char* clip : voice.clips)
            peak = std::max(peak, peakOf(clip));
        const long long gain = static_cast<long long>(voice.trackVolume * voice.volume * 4096);
        const long long part = voice.atOnce * ((peak * gain) >> 12);
        sum += part;
        account += std::string(voice.what) + " " + std::to_string(part) + "; ";
    }
    EXPECT_LT(sum, 32767) << account;
}

// Loudness of the first difference in 10 ms steps: it follows the melody
// and the accompaniment more than the bass, and a repeated passage gives the
// same values even through the encoder.
std::vector<double> brightness(const std::vector<int>& samples)
{
    const size_t hop = 441;
    std::vector<double> out;
    for (size_t start = 1; start + hop <= samples.size(); start += hop)
    {
        double energy = 0;
        for (size_t i = start; i < start + hop; ++i)
        {
            const double d = samples[i] - samples[i - 1];
            energy += d * d;
        }
        out.push_back(std::sqrt(energy / hop));
    }
    return out;
}

TEST(SampleSounds, TheMusicDoesNotRepeatWithinAMinute)
{
    const std::vector<int> music = decode("music.mp3");
    ASSERT_GE(music.size(), 60u * 44100) << "the piece itself repeats when it loops";
    const std::vector<double> e = brightness(music);
    // Ten-second passages from three places, each compared with what
    // follows it one to sixty seconds later: an exact repeat differs by
    // well under 1%, the piece's varied returns by more than 10%.
    const size_t window = 1000;
    for (size_t from : {size_t(0), size_t(2000), size_t(4000)})
    {
        double closest = 1e9;
        size_t at = 0;
        for (size_t lag = 100; lag <= 6000 && from + lag + window <= e.size(); ++lag)
        {
            double difference = 0;
            double level = 0;
            for (size_t i = from; i < from + window; ++i)
            {
                difference += std::abs(e[i] - e[i + lag]);
                level += e[i];
            }
            if (difference / level < closest)
            {
                closest = difference / level;
                at = lag;
            }
        }
        EXPECT_GT(closest, 0.05) << "the passage from " << from / 100 << " s comes again " << at / 100.0 << " s later";
    }
}

} // namespace
