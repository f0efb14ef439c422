// Surface conversion and DXT5 decoding of a 2048 x 2048 surface, with a plain
// copy of the same number of bytes beside each as the limit to compare with.
#include <benchmark/benchmark.h>

#include <gr/SurfaceFormat.h>
#include <gr/convertSurface.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

const int SIDE = 2048;

// A fixed linear congruential sequence taking bits 16 to 23 of each state, so every call yields
// the same bytes.
std::vector<uint8_t> pattern(size_t bytes)
{
    std::vector<uint8_t> data(bytes);
    uint32_t state = 1;
    for (uint8_t& b : data)
    {
        state = state * 214013u + 2531011u;
        b = static_cast<uint8_t>(state >> 16);
    }
    return data;
}

void convertFromArgb(benchmark::State& state, gr::SurfaceFormat::Type destinationType)
{
    const gr::SurfaceFormat source(gr::SurfaceFormat::A8R8G8B8);
    const gr::SurfaceFormat destination(destinationType);
    const std::vector<uint8_t> src = pattern(static_cast<size_t>(SIDE) * SIDE * 4);
    // Row size from the destination's bits per pixel: a 16-bit format gives 2048 × 16 / 8 = 4096
    // bytes.
    const int destinationPitch = SIDE * destination.bitsPerPixel() / 8;
    std::vector<uint8_t> dst(static_cast<size_t>(destinationPitch) * SIDE);
    for (auto _ : state)
    {
        gr::convertSurface(dst.data(), source, destination, destinationPitch, src.data(), SIDE * 4, gr::SurfaceFormat(),
                           nullptr, SIDE, SIDE);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    // Counts the 16 MB of source read each pass, so the rate compares directly with the memcpy
    // figure.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(src.size()));
}

void BM_ConvertArgbToR5G6B5(benchmark::State& state)
{
    convertFromArgb(state, gr::SurfaceFormat::R5G6B5);
}
void BM_ConvertArgbToA4R4G4B4(benchmark::State& state)
{
    convertFromArgb(state, gr::SurfaceFormat::A4R4G4B4);
}

void BM_DecodeDxt5ToArgb(benchmark::State& state)
{
    // DXT5 stores 16 bytes per 4 × 4 block: 512 × 512 blocks give 4 MB of input.
    const std::vector<uint8_t> src = pattern(static_cast<size_t>(SIDE / 4) * (SIDE / 4) * 16);
    std::vector<uint8_t> dst(static_cast<size_t>(SIDE) * SIDE * 4);
    for (auto _ : state)
    {
        // The source pitch is one row of blocks, 512 × 16 = 8192 bytes.
        gr::convertSurface(dst.data(), gr::SurfaceFormat(gr::SurfaceFormat::DXT5),
                           gr::SurfaceFormat(gr::SurfaceFormat::A8R8G8B8), SIDE * 4, src.data(), (SIDE / 4) * 16,
                           gr::SurfaceFormat(), nullptr, SIDE, SIDE);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    // Counts the 16 MB written, since the input is only a quarter of that.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dst.size()));
}

// The limit: copying the bytes that the conversion reads (the 16 MB A8R8G8B8
// surface) and those that DXT5 decoding writes (also 16 MB).
void BM_MemcpySameBytes(benchmark::State& state)
{
    // 2048 × 2048 × 4 bytes, the size on both sides of each comparison.
    const std::vector<uint8_t> src = pattern(static_cast<size_t>(SIDE) * SIDE * 4);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state)
    {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(src.size()));
}

} // namespace

BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertArgbToR5G6B5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertArgbToA4R4G4B4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDxt5ToArgb)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
