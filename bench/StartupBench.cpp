// Start-up time of the game against the peer engine: from spawning the
// program to its first presented frame, marked by a line its script prints
// on the frame after the first present. Both run the smallest script that
// presents once, in the same session on the same display, alternately, 20
// times each; the medians and their ratio are printed.
#include "support/MinimalGame.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{

const int RUNS = 20;
const int KEPT_RUNS = 1;
const char* const MARKER = "first frame presented";

// love.run: one clear and present, then the marker; idles until ended.
const char* const PEER_MAIN = R"(
function love.run()
  local presented = false
  return function()
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return 0 end
    end
    if not presented then
      love.graphics.clear(0.2, 0.4, 0.6)
      love.graphics.present()
      presented = true
      print("first frame presented")
      io.stdout:flush()
    end
    love.timer.sleep(0.001)
  end
end
)";

const char* const PEER_CONF = R"(
function love.conf(t)
  t.window.title = "peer"
  t.window.width = 800
  t.window.height = 600
end
)";

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Milliseconds from the spawn to the marker on the program's output; -1 when
// it did not come within 30 s. The program is ended afterwards.
double timeToMarker(const std::vector<std::string>& command, const std::string& workFolder)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, workFolder.c_str());
    std::vector<std::string> arguments = command;
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    double elapsed = -1;
    std::string output;
    while (started)
    {
        pollfd fd{pipeFds[0], POLLIN, 0};
        if (poll(&fd, 1, 30000) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = read(pipeFds[0], buffer, sizeof(buffer));
        if (n <= 0)
            break;
        output.append(buffer, static_cast<size_t>(n));
        if (output.find(MARKER) != std::string::npos)
        {
            elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    close(pipeFds[0]);
    if (started)
    {
        kill(pid, SIGTERM);
        for (int i = 0; i < 300 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
            usleep(10000);
        if (kill(pid, 0) == 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    return elapsed;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool onPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    while (start <= folders.size())
    {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        if (access((folders.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    // --keep leaves the two content folders for a look at one start by hand.
    const bool keep = argc > 1 && std::string(argv[1]) == "--keep";
    if (!std::getenv("DISPLAY"))
    {
        std::fprintf(stderr, "bench_startup: no X display; run under xvfb-run\n");
        return 1;
    }
    if (!onPath("love"))
    {
        std::fprintf(stderr, "bench_startup: the peer (Debian's package love) is not installed\n");
        return 1;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("BRIX_MSGBOX", "ok", 0);

    char pattern[] = "/tmp/brix-startup-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        return 1;
    const std::string folder = made;
    const std::string game = folder + "/game";
    const std::string peer = folder + "/peer";
    // The marker comes from the second update, which follows the first present.
    test::writeMinimalGame(game, "name = \"brix\"\nwidth = 800\nheight = 600\n" + test::minimalGamePaths(),
                           test::minimalGameLogic("  updates = updates + 1\n"
                                                  "  if updates == 2 then _G.print(\"first frame presented\") end",
                                                  "updates = 0\n"));
    std::filesystem::create_directories(peer);
    writeFile(peer + "/main.lua", PEER_MAIN);
    writeFile(peer + "/conf.lua", PEER_CONF);

    std::vector<double> ours;
    std::vector<double> theirs;
    for (int run = 0; run < (keep ? KEPT_RUNS : RUNS); ++run)
    {
        const double a = timeToMarker({QUILLSTORM_EXECUTABLE, game}, folder);
        const double b = timeToMarker({"love", peer}, folder);
        if (a < 0 || b < 0)
        {
            std::fprintf(stderr, "bench_startup: run %d: no marker from %s\n", run + 1, a < 0 ? "brix" : "love");
            std::filesystem::remove_all(folder);
            return 1;
        }
        ours.push_back(a);
        theirs.push_back(b);
    }
    if (keep)
        std::printf("content kept in %s\n", folder.c_str());
    else
        std::filesystem::remove_all(folder);

    const double x = median(ours);
    const double y = median(theirs);
    std::printf("spawn to first presented frame, median of %d runs each\n", static_cast<int>(ours.size()));
    std::printf("peer startup: brix %.1f ms, love %.1f ms, ratio %.2f\n", x, y, x / y);
    return 0;
}
