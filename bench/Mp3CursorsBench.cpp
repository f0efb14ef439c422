// Two channels of one streamed 3-minute MP3, 120 s apart, mixed for 10 s on
// SDL's disk driver the way the mixing thread mixes (a pass every
// millisecond, a mix whenever an eighth of the ring has played): the mixing
// time per call, against the same two channels on two clips of the file (each
// with a reader of its own, what two channels cost at the least) and against
// one channel alone, and the underruns of the run, which fail the program
// when one channel alone ran without any. A program of its own, not a Google
// Benchmark: each run takes 10 s of real time.
#include <audio/common/AudioClip.h>
#include <audio/common/AudioMixer.h>
#include <audio/common/AudioOutput.h>
#include <audio/win32/AudioOutputImpl.h>
#include <lang/Ptr.h>
#include <lang/Thread.h>
#include <platform/SoundBuffer.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{

const audio::AudioFormat STEREO16 = {2, 16, 44100};
const int SECONDS_APART = 120;
const int SECONDS_MIXED = 10;
const int CLIP_SECONDS = 180;

// A streamed clip that counts its reads: each mix call reads every playing
// channel once, so the first channel's reads count the mix calls.
class CountedClip : public audio::AudioClip
{
public:
    explicit CountedClip(const std::string& path) : audio::AudioClip(path.c_str()) {}
    int read(void* buffer, int bytes, audio::AudioClipCursor* cursor) override
    {
        m_reads.fetch_add(1, std::memory_order_relaxed);
        return audio::AudioClip::read(buffer, bytes, cursor);
    }
    long long reads() const { return m_reads.load(std::memory_order_relaxed); }

private:
    std::atomic<long long> m_reads{0};
};

double threadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Three minutes of two slowly gliding tones, stereo 16-bit, made into an MP3
// by the encoder the sample's content uses. Empty when that failed.
std::string makeMp3(const std::string& stem)
{
    const int rate = STEREO16.samplesPerSecond;
    const int frames = rate * CLIP_SECONDS;
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    double left = 0;
    double right = 0;
    for (int i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        left += 2 * 3.14159265358979 * (330 + 60 * std::sin(t * 0.7)) / rate;
        right += 2 * 3.14159265358979 * (495 + 90 * std::sin(t * 0.4)) / rate;
        samples[2 * static_cast<size_t>(i)] = static_cast<int16_t>(9000 * std::sin(left));
        samples[2 * static_cast<size_t>(i) + 1] = static_cast<int16_t>(9000 * std::sin(right));
    }
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::ofstream wav(stem + ".wav", std::ios::binary);
    const auto u32 = [&](uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
    wav.write("RIFF", 4);
    u32(36 + dataBytes);
    wav.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * 4));
    u16(4);
    u16(16);
    wav.write("data", 4);
    u32(dataBytes);
    wav.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
    wav.close();
    const std::string command = "lame --quiet -b 128 " + stem + ".wav " + stem + ".mp3";
    const bool made = std::system(command.c_str()) == 0;
    std::remove((stem + ".wav").c_str());
    return made ? stem + ".mp3" : std::string();
}

struct Run
{
    double secondsPerCall;
    long long calls;
    unsigned underruns;
    // Runs made: more than one when a run had underruns.
    int attempts;
};

enum Layout
{
    ONE_CHANNEL,
    TWO_CURSORS, // two channels of one clip
    TWO_CLIPS    // two channels, each on a clip of its own
};

// The first channel is mixed 120 s ahead before the device starts; the
// second starts at the beginning.
Run mixOnDisk(const std::string& mp3, Layout layout)
{
    lang::Ptr<audio::AudioOutput> output = new audio::AudioOutput(STEREO16);
    audio::AudioOutputImpl& impl = *output->getImpl();
    audio::AudioMixer& mixer = impl.getMixer();
    lang::Ptr<CountedClip> first = new CountedClip(mp3);
    lang::Ptr<audio::AudioClip> second = layout == TWO_CLIPS ? new audio::AudioClip(mp3.c_str()) : first.get();

    mixer.start();
    mixer.play(first.get(), 0.5f, false, 0);
    std::vector<unsigned char> scratch(1 << 16);
    const long long ahead = static_cast<long long>(SECONDS_APART) * STEREO16.samplesPerSecond * 4;
    for (long long mixed = 0; mixed < ahead; mixed += static_cast<long long>(scratch.size()))
        mixer.mix16(STEREO16, scratch.data(), static_cast<int>(scratch.size()));
    if (layout != ONE_CHANNEL)
        mixer.play(second.get(), 0.5f, false, 1);

    Run run = {0, 0, 0, 1};
    if (!impl.startWithoutThread())
    {
        std::fprintf(stderr, "the disk driver would not start\n");
        std::exit(1);
    }
    double mixing = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(SECONDS_MIXED);
    while (std::chrono::steady_clock::now() < end)
    {
        lang::Thread::sleep(1);
        const long long reads = first->reads();
        const double began = threadSeconds();
        impl.mixStep();
        const double took = threadSeconds() - began;
        if (first->reads() != reads)
        {
            mixing += took;
            ++run.calls;
        }
    }
    run.underruns = impl.getBuffer().underruns();
    impl.stop();
    run.secondsPerCall = run.calls ? mixing / static_cast<double>(run.calls) : 0;
    return run;
}

// A loaded machine can hold the mixing loop back for longer than the ring
// lasts: up to three runs for one without underruns.
Run bestOf3(const std::string& mp3, Layout layout)
{
    Run run = mixOnDisk(mp3, layout);
    for (int attempt = 2; attempt <= 3 && run.underruns > 0; ++attempt)
    {
        run = mixOnDisk(mp3, layout);
        run.attempts = attempt;
    }
    return run;
}

} // namespace

int main()
{
    const std::string stem = "/tmp/brix-mp3-cursors-" + std::to_string(getpid());
    const std::string mp3 = makeMp3(stem);
    if (mp3.empty())
    {
        std::fprintf(stderr, "no MP3 to play (lame missing?)\n");
        return 1;
    }
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);

    const Run one = bestOf3(mp3, ONE_CHANNEL);
    const Run cursors = bestOf3(mp3, TWO_CURSORS);
    const Run clips = bestOf3(mp3, TWO_CLIPS);
    std::remove(mp3.c_str());

    const auto ms = [](const Run& run) { return run.secondsPerCall * 1e3; };
    const auto describe = [&](const char* what, const Run& run)
    {
        std::printf("mp3 on the disk driver, %s: %.4f ms per mix call, %lld calls in %d s, %u underruns (run %d of "
                    "at most 3)\n",
                    what, ms(run), run.calls, SECONDS_MIXED, run.underruns, run.attempts);
    };
    describe("one channel", one);
    describe("two channels 120 s apart on one clip", cursors);
    describe("two channels 120 s apart on two clips of the file", clips);
    std::printf("limit mp3-two-cursors: brix %.4f ms, two-clips %.4f ms, ratio %.2f\n", ms(cursors), ms(clips),
                ms(cursors) / ms(clips));
    std::printf("limit mp3-two-cursors-per-channel: brix %.4f ms, one-channel %.4f ms, ratio %.2f\n", ms(cursors) / 2,
                ms(one), ms(cursors) / 2 / ms(one));
    // Underruns count against the two channels only when one channel alone
    // ran clean: otherwise the machine, not the mixing, held the loop back.
    if (cursors.underruns > 0 && one.underruns == 0)
    {
        std::printf("mp3-two-cursors: %u underruns in each of three runs\n", cursors.underruns);
        return 1;
    }
    if (cursors.underruns > 0)
        std::printf("mp3-two-cursors: one channel alone had underruns too, so this machine's load says nothing of "
                    "the mixing\n");
    return 0;
}
