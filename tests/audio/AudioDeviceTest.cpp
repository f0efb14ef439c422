// The output on SDL's disk and dummy drivers: what the device takes is
// exactly what was mixed, at its frequency, scaled by the master volume,
// with no underrun; and many channels on one clip while the main thread
// drops and remakes clips.
#include "AudioFixtures.h"
#include "SoundEnvironment.h"
#include "support/TempDir.h"

#include <audio/common/AudioClip.h>
#include <audio/common/AudioOutput.h>
#include <audio/win32/AudioOutputImpl.h>
#include <platform/SoundBuffer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;

// The layout that sine writes: two interleaved channels of 16-bit samples at 44100 frames a
// second, so one second is 176400 bytes.
const audio::AudioFormat STEREO16 = {2, 16, 44100};
const double PI = 3.14159265358979323846;

// Puts the same sample in both channels, low byte first. At 0.2 s this makes 8820 frames, 35280
// bytes, which is the size of the ramp in the first test.
Bytes sine(int frequency, double seconds, int amplitude)
{
    const int frames = static_cast<int>(44100 * seconds);
    Bytes bytes;
    for (int i = 0; i < frames; ++i)
    {
        const int16_t v = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * PI * frequency * i / 44100.0)));
        for (int channel = 0; channel < 2; ++channel)
        {
            bytes.push_back(static_cast<unsigned char>(v & 0xFF));
            bytes.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
        }
    }
    return bytes;
}

long long fileSize(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // A file the driver has not created yet counts as 0 bytes, so a wait that starts before any
    // output still has a baseline.
    return error ? 0 : static_cast<long long>(size);
}

// Plays the data once on the disk driver and returns what the device took.
Bytes playOnDiskOnce(const Bytes& data, float master, unsigned* underruns)
{
    TempDir folder;
    const std::string path = folder.file("out.raw");
    SoundEnvironment environment("disk", path, "");
    {
        // Output and clip live in this inner scope, so both are released before the file is read
        // back.
        lang::Ptr<audio::AudioOutput> output = new audio::AudioOutput(STEREO16);
        lang::Ptr<audio::AudioClip> clip = new audio::AudioClip(data.data(), static_cast<int>(data.size()), STEREO16);
        output->setMasterVolume(master);
        EXPECT_TRUE(output->start());
        EXPECT_GE(output->play(clip.get(), 1.0f, false, 0), 0);
        EXPECT_TRUE(waitFor([&] { return !output->isClipPlaying(clip.get()); }));
        // The last mixed bytes play a ring later.
        const long long ended = fileSize(path);
        // 3 * 8820 bytes is 26460 bytes, 0.15 s of this format, written after the clip stopped
        // playing.
        EXPECT_TRUE(waitFor([&] { return fileSize(path) >= ended + 3 * 8820; }));
        output->stop();
        *underruns = output->getImpl()->getBuffer().underruns();
    }
    const std::string text = folder.readBack("out.raw");
    return Bytes(text.begin(), text.end());
}

// A loaded machine can starve the mixing thread for longer than the ring
// lasts, which no writer can make up for: up to three tries for a run
// without underruns. A writer that cannot keep up fails all three.
Bytes playOnDisk(const Bytes& data, float master, unsigned* underruns)
{
    Bytes heard;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // Each try overwrites the count, so the bytes and the count returned both come from the
        // last run.
        heard = playOnDiskOnce(data, master, underruns);
        if (*underruns == 0)
            break;
    }
    return heard;
}

TEST(AudioDevice, DiskDriverTakesTheRampOnceAndContiguous)
{
    const Bytes ramp = rampBytes(0, 35280);
    unsigned underruns = 1;
    const Bytes heard = playOnDisk(ramp, 1.0f, &underruns);
    ASSERT_EQ(underruns, 0u);
    const Bytes head(ramp.begin(), ramp.begin() + 64);
    // The device may write silence before the ramp starts, so the ramp is found by its first 64
    // bytes. The whole ramp must then follow without a gap, with only zero bytes around it.
    auto at = std::search(heard.begin(), heard.end(), head.begin(), head.end());
    ASSERT_NE(at, heard.end()) << "the ramp never arrived";
    const size_t start = static_cast<size_t>(at - heard.begin());
    ASSERT_GE(heard.size(), start + ramp.size());
    EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), heard.begin() + static_cast<long>(start)));
    EXPECT_TRUE(std::all_of(heard.begin(), at, [](unsigned char b) { return b == 0; })) << "silence before";
    EXPECT_TRUE(std::all_of(heard.begin() + static_cast<long>(start + ramp.size()), heard.end(),
                            [](unsigned char b) { return b == 0; }))
        << "silence after: the ramp plays once";
}

std::vector<int> leftChannel(const Bytes& bytes)
{
    std::vector<int> left;
    for (size_t k = 0; k + 3 < bytes.size(); k += 4)
        left.push_back(static_cast<int16_t>(bytes[k] | (bytes[k + 1] << 8)));
    return left;
}

TEST(AudioDevice, SineIsHeardAtItsFrequencyAndScaledByTheMasterVolume)
{
    struct Case
    {
        float master;
        double peak;
    } const cases[] = {{1.0f, 16000.0}, {0.5f, 16000.0 * std::pow(10.0, -2.5)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.master);
        unsigned underruns = 1;
        const std::vector<int> left = leftChannel(playOnDisk(sine(1000, 0.2, 16000), c.master, &underruns));
        ASSERT_EQ(underruns, 0u);
        // Trims the zero samples at both ends (the silence around the sound, and the sine's own
        // zero at frame 0), so the timing covers only the sound.
        size_t first = 0;
        while (first < left.size() && left[first] == 0)
            ++first;
        size_t last = left.size();
        while (last > first && left[last - 1] == 0)
            --last;
        // 0.2 s is 8820 frames; anything over 8000 counts as the whole clip.
        ASSERT_GT(last - first, 8000u) << "about 0.2 s of sound";
        int crossings = 0;
        int peak = 0;
        for (size_t k = first; k < last; ++k)
        {
            peak = std::max(peak, std::abs(left[k]));
            // A sine changes sign twice per cycle, so crossings / 2 / seconds is the frequency:
            // 1000 Hz over 0.2 s gives about 400 crossings.
            if (k > first && (left[k - 1] < 0) != (left[k] < 0))
                ++crossings;
        }
        const double seconds = static_cast<double>(last - first) / 44100.0;
        EXPECT_NEAR(crossings / 2.0 / seconds, 1000.0, 15.0);
        // The extra 1 keeps rounding from failing the quiet case, whose peak is only about 51.
        EXPECT_NEAR(peak, c.peak, c.peak * 0.03 + 1.0);
    }
}

TEST(AudioDevice, ShortClipEndsOnTheDummyDriver)
{
    SoundEnvironment environment("dummy", "", "");
    lang::Ptr<audio::AudioOutput> output = new audio::AudioOutput(STEREO16);
    const Bytes data = sine(440, 0.1, 8000);
    lang::Ptr<audio::AudioClip> clip = new audio::AudioClip(data.data(), static_cast<int>(data.size()), STEREO16);
    ASSERT_TRUE(output->start());
    const int id = output->play(clip.get(), 1.0f, false, 0);
    // Checked right after play, before a 0.1 s clip could have ended.
    EXPECT_TRUE(output->isPlaying(id));
    EXPECT_TRUE(waitFor([&] { return !output->isPlaying(id); })) << "the clip never ended";
}

// A clip that counts the copies alive, to show every channel let go of it.
class CountedClip : public audio::AudioClip
{
public:
    CountedClip(const Bytes& data) : audio::AudioClip(data.data(), static_cast<int>(data.size()), STEREO16)
    {
        s_alive.fetch_add(1);
    }
    ~CountedClip() override { s_alive.fetch_sub(1); }

    static std::atomic<int> s_alive;
};

std::atomic<int> CountedClip::s_alive(0);

TEST(AudioDevice, ChannelsShareClipsWhileTheMainThreadDropsAndRemakesThem)
{
    SoundEnvironment environment("dummy", "", "");
    const Bytes data = rampBytes(0, 4000);
    {
        lang::Ptr<audio::AudioOutput> output = new audio::AudioOutput(STEREO16);
        ASSERT_TRUE(output->start());
        // Counted from the start, so one copy is alive before any play.
        lang::Ptr<audio::AudioClip> shared = new CountedClip(data);
        for (int round = 0; round < 300; ++round)
        {
            lang::Ptr<audio::AudioClip> clip = new CountedClip(data);
            for (int channel = 0; channel < 4; ++channel)
            {
                output->play(clip.get(), 0.5f, channel % 2 == 0, channel);
                output->play(shared.get(), 0.25f, true, 4 + channel);
            }
            // Stops come on rounds 0, 7, 14 and so on; stopAll comes on rounds 49, 99, 149 and so
            // on. The shared clip is replaced on rounds 0, 20, 40 and so on. Every third round
            // sleeps, which gives the mixing thread time to run.
            if (round % 7 == 0)
                output->stopClip(shared.get());
            if (round % 50 == 49)
                output->stopAll();
            if (round % 20 == 0)
                shared = new CountedClip(data);
            if (round % 3 == 0)
                lang::Thread::sleep(1);
        }
        output->stopAll();
        // After stopAll, the only owner left is the test's shared pointer; the last round's clip
        // was dropped when its iteration ended.
        EXPECT_TRUE(waitFor([&] { return CountedClip::s_alive.load() == 1; }))
            << "the mixing thread lets go of stopped channels";
    }
    // Zero once the output and the shared clip have left the scope.
    EXPECT_EQ(CountedClip::s_alive.load(), 0);
}

} // namespace
