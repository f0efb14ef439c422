// The physics scene of the peer comparison: 990 unit boxes in a pyramid on a
// static ground, one step of 1/30 s (10 velocity and 10 position iterations)
// and a drawing of every body each frame, 600 frames, in an 800 x 600
// window. Ours is the game in bench/physics, staged by the build, run on the
// game's own entry (configuration, window, OpenGL 2.0 device, main loop) with
// the game's application; only the frame time handed to it is fixed to the
// step, so that each frame is one step whatever the frame took, as the peer's
// scene steps once a frame. Each run is a child process, ours and the peer's
// alternately on the same display; the medians of the time per step and
// their ratio are printed. Ours also runs stepped but undrawn, which splits
// the step from the drawing.
#include "GameLua.h"
#include "QuillstormVanta.h"

#include <framework/win32/runProgram.h>
#include <gr/Context.h>

#include <GL/gl.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

const int DEFAULT_RUNS = 3;
// Each child's limit, far above a normal run's few seconds.
const char* const CHILD_TIMEOUT = "300";
const char* const PEER_SCENE = BRIX_SOURCE_DIR "/../shared/bench/love/physics";

// The main thread's processor time so far, in milliseconds.
double threadMillis()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The window's last presented frame as a binary PPM (rows from the top).
void writeFrontBuffer(const char* fileName, int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    glReadBuffer(std::getenv("SHOT_BACK") ? GL_BACK : GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    FILE* out = std::fopen(fileName, "wb");
    if (!out)
        return;
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (int row = height - 1; row >= 0; --row)
        std::fwrite(pixels.data() + static_cast<size_t>(row) * width * 3, 1, static_cast<size_t>(width) * 3, out);
    std::fclose(out);
}

// The game with the frame time fixed to one physics step. Times the frames
// from the start of the first to the end of the one in which the scene asks
// to quit, and then prints them with the main thread's share, the first
// frame alone (it makes the device's programs) and the bodies still awake.
// With SHOT set, the last frame is also written to that file.
class FixedStepGame : public QuillstormVanta
{
public:
    FixedStepGame(gr::Context* context, framework::OSInterface* os) : QuillstormVanta(context, os) {}

    void update(float, gr::Context* context, int mode) override
    {
        if (m_frames == 0)
        {
            m_start = std::chrono::steady_clock::now();
            m_startCpu = threadMillis();
        }
        QuillstormVanta::update(GameLua::STEP, context, mode);
        ++m_frames;
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - m_start;
        if (m_frames == 1)
            m_firstFrame = elapsed.count();
        if (!isQuitRequested() || m_reported)
            return;
        m_reported = true;
        const double cpu = threadMillis() - m_startCpu;
        int awake = 0;
        int touching = 0;
        for (b2Contact* contact = getGameLua()->getWorld()->GetContactList(); contact; contact = contact->GetNext())
            touching += contact->IsTouching() ? 1 : 0;
        for (b2Body* body = getGameLua()->getWorld()->GetBodyList(); body; body = body->GetNext())
        {
            if (body->GetType() == b2_dynamicBody && body->IsAwake())
                ++awake;
        }
        std::printf("brix physics frames=%d ms_per_frame=%.3f main_thread_cpu_ms_per_frame=%.3f first_frame_ms=%.1f "
                    "awake=%d contacts=%d touching=%d\n",
                    m_frames, elapsed.count() / m_frames, cpu / m_frames, m_firstFrame, awake,
                    getGameLua()->getWorld()->GetContactCount(), touching);
        if (const char* shot = std::getenv("SHOT"))
            writeFrontBuffer(shot, context->getWidth(), context->getHeight());
    }

private:
    std::chrono::steady_clock::time_point m_start;
    double m_startCpu = 0;
    double m_firstFrame = 0;
    int m_frames = 0;
    bool m_reported = false;
};

struct Run
{
    bool ok = false;
    double msPerStep = 0;
    // Ours only: the main thread's processor time per step, and the
    // contacts (touching or not) at the end.
    double cpuMsPerStep = 0;
    int contacts = 0;
    int bodies = 0;
    int steps = 0;
    int awake = 0;
};

double numberAfter(const std::string& line, const char* key)
{
    const size_t at = line.find(key);
    return at == std::string::npos ? -1 : std::atof(line.c_str() + at + std::strlen(key));
}

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// The child's standard output, or an empty text when it failed (its exit
// status is not 0, or it ran past the limit); then its error output, kept
// in a file meanwhile, is shown.
std::string outputOf(const std::string& command, const std::string& errorFile)
{
    FILE* pipe =
        popen(("timeout " + std::string(CHILD_TIMEOUT) + " " + command + " 2>" + quoted(errorFile)).c_str(), "r");
    if (!pipe)
        return std::string();
    std::string output;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, n);
    if (pclose(pipe) == 0)
        return output;
    std::fprintf(stderr, "physics: %s failed; its output:\n%s", command.c_str(), output.c_str());
    std::system(("tail -n 40 " + quoted(errorFile) + " >&2").c_str());
    return std::string();
}

// One run of our scene. The scene prints its bodies and steps; the driver
// its frames, time and awake bodies. Each frame must have been one step.
// environment holds more NAME=value words for the child.
Run brixRun(const std::string& self, const std::string& config, const std::string& folder,
            const std::string& environment = "")
{
    Run run;
    const std::string output = outputOf("env XDG_DATA_HOME=" + quoted(folder) + " " + environment + " " + quoted(self) +
                                            " --scene " + quoted(config),
                                        folder + "/errors.txt");
    const double bodies = numberAfter(output, "brix physics bodies=");
    const double steps = numberAfter(output, " steps=");
    const double frames = numberAfter(output, " frames=");
    const double time = numberAfter(output, " ms_per_frame=");
    if (bodies <= 0 || steps <= 0 || frames != steps || time <= 0)
    {
        if (!output.empty())
            std::fprintf(stderr, "physics: the run of %s gave no result or not one step a frame:\n%s\n", config.c_str(),
                         output.c_str());
        return run;
    }
    run.ok = true;
    run.bodies = static_cast<int>(bodies);
    run.steps = static_cast<int>(steps);
    run.msPerStep = time;
    run.awake = static_cast<int>(numberAfter(output, " awake="));
    run.cpuMsPerStep = numberAfter(output, " main_thread_cpu_ms_per_frame=");
    run.contacts = static_cast<int>(numberAfter(output, " contacts="));
    return run;
}

Run peerRun(const std::string& folder)
{
    Run run;
    const std::string output = outputOf("love " + quoted(PEER_SCENE), folder + "/errors.txt");
    const double bodies = numberAfter(output, "love physics bodies=");
    const double time = numberAfter(output, " ms_per_step=");
    if (bodies <= 0 || time <= 0)
    {
        if (!output.empty())
            std::fprintf(stderr, "physics: the peer's run gave no result:\n%s\n", output.c_str());
        return run;
    }
    run.ok = true;
    run.bodies = static_cast<int>(bodies);
    run.steps = static_cast<int>(numberAfter(output, " steps="));
    run.msPerStep = time;
    run.awake = static_cast<int>(numberAfter(output, " awake="));
    return run;
}

double median(const std::vector<Run>& runs, double Run::*field = &Run::msPerStep)
{
    std::vector<double> values;
    for (const Run& run : runs)
        values.push_back(run.*field);
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string selfPath(const char* argv0)
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return argv0;
    path[n] = '\0';
    return path;
}

int compare(const std::string& self, int runs)
{
    if (!std::getenv("DISPLAY"))
    {
        std::fprintf(stderr, "physics: no X display; run under xvfb-run\n");
        return 1;
    }
    if (std::system("command -v love >/dev/null 2>&1") != 0)
    {
        std::fprintf(stderr, "physics: the peer (Debian's package love) is not installed\n");
        return 1;
    }
    char pattern[] = "/tmp/brix-physics-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        return 1;
    const std::string playerFolder = made;

    std::vector<Run> drawn;
    std::vector<Run> undrawn;
    std::vector<Run> scaled;
    std::vector<Run> peer;
    bool failed = false;
    for (int i = 0; i < runs && !failed; ++i)
    {
        drawn.push_back(brixRun(self, PHYSICS_CONTENT "/config.lua", playerFolder));
        peer.push_back(peerRun(playerFolder));
        undrawn.push_back(brixRun(self, PHYSICS_CONTENT "/config-undrawn.lua", playerFolder));
        scaled.push_back(brixRun(self, PHYSICS_CONTENT "/config-undrawn.lua", playerFolder, "SCALE=10"));
        failed = !drawn.back().ok || !peer.back().ok || !undrawn.back().ok || !scaled.back().ok;
    }
    std::system(("rm -rf " + quoted(playerFolder)).c_str());
    if (failed)
    {
        std::printf("physics: FAILED (see above)\n");
        return 1;
    }

    for (int i = 0; i < runs; ++i)
        std::printf("physics run %d: brix %.3f ms per step (main thread %.3f), undrawn %.3f; love %.3f\n", i + 1,
                    drawn[i].msPerStep, drawn[i].cpuMsPerStep, undrawn[i].msPerStep, peer[i].msPerStep);
    const double ours = median(drawn);
    const double theirs = median(peer);
    std::printf("physics: %d boxes, %d steps, each frame one step and every body drawn, 800 x 600, "
                "median of %d runs each (goal at most 0.8 times the peer's time)\n",
                drawn[0].bodies, drawn[0].steps, runs);
    std::printf("physics: brix %.3f ms per step drawn on the OpenGL 2.0 device (main thread busy %.3f ms), "
                "%.3f ms stepped but undrawn (busy %.3f ms); at the end %d awake, %d contacts\n",
                ours, median(drawn, &Run::cpuMsPerStep), median(undrawn), median(undrawn, &Run::cpuMsPerStep),
                drawn[0].awake, drawn[0].contacts);
    // The engine's contact tolerances are ten times the peer's: at ten times
    // the size the boxes have the peer's tolerances relative to their size.
    std::printf("physics: brix %.3f ms stepped but undrawn at ten times the size (busy %.3f ms); at the end %d "
                "awake, %d contacts\n",
                median(scaled), median(scaled, &Run::cpuMsPerStep), scaled[0].awake, scaled[0].contacts);
    std::printf("physics: love %.3f ms per step with its drawing, %d boxes, %d awake at the end\n", theirs,
                peer[0].bodies, peer[0].awake);
    std::printf("peer physics: brix %.3f ms, love %.3f ms, ratio %.3f\n", ours, theirs, ours / theirs);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // A child: the game on one configuration of the scene.
    if (argc == 3 && std::strcmp(argv[1], "--scene") == 0)
    {
        setenv("BRIX_MSGBOX", "ignore", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        char* arguments[] = {argv[0], argv[2], nullptr};
        return framework::runProgram(2, arguments,
                                     [](gr::Context* device, framework::OSInterface* os)
                                     { return new FixedStepGame(device, os); });
    }
    const char* runs = std::getenv("BENCH_RUNS");
    return compare(selfPath(argv[0]), runs && std::atoi(runs) > 0 ? std::atoi(runs) : DEFAULT_RUNS);
}
