// Uploading a 2048 x 2048 A8R8G8B8 picture through the OpenGL 2.0 device
// (createTexture and blit, as the texture loaders do) beside a bare
// glTexImage2D of the same bytes; both end in glFinish. Prints both times and
// the ratio; the device should stay within 1.2 times the bare call.
#include <gr/Texture.h>
#include <gr/gl/GL_Context.h>
#include <lang/Ptr.h>
#include <platform/SdlWindow.h>

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

const int SIDE = 2048;

std::vector<uint8_t>& pixels()
{
    static std::vector<uint8_t> bytes = []
    {
        std::vector<uint8_t> b(static_cast<size_t>(SIDE) * SIDE * 4);
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
        return b;
    }();
    return bytes;
}

gr::GL_Context* g_device = nullptr;

void BM_DeviceUpload(benchmark::State& state)
{
    for (auto _ : state)
    {
        lang::Ptr<gr::Texture> texture = g_device->createTexture(SIDE, SIDE, 0, gr::SurfaceFormat::A8R8G8B8, 0, 0);
        gr::SurfaceFormat stored;
        // The blit is told the source bytes are in the format the texture reports storing, so
        // source and destination are described alike.
        texture->getFormat(stored);
        texture->blit(0, 0, pixels().data(), SIDE * 4, 0, SIDE, SIDE, stored, nullptr, nullptr);
        // glFinish makes each iteration wait until the upload has actually completed rather than
        // only been queued, matching the bare benchmark below.
        glFinish();
    }
}

void BM_BareTexImage2D(benchmark::State& state)
{
    for (auto _ : state)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // Rows are read tightly packed: 2048 × 4 = 8192 bytes each.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, SIDE, SIDE, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels().data());
        // The bare upload is timed to completion, as the device's is.
        glFinish();
        glBindTexture(GL_TEXTURE_2D, 0);
        // The texture is deleted inside the loop, so each iteration creates and destroys exactly
        // one.
        glDeleteTextures(1, &texture);
    }
}

BENCHMARK(BM_DeviceUpload)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BareTexImage2D)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps each run's time per iteration for the closing line.
class Collector : public benchmark::ConsoleReporter
{
public:
    // Each run's adjusted real time, in milliseconds given the registered unit, is keyed by the
    // name before any '/'. For example "BM_DeviceUpload/min_time:1.000" becomes "BM_DeviceUpload".
    // The console still prints as usual.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.iterations > 0)
                m_ms[run.benchmark_name().substr(0, run.benchmark_name().find('/'))] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Returns 0.0 for a benchmark that did not run, for example when filtered out; main then
    // prints a ratio of 0.
    double ms(const std::string& name) const
    {
        auto it = m_ms.find(name);
        return it == m_ms.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_ms;
};

} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<platform::SdlWindow> window;
    try
    {
        platform::WindowSettings settings;
        settings.title = "texture upload";
        window = std::make_unique<platform::SdlWindow>(settings);
    }
    catch (const std::exception& e)
    {
        std::printf("texture upload: no display (%s); run under xvfb-run\n", e.what());
        return 0;
    }
    lang::Ptr<gr::GL_Context> device = gr::GL_createContext(*window);
    // The benchmarks reach the device only through this pointer, so it must be set before
    // RunSpecifiedBenchmarks.
    g_device = device.get();
    // The window and device exist before the benchmark library parses and removes its own flags.
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const double ours = collector.ms("BM_DeviceUpload");
    const double anchor = collector.ms("BM_BareTexImage2D");
    std::printf("texture upload 2048x2048: brix %.3f ms, bare glTexImage2D %.3f ms, ratio %.3f (goal at most 1.2)\n",
                ours, anchor, anchor > 0 ? ours / anchor : 0.0);
    g_device = nullptr;
    return 0;
}
