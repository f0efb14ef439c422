// The output through a real sound server, as on a desktop: a private
// PulseAudio daemon of the test's own with a null sink, whose monitor is
// recorded while the engine plays a steady tone for twenty seconds. The
// recording must hold the tone without a gap: a server queue the size of one
// device block runs dry whenever the device thread is a few ms late.
#include "SoundEnvironment.h"
#include "support/TempDir.h"

#include <audio/common/AudioClip.h>
#include <audio/common/AudioOutput.h>
#include <audio/win32/AudioOutputImpl.h>
#include <platform/SoundBuffer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

const audio::AudioFormat STEREO16 = {2, 16, 44100};
const double PI = 3.14159265358979323846;
// 441 Hz: exactly 100 frames a period, so every frame of an unbroken tone
// equals the one 100 frames before it, also across the clip's loop point.
const int PERIOD = 100;
const int AMPLITUDE = 12000;
const int SECONDS_CHECKED = 20;
// The stream's start (the server's prebuffering, the first ring) is left out.
const int START_UP_FRAMES = 44100 / 4;

std::vector<unsigned char> steadyTone()
{
    std::vector<unsigned char> bytes;
    for (int i = 0; i < 44100; ++i)
    {
        const int16_t v = static_cast<int16_t>(std::lround(AMPLITUDE * std::sin(2 * PI * (i % PERIOD) / PERIOD)));
        for (int channel = 0; channel < 2; ++channel)
        {
            bytes.push_back(static_cast<unsigned char>(v & 0xFF));
            bytes.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
        }
    }
    return bytes;
}

// One child process with its standard output and error in files, ended
// (and reaped) by the destructor on every path.
class Child
{
public:
    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
          const std::string& output, const std::string& errors)
    {
        std::vector<char*> argv;
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() { end(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return m_pid > 0; }

    bool running()
    {
        if (m_pid <= 0)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == 0)
            return true;
        m_pid = -1;
        return false;
    }

    // Asks politely, then insists after two seconds.
    void end()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        for (int i = 0; i < 200 && running(); ++i)
            usleep(10000);
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
};

long long fileSize(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<long long>(size);
}

bool waitUntil(const std::function<bool()>& done, int seconds)
{
    for (int i = 0; i < seconds * 100; ++i)
    {
        if (done())
            return true;
        usleep(10000);
    }
    return done();
}

// Sets (or removes) one variable of this process and restores it.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// A daemon of the test's own: no configuration of the machine, one null
// sink, its socket and files in the folder, never ending on idle. It runs as
// any user, root included (a user daemon only warns there).
class PrivateSoundServer
{
public:
    explicit PrivateSoundServer(const TempDir& folder) :
        m_socket(folder.file("native")), m_log(folder.file("server.log")),
        m_environment({"PATH=" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"),
                       "HOME=" + folder.path(), "XDG_RUNTIME_DIR=" + folder.path(),
                       "PULSE_RUNTIME_PATH=" + folder.file("runtime"), "PULSE_STATE_PATH=" + folder.file("state"),
                       "PULSE_CLIENTCONFIG=" + folder.file("client.conf"), "PULSE_COOKIE=" + folder.file("cookie"),
                       "PULSE_SERVER=unix:" + folder.file("native"),
                       // No session bus: the daemon would start one of its own.
                       "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"}),
        m_daemon({"pulseaudio", "-n", "--daemonize=no", "--system=no", "--exit-idle-time=-1", "--realtime=no",
                  "--high-priority=no", "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr", "-F",
                  "/dev/null", "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + m_socket, "-L",
                  "module-null-sink sink_name=brix_test rate=44100 channels=2"},
                 m_environment, "/dev/null", m_log)
    {
        folder.write("client.conf", "autospawn = no\n");
    }

    // True once the socket is there; false when the daemon ended first.
    bool ready()
    {
        return m_daemon.started() &&
               waitUntil([&] { return !m_daemon.running() || std::filesystem::exists(m_socket); }, 20) &&
               m_daemon.running();
    }

    const std::vector<std::string>& environment() const { return m_environment; }
    std::string socket() const { return m_socket; }
    std::string log(const TempDir& folder) const { return folder.readBack("server.log"); }

private:
    std::string m_socket;
    std::string m_log;
    std::vector<std::string> m_environment;
    Child m_daemon;
};

struct Recording
{
    // Left channel of the monitor, from the first frame of the tone.
    std::vector<int> tone;
    unsigned ringUnderruns;
};

// Plays the tone through the server for the checked time plus its start-up
// and returns what the sink's monitor heard.
Recording playThroughServer(const TempDir& folder, PrivateSoundServer& server)
{
    Recording recording{{}, 0};
    const std::string recorded = folder.file("monitor.raw");
    // Delivered in small pieces: by default the recorder gets its data in
    // pieces of seconds, and ending it would lose the last of them.
    Child recorder({"parec", "--raw", "--format=s16le", "--rate=44100", "--channels=2", "--latency-msec=20",
                    "--device=brix_test.monitor"},
                   server.environment(), recorded, folder.file("recorder.log"));
    // An idle null sink plays silence, so the file grows once recording runs.
    EXPECT_TRUE(waitUntil([&] { return fileSize(recorded) > 0 || !recorder.running(); }, 20) && recorder.running())
        << folder.readBack("recorder.log");
    {
        SoundEnvironment driver("pulseaudio", "", "");
        ScopedVariable serverName("PULSE_SERVER", ("unix:" + server.socket()).c_str());
        ScopedVariable clientConfig("PULSE_CLIENTCONFIG", folder.file("client.conf").c_str());
        ScopedVariable cookie("PULSE_COOKIE", folder.file("cookie").c_str());
        // The output's own choice of latency is what is tested.
        ScopedVariable latency("PULSE_LATENCY_MSEC", nullptr);
        const std::vector<unsigned char> tone = steadyTone();
        lang::Ptr<audio::AudioOutput> output = new audio::AudioOutput(STEREO16);
        lang::Ptr<audio::AudioClip> clip = new audio::AudioClip(tone.data(), static_cast<int>(tone.size()), STEREO16);
        EXPECT_TRUE(output->start());
        EXPECT_GE(output->play(clip.get(), 1.0f, true, 0), 0);
        // The server takes its whole queue at once when the stream starts,
        // more than the ring holds: the ring's start-up emptying is before
        // the checked time, whose gaps the recording shows anyway.
        sleep(1);
        const unsigned atStart = output->getImpl()->getBuffer().underruns();
        sleep(SECONDS_CHECKED + 1);
        output->stop();
        recording.ringUnderruns = output->getImpl()->getBuffer().underruns() - atStart;
    }
    usleep(500000);
    recorder.end();
    const std::string bytes = folder.readBack("monitor.raw");
    bool heard = false;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
    {
        const int16_t left = static_cast<int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  (static_cast<unsigned char>(bytes[i + 1]) << 8));
        heard = heard || std::abs(left) > AMPLITUDE / 2;
        if (heard)
            recording.tone.push_back(left);
    }
    return recording;
}

struct Gaps
{
    int count;
    int brokenFrames;
    int firstAt;
};

// Every stretch where the tone is not what it was a period earlier: silence
// where the server ran dry, and the jump where the tone goes on after it.
Gaps findGaps(const std::vector<int>& tone, size_t from, size_t to)
{
    Gaps gaps{0, 0, -1};
    int run = 0;
    for (size_t i = from; i < to; ++i)
    {
        if (std::abs(tone[i] - tone[i - PERIOD]) > 64)
        {
            if (run == 0 && gaps.firstAt < 0)
                gaps.firstAt = static_cast<int>(i);
            gaps.count += run == 0 ? 1 : 0;
            // One gap ends a period after its last broken frame.
            run = PERIOD + 1;
            ++gaps.brokenFrames;
        }
        if (run > 0)
            --run;
    }
    return gaps;
}

TEST(AudioServer, ASteadyToneReachesTheServerWithoutGaps)
{
    TempDir folder;
    ASSERT_FALSE(folder.path().empty());
    PrivateSoundServer server(folder);
    ASSERT_TRUE(server.ready()) << "the private sound server did not start (tools/install-deps.sh installs "
                                   "pulseaudio and pulseaudio-utils):\n"
                                << server.log(folder);
    // A machine so loaded that the mixing thread misses the ring's 50 ms,
    // or that the device thread is late by more than the server's queue,
    // can make a gap now and then: up to three runs for one without any. A
    // queue of one block has gaps every second and fails all three.
    const size_t end = START_UP_FRAMES + static_cast<size_t>(SECONDS_CHECKED) * 44100;
    std::string runs;
    for (int attempt = 1; attempt <= 3; ++attempt)
    {
        const Recording recording = playThroughServer(folder, server);
        ASSERT_FALSE(::testing::Test::HasFailure());
        ASSERT_GE(recording.tone.size(), end) << "the server heard less than the tone played";
        const Gaps gaps = findGaps(recording.tone, START_UP_FRAMES, end);
        if (gaps.count == 0 && recording.ringUnderruns == 0)
            return;
        runs += "run " + std::to_string(attempt) + ": " + std::to_string(gaps.count) + " gaps, " +
                std::to_string(gaps.brokenFrames) + " frames broken, the first after " +
                std::to_string(static_cast<int>(gaps.firstAt / 44.1)) + " ms; the ring ran dry " +
                std::to_string(recording.ringUnderruns) + " times\n";
    }
    ADD_FAILURE() << runs;
}

} // namespace
