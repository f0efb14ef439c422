// Audio speed: the mixer's mix16 of 32 looping 44.1 kHz stereo tracks beside
// a plain summing loop over the same buffers (the limit any mixer can reach),
// and MP3 decoding through audio::AudioReader beside libmpg123 alone on the
// same file. Each pair prints our time, the anchor's and the ratio.
#include <benchmark/benchmark.h>

#include <audio/common/AudioClip.h>
#include <audio/common/AudioClipCursor.h>
#include <audio/common/AudioMixer.h>
#include <audio/common/AudioReader.h>
#include <io/ByteArrayInputStream.h>
#include <io/FileType.h>

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{

// Two channels of 16-bit samples at 44,100 Hz, so one frame of output takes 4 bytes; the clips and
// the mix output both use this format.
const audio::AudioFormat STEREO16 = {2, 16, 44100};
const int TRACKS = 32;
// An eighth of the 50 ms ring: the size the mixing thread mixes at a time.
const int REGION_BYTES = 1104;

// Seconds per iteration of each benchmark, measured inside its loop.
std::map<std::string, double> s_seconds;

// Thread CPU time, so that other work on a shared machine does not count.
class Stopwatch
{
public:
    // Timing starts when the watch is built, so each benchmark creates it only after its set-up,
    // and clip building or file reading is not counted.
    Stopwatch() : m_start(now()) {}
    void record(const char* name, benchmark::IterationCount iterations)
    {
        // Each call overwrites the entry, so when the library calls a benchmark function several
        // times the map keeps the figure from the last call.
        s_seconds[name] = (now() - m_start) / static_cast<double>(iterations);
    }

private:
    double m_start;

    static double now()
    {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        // Seconds and nanoseconds are joined into one double of seconds, so later subtraction
        // gives elapsed CPU seconds of this thread only.
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
};

// One second of interleaved stereo: 88,200 values of amplitude 3000, with a higher frequency for
// each higher track, so the 32 tracks differ.
std::vector<int16_t> trackSamples(int track)
{
    std::vector<int16_t> samples(44100 * 2);
    for (size_t k = 0; k < samples.size(); ++k)
        samples[k] = static_cast<int16_t>(3000 * std::sin(0.001 * (track + 1) * static_cast<double>(k)));
    return samples;
}

void mix16(benchmark::State& state)
{
    std::vector<lang::Ptr<audio::AudioClip>> clips;
    audio::AudioMixer mixer;
    mixer.start();
    for (int track = 0; track < TRACKS; ++track)
    {
        const std::vector<int16_t> samples = trackSamples(track);
        // The clip size is given in bytes: 88,200 samples times 2 gives 176,400.
        clips.push_back(new audio::AudioClip(samples.data(), static_cast<int>(samples.size() * 2), STEREO16));
        // The last argument is reduced modulo TRACK_COUNT so it stays below that count.
        mixer.play(clips.back().get(), 0.5f, true, track % audio::AudioMixer::TRACK_COUNT);
    }
    std::vector<unsigned char> out(REGION_BYTES);
    Stopwatch watch;
    for (auto _ : state)
    {
        mixer.mix16(STEREO16, out.data(), REGION_BYTES);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    watch.record("mix16", state.iterations());
    // 1104 bytes over 4 bytes per frame gives 276 frames, about 6.26 ms of audio; as an
    // iteration-invariant rate the counter reports audio seconds mixed per second spent, which is
    // the number of times faster than real time.
    const double regionSeconds = REGION_BYTES / 4.0 / 44100.0;
    state.counters["x_real_time"] = benchmark::Counter(regionSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

// The limit: the same buffers, already in memory, gained, summed and clipped
// with no clip reads and no channel bookkeeping.
void plainSum(benchmark::State& state)
{
    std::vector<std::vector<int16_t>> tracks;
    for (int track = 0; track < TRACKS; ++track)
        tracks.push_back(trackSamples(track));
    // 552 sample values, the same 1104 bytes that mix16 fills.
    const int samples = REGION_BYTES / 2;
    // Multiplying by 2048 and shifting right by 12 halves each sample, matching the 0.5 passed to
    // play.
    const int gain = 2048;
    std::vector<int> sums(samples);
    std::vector<int16_t> out(samples);
    size_t position = 0;
    Stopwatch watch;
    for (auto _ : state)
    {
        // The sums are cleared for each region because every track adds into them.
        std::fill(sums.begin(), sums.end(), 0);
        for (const std::vector<int16_t>& track : tracks)
        {
            const int16_t* in = track.data() + position;
            for (int k = 0; k < samples; ++k)
                sums[k] += (in[k] * gain) >> 12;
        }
        // Clipping is needed: 32 tracks at up to 1500 each after the gain can reach 48,000, which
        // is stored as 32767.
        for (int k = 0; k < samples; ++k)
            out[k] = static_cast<int16_t>(std::clamp(sums[k], -32768, 32767));
        // Wrapping modulo 88,200 minus 552 keeps the highest start at 87,647, so the last value
        // read is 88,198 and never runs past a track's end.
        position = (position + samples) % (tracks[0].size() - samples);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    watch.record("plain", state.iterations());
}

// Filled by main before any benchmark runs; empty means both decoding benchmarks skip.
std::string s_mp3;

// A path that cannot be opened streams nothing, so the result is an empty string, which main
// treats as no MP3.
std::string readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every iteration builds a new stream and reader over the whole file, so decoder set-up is timed
// along with decoding.
void decodeReader(benchmark::State& state)
{
    if (s_mp3.empty())
    {
        state.SkipWithError("no MP3");
        return;
    }
    std::vector<unsigned char> out(4096);
    long long total = 0;
    Stopwatch watch;
    for (auto _ : state)
    {
        lang::Ptr<io::InputStream> stream = new io::ByteArrayInputStream(s_mp3.data(), static_cast<int>(s_mp3.size()));
        lang::Ptr<audio::AudioReader> reader = new audio::AudioReader(stream.get(), io::FILE_TYPE_MP3);
        int position = 0;
        // Reads continue until readData returns zero or less; the sum of the counts is the decoded
        // byte total for this pass.
        for (int n; (n = reader->readData(out.data(), position, 4096)) > 0;)
            position += n;
        total += position;
    }
    watch.record("reader", state.iterations());
    // Bytes processed are decoded output bytes, not MP3 input bytes.
    state.SetBytesProcessed(total);
}

// libmpg123 alone: the same feed calls with the same piece sizes.
void decodeLibrary(benchmark::State& state)
{
    if (s_mp3.empty())
    {
        state.SkipWithError("no MP3");
        return;
    }
    // Initialised once per call and released by mpg123_exit after the loop, so only handle
    // creation falls inside the timed loop.
    mpg123_init();
    std::vector<unsigned char> out(4096);
    long long total = 0;
    Stopwatch watch;
    for (auto _ : state)
    {
        mpg123_handle* handle = mpg123_new(nullptr, nullptr);
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        // Feed mode: the caller pushes input pieces instead of the library reading a file.
        mpg123_open_feed(handle);
        size_t offset = 0;
        size_t produced = 0;
        for (;;)
        {
            // Output is drained first with no new input; only when the decoder asks for more is
            // the next piece fed.
            int result = mpg123_decode(handle, nullptr, 0, out.data(), out.size(), &produced);
            total += static_cast<long long>(produced);
            if (result == MPG123_NEED_MORE)
            {
                // When it needs more and all input has been fed, decoding of this pass is
                // finished.
                if (offset >= s_mp3.size())
                    break;
                // Pieces are at most 2048 bytes; the last one is whatever remains.
                const size_t n = std::min<size_t>(2048, s_mp3.size() - offset);
                result = mpg123_decode(handle, reinterpret_cast<const unsigned char*>(s_mp3.data()) + offset, n,
                                       out.data(), out.size(), &produced);
                offset += n;
                total += static_cast<long long>(produced);
            }
            // Any other result, such as an error or end of stream, ends the pass.
            if (result != MPG123_OK && result != MPG123_NEED_MORE && result != MPG123_NEW_FORMAT)
                break;
        }
        mpg123_delete(handle);
    }
    watch.record("library", state.iterations());
    state.SetBytesProcessed(total);
    mpg123_exit();
}

BENCHMARK(mix16)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainSum)->Unit(benchmark::kMicrosecond);
BENCHMARK(decodeReader)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeLibrary)->Unit(benchmark::kMillisecond);

void printPair(const char* what, const char* ours, const char* anchor, const char* anchorName)
{
    // A benchmark that was filtered out or skipped before recording has no entry, and then nothing
    // is printed.
    if (!s_seconds.count(ours) || !s_seconds.count(anchor))
        return;
    const double x = s_seconds[ours] * 1e6;
    const double y = s_seconds[anchor] * 1e6;
    std::printf("%s: brix %.2f us, %s %.2f us, ratio %.2f\n", what, x, anchorName, y, x / y);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // A 10 s stereo MP3 made by the fixture generator's encoder, or the file named by BRIX_BENCH_MP3.
    const char* mp3 = std::getenv("BRIX_BENCH_MP3");
    std::string made;
    if (!mp3)
    {
        // A base name with the process id, so runs at the same time do not overwrite each other's
        // files.
        made = "/tmp/brix-bench-" + std::to_string(getpid());
        const std::string command = "python3 -c \"import math,struct,sys;r=44100;d=b''.join(struct.pack('<hh',"
                                    "int(9000*math.sin(i*0.06)),int(9000*math.sin(i*0.05))) for i in range(r*10));"
                                    "sys.stdout.buffer.write(b'RIFF'+struct.pack('<I',36+len(d))+b'WAVEfmt '+"
                                    "struct.pack('<IHHIIHH',16,1,2,r,r*4,4,16)+b'data'+struct.pack('<I',len(d))+d)\""
                                    " > " +
                                    made + ".wav && lame --quiet -b 128 " + made + ".wav " + made + ".mp3";
        // The MP3 is read only when both the WAV writer and lame succeed, since the two steps are
        // joined by &&.
        if (std::system(command.c_str()) == 0)
            s_mp3 = readFile((made + ".mp3").c_str());
        // Both files are removed whether or not the command succeeded.
        std::remove((made + ".wav").c_str());
        std::remove((made + ".mp3").c_str());
    }
    else
    {
        s_mp3 = readFile(mp3);
    }
    if (s_mp3.empty())
        std::fprintf(stderr, "no MP3 to decode (lame missing?): the decoding pair is skipped\n");
    benchmark::RunSpecifiedBenchmarks();
    printPair("mix16 of 32 tracks, one 1104-byte region", "mix16", "plain", "plain sum");
    if (s_seconds.count("mix16"))
        std::printf("mix16 of 32 tracks: %.0f times real time\n", REGION_BYTES / 4.0 / 44100.0 / s_seconds["mix16"]);
    printPair("MP3 decoding of 10 s", "reader", "library", "libmpg123");
    benchmark::Shutdown();
    return 0;
}
