// The physics scene of the peer comparison: 990 boxes in a pyramid on a
// static ground, one step of 1/30 s (10 velocity and 10 position iterations)
// and a drawing of every body each frame, 600 frames, in an 800 x 600
// window. Ours is the game in bench/physics, staged by the build, run on the
// game's own entry (configuration, window, OpenGL 2.0 device, main loop) with
// the game's application; only the frame time handed to it is fixed to the
// step, so that each frame is one step whatever the frame took, as the peer's
// scene steps once a frame. Each run is a child process, ours and the
// peer's alternately on the same display, each pair in turn in the other
// order. The machine may be shared: other programs only ever add to a run's
// time, and by different amounts from run to run, so each side's best run is
// the nearest to its own time, and the ratio is taken between the bests
// (the medians are printed beside them).
//
// The engine's contact tolerances (slop, polygon skin, sleep tolerance) are
// ten times the peer's, so its boxes of 1 unit start inside each other and
// the pyramid falls apart: a different work than the peer's. At ten times
// the size the tolerances relative to the boxes are the peer's; that scene,
// drawn ten times smaller so that the boxes cover the same pixels, is the
// comparison ("peer physics"); the scene at 1 unit is shown beside it
// ("peer physics-1m"). The peer's scene is a copy in bench/love/physics that
// also tells its work. Both engines tell the touching contacts, the islands
// and the awake bodies at steps 60, 300 and 600, and write their last frame.
//
// Beside the peer, the limit: the engine's frame update undrawn (its fixed
// step, snapshots, interpolation and write-back to the scripts' tables, no
// clear, drawing or present) against the bare physics library stepping the
// same bodies (physics_box2d, bench/PhysicsBox2DLimit.cpp); both must end in
// the same state bit for bit. The same pair runs once more under callgrind,
// whose instruction counts do not depend on the machine's load.
#include "PhysicsCounts.h"
#include "QuillstormVanta.h"
#include "api/GameLua.h"
#include "physics/PhysicsScene.h"

#include <framework/win32/runProgram.h>
#include <gr/Context.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

const int DEFAULT_RUNS = 5;
// The undrawn pair takes a few seconds a run against the drawn runs' many:
// it runs this many times as often, so that its bests come as near to the
// machine's quiet times as the drawn runs' do.
const int LIMIT_RUNS_PER_RUN = 3;
// Each child's limit, far above a normal run's few seconds.
const char* const CHILD_TIMEOUT = "300";
// Under callgrind a run takes some fifty times as long.
const char* const COUNTED_CHILD_TIMEOUT = "1800";
const char* const PEER_SCENE = BRIX_SOURCE_DIR "/bench/love/physics";
// The scene's size at which the engine's tolerances relative to the boxes
// are the peer's.
const char* const FAIR_SCALE = "10";

// The main thread's processor time so far, in milliseconds.
double threadMillis()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

double millisSince(std::chrono::steady_clock::time_point start)
{
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

// The game with the frame time fixed to one physics step. Times the frames
// from the start of the first to the end of the one in which the scene asks
// to quit, less the counting of bench/PhysicsCounts.h after the counted
// frames, and then prints them with the main thread's share, the first
// frame alone (it makes the device's programs), the counts and the bodies
// still awake. With STEP_ONLY set it runs only the host's frame update, not
// the application's (no clear, drawing, capture or present), and takes that
// alone in processor time (on a loaded machine the wall clock there mostly
// measures the other programs); it prints then also the last state's digest.
class FixedStepGame : public QuillstormVanta
{
public:
    FixedStepGame(gr::Context* context, framework::OSInterface* os) : QuillstormVanta(context, os) {}

    void update(float, gr::Context* context, int mode) override
    {
        if (m_reported)
            return;
        if (m_frames == 0)
        {
            m_start = std::chrono::steady_clock::now();
            m_startCpu = threadMillis();
        }
        if (m_stepOnly)
        {
            const double began = threadMillis();
            getGameLua()->update(GameLua::STEP);
            if (getGameLua()->takeRequests().quit)
                requestQuit();
            m_stepping += threadMillis() - began;
        }
        else
        {
            QuillstormVanta::update(GameLua::STEP, context, mode);
        }
        ++m_frames;
        if (m_frames == 1)
            m_firstFrame = millisSince(m_start);
        b2World& world = *getGameLua()->getScene().getWorld();
        const bool done = isQuitRequested();
        if (bench::isCountedStep(m_frames, done ? m_frames : -1))
        {
            const auto began = std::chrono::steady_clock::now();
            m_counts.push_back(bench::countsOf(world, m_frames));
            m_counting += millisSince(began);
        }
        if (!done)
            return;
        m_reported = true;
        const double elapsed = millisSince(m_start) - m_counting;
        const double cpu = threadMillis() - m_startCpu;
        int awake = 0;
        for (b2Body* body = world.GetBodyList(); body; body = body->GetNext())
            awake += body->GetType() == b2_dynamicBody && body->IsAwake() ? 1 : 0;
        for (const std::string& line : m_counts)
            std::printf("brix physics counts %s\n", line.c_str());
        std::printf("brix physics frames=%d ms_per_frame=%.3f main_thread_cpu_ms_per_frame=%.3f first_frame_ms=%.1f "
                    "awake=%d contacts=%d step_ms=%.4f state=%016" PRIx64 "\n",
                    m_frames, elapsed / m_frames, cpu / m_frames, m_firstFrame, awake, world.GetContactCount(),
                    m_stepping / m_frames, bench::stateDigest(world));
    }

private:
    const bool m_stepOnly = std::getenv("STEP_ONLY") != nullptr;
    std::chrono::steady_clock::time_point m_start;
    double m_startCpu = 0;
    double m_firstFrame = 0;
    double m_counting = 0;
    double m_stepping = 0;
    int m_frames = 0;
    bool m_reported = false;
    std::vector<std::string> m_counts;
};

struct Run
{
    bool ok = false;
    double msPerStep = 0;
    // Ours only: the main thread's processor time per step.
    double cpuMsPerStep = 0;
    int bodies = 0;
    int steps = 0;
    int awake = 0;
    // "contacts/islands/awake" at each counted step, and the last state's
    // digest (not from the peer).
    std::string counts;
    std::string state;
};

double numberAfter(const std::string& line, const char* key)
{
    const size_t at = line.find(key);
    return at == std::string::npos ? -1 : std::atof(line.c_str() + at + std::strlen(key));
}

std::string wordAfter(const std::string& text, const char* key, size_t from = 0)
{
    const size_t at = text.find(key, from);
    if (at == std::string::npos)
        return std::string();
    const size_t begin = at + std::strlen(key);
    return text.substr(begin, text.find_first_of(" \n", begin) - begin);
}

// The counts lines of an engine ("<engine> physics counts step=...") as
// "c/i/a c/i/a ...".
std::string countsOf(const std::string& output, const std::string& engine)
{
    const std::string marker = engine + " physics counts ";
    std::string counts;
    for (size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1))
    {
        if (!counts.empty())
            counts += "  ";
        counts += wordAfter(output, "contacts=", at) + "/" + wordAfter(output, "islands=", at) + "/" +
                  wordAfter(output, "awake=", at);
    }
    return counts;
}

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// The child's standard output, or an empty text when it failed (its exit
// status is not 0, or it ran past the limit); then its error output, kept
// in a file meanwhile, is shown.
std::string outputOf(const std::string& command, const std::string& errorFile, const char* limit = CHILD_TIMEOUT)
{
    FILE* pipe = popen(("timeout " + std::string(limit) + " " + command + " 2>" + quoted(errorFile)).c_str(), "r");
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
// its frames, time, counts and awake bodies. Each frame must have been one
// step. environment holds more NAME=value words for the child.
Run brixRun(const std::string& self, const std::string& config, const std::string& folder,
            const std::string& environment)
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
    run.msPerStep = environment.find("STEP_ONLY") != std::string::npos ? numberAfter(output, " step_ms=") : time;
    run.awake = static_cast<int>(numberAfter(output, " awake="));
    run.cpuMsPerStep = numberAfter(output, " main_thread_cpu_ms_per_frame=");
    run.counts = countsOf(output, "brix");
    run.state = wordAfter(output, " state=");
    return run;
}

Run peerRun(const std::string& folder, const std::string& shot)
{
    Run run;
    const std::string output =
        outputOf("env SHOT=" + quoted(shot) + " love " + quoted(PEER_SCENE), folder + "/errors.txt");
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
    run.counts = countsOf(output, "love");
    return run;
}

// The engine's scene on the bare physics library, undrawn.
Run bareRun(const std::string& folder)
{
    Run run;
    const std::string output =
        outputOf(std::string("env SCALE=") + FAIR_SCALE + " " + quoted(PHYSICS_BOX2D), folder + "/errors.txt");
    const double bodies = numberAfter(output, "box2d physics bodies=");
    const double time = numberAfter(output, " ms_per_step=");
    if (bodies <= 0 || time <= 0)
    {
        if (!output.empty())
            std::fprintf(stderr, "physics: the bare library's run gave no result:\n%s\n", output.c_str());
        return run;
    }
    run.ok = true;
    run.bodies = static_cast<int>(bodies);
    run.steps = static_cast<int>(numberAfter(output, " steps="));
    run.msPerStep = time;
    run.counts = countsOf(output, "box2d");
    run.state = wordAfter(output, " state=");
    return run;
}

// The instructions a child ran inside the function named by toggle (its
// whole body, callees included), counted by callgrind; 0 when it failed.
// Instructions do not depend on what else the machine does, so this
// comparison holds on a loaded machine where the times above do not.
// environment holds NAME=value words for the program, which is counted
// itself (not a launcher before it).
double instructionsOf(const std::string& environment, const std::string& program, const std::string& toggle,
                      const std::string& folder)
{
    const std::string profile = folder + "/callgrind.out";
    const std::string output =
        outputOf("env " + environment + " valgrind --tool=callgrind --callgrind-out-file=" + quoted(profile) +
                     " --collect-atstart=no " + quoted("--toggle-collect=" + toggle) + " " + program,
                 folder + "/errors.txt", COUNTED_CHILD_TIMEOUT);
    double total = 0;
    if (!output.empty())
    {
        FILE* file = std::fopen(profile.c_str(), "r");
        char line[256];
        while (file && std::fgets(line, sizeof(line), file))
        {
            if (std::strncmp(line, "totals: ", 8) == 0)
                total = std::atof(line + 8);
        }
        if (file)
            std::fclose(file);
    }
    std::remove(profile.c_str());
    return total;
}

// The times per step of the runs, fastest first.
std::vector<double> sortedTimes(const std::vector<Run>& runs)
{
    std::vector<double> values;
    for (const Run& run : runs)
        values.push_back(run.msPerStep);
    std::sort(values.begin(), values.end());
    return values;
}

double best(const std::vector<Run>& runs)
{
    return sortedTimes(runs).front();
}

double median(const std::vector<Run>& runs)
{
    const std::vector<double> values = sortedTimes(runs);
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
    const std::string frames = PHYSICS_FRAMES;
    std::system(("mkdir -p " + quoted(frames)).c_str());
    const std::string brixShot = frames + "/brix-physics.png";
    const std::string peerShot = frames + "/love-physics.png";
    const std::string unitShot = frames + "/brix-physics-1m.png";
    const std::string fair = std::string("SCALE=") + FAIR_SCALE;

    std::vector<Run> drawn, peer, unit, stepOnly, bare;
    // The undrawn pair, in the order given.
    auto limitPair = [&](bool oursFirst)
    {
        if (!oursFirst)
            bare.push_back(bareRun(playerFolder));
        stepOnly.push_back(brixRun(self, PHYSICS_CONTENT "/config-undrawn.lua", playerFolder, fair + " STEP_ONLY=1"));
        if (oursFirst)
            bare.push_back(bareRun(playerFolder));
        return stepOnly.back().ok && bare.back().ok;
    };
    bool failed = false;
    for (int i = 0; i < runs && !failed; ++i)
    {
        // Every other round the other side of each pair goes first, so that
        // neither always follows the same neighbour.
        const bool oursFirst = i % 2 == 0;
        if (!oursFirst)
            peer.push_back(peerRun(playerFolder, peerShot));
        drawn.push_back(brixRun(self, PHYSICS_CONTENT "/config.lua", playerFolder, fair + " SHOT=" + quoted(brixShot)));
        if (oursFirst)
            peer.push_back(peerRun(playerFolder, peerShot));
        unit.push_back(brixRun(self, PHYSICS_CONTENT "/config.lua", playerFolder, "SHOT=" + quoted(unitShot)));
        const bool pairDone = limitPair(oursFirst);
        failed = !drawn.back().ok || !peer.back().ok || !unit.back().ok || !pairDone;
    }
    for (int i = runs; i < runs * LIMIT_RUNS_PER_RUN && !failed; ++i)
        failed = !limitPair(i % 2 == 0);
    // One run of each under callgrind: the engine's frame update against the
    // bare library's step.
    double brixInstructions = 0, bareInstructions = 0;
    const bool counting = !failed && std::system("command -v valgrind >/dev/null 2>&1") == 0;
    if (counting)
    {
        brixInstructions = instructionsOf("XDG_DATA_HOME=" + quoted(playerFolder) + " " + fair + " STEP_ONLY=1",
                                          quoted(self) + " --scene " + quoted(PHYSICS_CONTENT "/config-undrawn.lua"),
                                          "GameLua::update(float)", playerFolder);
        bareInstructions = instructionsOf(fair, quoted(PHYSICS_BOX2D), "b2World::Step(float, int, int)", playerFolder);
    }
    std::system(("rm -rf " + quoted(playerFolder)).c_str());
    if (failed)
    {
        std::printf("physics: FAILED (see above)\n");
        return 1;
    }

    std::printf("physics: %d boxes, %d steps, each frame one step and every body drawn, 800 x 600, best of %d "
                "runs each (the undrawn step %zu); the boxes 10 units wide on a pitch of 10.5 (ours) and 1 on 1.05 "
                "(love), 10 pixels on screen\n",
                drawn[0].bodies, drawn[0].steps, runs, stepOnly.size());
    std::printf("physics: per run, touching contacts/islands/awake bodies at steps 60, 300 and %d\n", drawn[0].steps);
    for (int i = 0; i < runs; ++i)
    {
        std::printf("physics run %d: brix %.3f ms per step (main thread %.3f), love %.3f; at 1 unit brix %.3f; "
                    "step brix %.3f, box2d %.3f\n",
                    i + 1, drawn[i].msPerStep, drawn[i].cpuMsPerStep, peer[i].msPerStep, unit[i].msPerStep,
                    stepOnly[i].msPerStep, bare[i].msPerStep);
        std::printf("physics run %d counts: brix %s | love %s | brix at 1 unit %s | step brix %s | box2d %s\n", i + 1,
                    drawn[i].counts.c_str(), peer[i].counts.c_str(), unit[i].counts.c_str(), stepOnly[i].counts.c_str(),
                    bare[i].counts.c_str());
    }
    for (size_t i = runs; i < stepOnly.size(); ++i)
        std::printf("physics step run %zu: brix %.3f ms per step, box2d %.3f\n", i + 1, stepOnly[i].msPerStep,
                    bare[i].msPerStep);
    std::printf("physics: last frames in %s, %s and %s\n", brixShot.c_str(), peerShot.c_str(), unitShot.c_str());
    // The limit compares the same work only when the trajectories agree.
    bool sameState = true;
    for (size_t i = 0; i < stepOnly.size(); ++i)
        sameState = sameState && !stepOnly[i].state.empty() && stepOnly[i].state == bare[i].state;
    std::printf("physics: the engine's step and the bare library's end in %s (digest %s, box2d %s)\n",
                sameState ? "the same state bit for bit" : "DIFFERENT states", stepOnly[0].state.c_str(),
                bare[0].state.c_str());
    std::printf("physics: medians: brix %.3f ms, love %.3f ms, ratio %.3f; at 1 unit brix %.3f ms, ratio %.3f; step "
                "brix %.3f ms, box2d %.3f ms, ratio %.3f\n",
                median(drawn), median(peer), median(drawn) / median(peer), median(unit), median(unit) / median(peer),
                median(stepOnly), median(bare), median(stepOnly) / median(bare));
    const double theirs = best(peer);
    std::printf("peer physics: brix %.3f ms, love %.3f ms, ratio %.3f\n", best(drawn), theirs, best(drawn) / theirs);
    std::printf("peer physics-1m: brix %.3f ms, love %.3f ms, ratio %.3f\n", best(unit), theirs, best(unit) / theirs);
    if (!sameState)
    {
        std::printf("limit physics-step: FAILED (the two did not do the same work)\n");
        return 1;
    }
    std::printf("limit physics-step: brix %.3f ms, box2d %.3f ms, ratio %.3f\n", best(stepOnly), best(bare),
                best(stepOnly) / best(bare));
    if (!counting)
    {
        std::printf("instructions physics-step: FAILED (valgrind is not installed)\n");
        return 1;
    }
    if (brixInstructions <= 0 || bareInstructions <= 0)
    {
        std::printf("instructions physics-step: FAILED (a run under callgrind gave no count)\n");
        return 1;
    }
    std::printf("instructions physics-step: brix %.1f M, box2d %.1f M, ratio %.3f\n", brixInstructions / 1e6,
                bareInstructions / 1e6, brixInstructions / bareInstructions);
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
