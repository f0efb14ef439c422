// The sprite scene of the peer comparison: 20,000 32 x 32 quads of one
// generated 256 x 256 texture per frame (16 source rectangles), 300 frames in
// an 800 x 600 window, each frame cleared, drawn with drawScaled through the
// 2D batch and presented. The scene runs on the OpenGL 2.0 device, then on the
// OpenGL 1.x device (its time is printed with the ratio to the first); in the
// same run the peer's scene (bench/love/sprites) runs (Debian's love package
// is installed when missing) and both times per frame are printed with their
// ratio. Each child runs under a time limit. SPRITES and
// FRAMES in the environment change the counts for both engines, as the peer's
// scene reads them too (shorter runs for profiling). Beside the peer, the
// limit: the same picture drawn by a bare OpenGL program (sprites_gl_limit,
// bench/SpritesGLLimit.cpp: one static vertex buffer, one draw call a frame),
// run between the two devices, each device's time printed against it, and
// beside it both programs' processor time per frame (all threads, and the
// main thread alone), which a machine busy with other work disturbs less.
#include "SpriteScenePicture.h"

#include <gr/Image.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl1/GL1_Context.h>
#include <lang/Ptr.h>
#include <lang/Throwable.h>
#include <platform/SdlWindow.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <time.h>

namespace
{

int countFromEnvironment(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

const int SPRITES = countFromEnvironment("SPRITES", 20000);
const int FRAMES = countFromEnvironment("FRAMES", 300);

// A frame's wall time and the processor time it took: the whole process's
// (the rasteriser's threads too) and the main thread's (the batch, the
// vertex stage, triangle set-up and binning). On a machine shared with
// other work the wall time mostly measures the others; the processor times
// are the work itself. Negative: not measured.
struct FrameTimes
{
    double wall = -1.0;
    double process = -1.0;
    double mainThread = -1.0;
};

double clockMillis(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

FrameTimes msPerFrame(gr::GL_ContextBase* opened)
{
    lang::Ptr<gr::GL_ContextBase> device = opened;
    device->setShaderPath(BRIX_SOURCE_DIR "/shaders/GL2");
    const std::vector<uint8_t> rgba = bench::spriteScenePicture();
    lang::Ptr<gr::Image> image = device->createImage(256, 256, 0, gr::SurfaceFormat::A8R8G8B8, 0);
    gr::SurfaceFormat format;
    image->getFormat(format);
    image->blit(0, 0, rgba.data(), 256 * 4, 0, 256, 256, format, nullptr, nullptr);

    int sourceX[16], sourceY[16];
    for (int i = 0; i < 16; ++i)
    {
        sourceX[i] = (i % 4) * 64;
        sourceY[i] = (i / 4) * 64;
    }
    std::vector<float> xs(SPRITES + 1), ys(SPRITES + 1);
    for (int i = 1; i <= SPRITES; ++i)
    {
        xs[i] = static_cast<float>((i * 37) % 780);
        ys[i] = static_cast<float>((i * 91) % 580);
    }

    const auto start = std::chrono::steady_clock::now();
    const double processStart = clockMillis(CLOCK_PROCESS_CPUTIME_ID);
    const double threadStart = clockMillis(CLOCK_THREAD_CPUTIME_ID);
    for (int frame = 0; frame < FRAMES; ++frame)
    {
        device->clear(0xFF000000, true, true, false);
        for (int i = 1; i <= SPRITES; ++i)
        {
            const int q = i % 16;
            image->drawScaled(device.get(), xs[i], ys[i], sourceX[q], sourceY[q], 32, 32, 32, 32);
        }
        device->present();
    }
    FrameTimes times;
    times.mainThread = (clockMillis(CLOCK_THREAD_CPUTIME_ID) - threadStart) / FRAMES;
    times.process = (clockMillis(CLOCK_PROCESS_CPUTIME_ID) - processStart) / FRAMES;
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    times.wall = elapsed.count() / FRAMES;
    return times;
}

// Each child's limit: a loaded machine has taken the peer about 1 s a frame,
// so a run of the default 300 frames ends within a quarter of it, and a
// child that waits for ever (the peer shows its error screen until its
// window is closed when it cannot load the scene) cannot hold the bench.
const char* const CHILD_TIMEOUT = "1200";

// The number after key in line, or a negative value when key is not there.
double numberAfter(const char* line, const char* key)
{
    const char* found = std::strstr(line, key);
    return found ? std::atof(found + std::strlen(key)) : -1.0;
}

// The times per frame a child prints (" ms_per_frame=", and the processor
// times when it gives them), all negative when it failed, ran past the
// limit or printed none; why is told on the error output.
FrameTimes childMsPerFrame(const char* name, const std::string& command)
{
    FrameTimes times;
    FILE* pipe = popen(("timeout -k 10 " + std::string(CHILD_TIMEOUT) + " " + command).c_str(), "r");
    if (!pipe)
        return times;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe))
    {
        if (std::strstr(line, " ms_per_frame="))
        {
            times.wall = numberAfter(line, " ms_per_frame=");
            times.process = numberAfter(line, " process_cpu_ms_per_frame=");
            times.mainThread = numberAfter(line, " main_thread_cpu_ms_per_frame=");
        }
    }
    const int status = pclose(pipe);
    if (status == 0 && times.wall > 0.0)
        return times;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 124 || code == 137)
        std::fprintf(stderr, "sprites: %s ran past %s s and was stopped\n", name, CHILD_TIMEOUT);
    else
        std::fprintf(stderr, "sprites: %s failed (exit status %d) or printed no time\n", name, code);
    return FrameTimes();
}

// The peer's ms_per_frame, or a negative value when it cannot run. On the
// display this program draws on when there is one, so that both engines
// present to the same server. The scene is the copy in bench/love/sprites.
double loveMsPerFrame()
{
    if (std::system("command -v love >/dev/null 2>&1") != 0)
    {
        std::printf("installing Debian's love package for the comparison\n");
        if (std::system("apt-get install -y -q love >/dev/null 2>&1") != 0)
            return -1.0;
    }
    const char* display = std::getenv("DISPLAY");
    const std::string launcher = display && *display ? "love" : "xvfb-run -a love";
    return childMsPerFrame("the peer", launcher + " '" BRIX_SOURCE_DIR "/bench/love/sprites' 2>/dev/null").wall;
}

// The bare program's times per frame, negative when it failed.
FrameTimes bareMsPerFrame()
{
    return childMsPerFrame("the bare program", "'" SPRITES_GL_LIMIT "'");
}

// The limit line in wall time, then the same in processor time.
void printLimit(const char* scene, const FrameTimes& ours, const FrameTimes& bare)
{
    if (bare.wall <= 0.0)
    {
        std::printf("limit %s: brix %.3f ms, bare unavailable\n", scene, ours.wall);
        return;
    }
    std::printf("limit %s: brix %.3f ms, bare %.3f ms, ratio %.3f\n", scene, ours.wall, bare.wall,
                ours.wall / bare.wall);
    if (bare.process > 0.0 && bare.mainThread > 0.0)
        std::printf("%s processor time per frame: all threads brix %.3f ms, bare %.3f ms, ratio %.3f; main thread "
                    "brix %.3f ms, bare %.3f ms, ratio %.3f\n",
                    scene, ours.process, bare.process, ours.process / bare.process, ours.mainThread, bare.mainThread,
                    ours.mainThread / bare.mainThread);
}

void printComparison(const char* scene, double ours, double peer)
{
    if (peer <= 0.0)
        std::printf("peer %s: brix %.3f ms, love unavailable\n", scene, ours);
    else
        std::printf("peer %s: brix %.3f ms, love %.3f ms, ratio %.3f\n", scene, ours, peer, ours / peer);
}

} // namespace

// Arguments choose the runs (gl2, gl1, love, bare; all four when none is
// given), so that a profile can look at one of them.
int main(int argc, char** argv)
{
    bool runGL2 = argc < 2, runGL1 = argc < 2, runPeer = argc < 2, runBare = argc < 2;
    for (int i = 1; i < argc; ++i)
    {
        runGL2 = runGL2 || std::strcmp(argv[i], "gl2") == 0;
        runGL1 = runGL1 || std::strcmp(argv[i], "gl1") == 0;
        runPeer = runPeer || std::strcmp(argv[i], "love") == 0;
        runBare = runBare || std::strcmp(argv[i], "bare") == 0;
    }
    FrameTimes gl2, gl1, bare;
    double peer = -1.0;
    try
    {
        platform::WindowSettings settings;
        settings.title = "sprites";
        settings.width = 800;
        settings.height = 600;
        settings.resizable = false;
        platform::SdlWindow window(settings);
        // The peer and the bare program run between the two devices, so
        // that a machine getting busier or quieter during the run weighs on
        // all comparisons alike.
        if (runGL2)
            gl2 = msPerFrame(gr::GL_createContext(window));
        if (runPeer)
            peer = loveMsPerFrame();
        if (runBare)
            bare = bareMsPerFrame();
        if (runGL1)
            gl1 = msPerFrame(gr::GL1_createContext(window, 0));
    }
    catch (const std::exception& e)
    {
        std::printf("sprites: no display (%s); run under xvfb-run\n", e.what());
        return 0;
    }
    catch (const lang::Throwable& e)
    {
        std::printf("sprites: %s\n", e.getMessage().toString().c_str());
        return 1;
    }
    std::printf("sprites: %d sprites, %d frames (goal at most 0.8 times the peer's time per frame on each device)\n",
                SPRITES, FRAMES);
    if (runGL2 && runGL1)
        std::printf("sprites on the OpenGL 1.x device: %.3f ms per frame, ratio to the OpenGL 2.0 device %.3f\n",
                    gl1.wall, gl1.wall / gl2.wall);
    if (runPeer && !runGL2 && !runGL1)
        std::printf("love sprites: %.3f ms per frame\n", peer);
    if (runBare && !runGL2 && !runGL1)
        std::printf("bare sprites: %.3f ms per frame\n", bare.wall);
    if (runGL2)
        printComparison("sprites-gl2", gl2.wall, peer);
    if (runGL1)
        printComparison("sprites-gl1", gl1.wall, peer);
    if (runBare && runGL2)
        printLimit("sprites-gl2", gl2, bare);
    if (runBare && runGL1)
        printLimit("sprites-gl1", gl1, bare);
    return 0;
}
