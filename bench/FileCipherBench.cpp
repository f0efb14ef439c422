// Decryption speed of the file cipher on a 1 MB buffer, the size of a large
// level or script file, printed beside openssl's table-driven (no AES-NI) speed:
//   OPENSSL_ia32cap=~0x200000200000000 openssl speed -evp aes-256-cbc -decrypt
#include <benchmark/benchmark.h>

#include <util/FileCipher.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The process environment, copied by measureOpenssl so the child gets all of it but one variable.
extern char** environ;

namespace
{

// Bytes per second of openssl's AES-256-CBC decryption without AES-NI, 0 when
// openssl cannot be run.
double opensslBytesPerSecond = 0;

double measureOpenssl()
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "OPENSSL_ia32cap=", 16) != 0)
            env.push_back(*e);
    // Any inherited OPENSSL_ia32cap is dropped above and replaced by the mask from the command in
    // the header.
    env.push_back("OPENSSL_ia32cap=~0x200000200000000");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);
    // Machine-readable output, decryption of 16,384-byte blocks for 2 seconds.
    const char* argv[] = {"openssl",  "speed", "-mr",    "-evp",  "aes-256-cbc", "-decrypt",
                          "-seconds", "2",     "-bytes", "16384", nullptr};

    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout goes into the pipe, its stderr to /dev/null, and it closes the read end
    // it does not use.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid;
    const int spawned = posix_spawnp(&pid, "openssl", &actions, nullptr, const_cast<char* const*>(argv), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so read returns 0 once the child exits instead of blocking.
    close(fds[1]);
    std::string output;
    if (spawned == 0)
    {
        char buffer[512];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof(buffer))) > 0)
            output.append(buffer, static_cast<size_t>(n));
        int status;
        // Reaps the child after its output ends.
        waitpid(pid, &status, 0);
    }
    close(fds[0]);

    // Machine-readable result line: "+F:<n>:AES-256-CBC:<bytes per second>".
    const size_t line = output.find("+F:");
    // No result line, because openssl failed or is not installed, gives 0, which skips the
    // comparison counter.
    if (line == std::string::npos)
        return 0;
    const size_t end = output.find('\n', line);
    const std::string record = output.substr(line, end == std::string::npos ? std::string::npos : end - line);
    // The figure after the last colon is the bytes per second.
    return std::atof(record.c_str() + record.rfind(':') + 1);
}

void decryptOneMegabyte(benchmark::State& state)
{
    lang::Array<char> key;
    for (int i = 0; i < 32; ++i)
        key.add(static_cast<char>(i * 29 + 7));
    lang::Array<char> plain;
    // 1,048,575 bytes, one less than 1 MB.
    for (int i = 0; i < (1 << 20) - 1; ++i)
        plain.add(static_cast<char>(i * 131 + (i >> 9)));
    lang::Array<char> cipher;
    util::FileCipher enc;
    // Encrypted once outside the loop, so only decryption is timed.
    util::FileCipher::encrypt(cipher, enc, key, plain);

    lang::Array<char> out;
    for (auto _ : state)
    {
        // A fresh cipher object each pass, so no state carries over between decryptions.
        util::FileCipher dec;
        const bool ok = util::FileCipher::decrypt(cipher, out, dec, key);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * cipher.size());
    // Seconds openssl would take for this buffer, turned into a rate over our time, gives the
    // fraction: 100 MB/s for openssl and 50 MB/s for us prints 0.5.
    if (opensslBytesPerSecond > 0)
    {
        // Our speed as a fraction of openssl's (printed as a rate, "/s"); at least
        // a third is expected.
        state.counters["of_openssl"] = benchmark::Counter(static_cast<double>(cipher.size()) / opensslBytesPerSecond,
                                                          benchmark::Counter::kIsIterationInvariantRate);
    }
}

BENCHMARK(decryptOneMegabyte)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Measured before the benchmarks run, taking about 2 seconds, so the counter above can use it.
    opensslBytesPerSecond = measureOpenssl();
    char reference[64];
    if (opensslBytesPerSecond > 0)
        std::snprintf(reference, sizeof(reference), "%.1f MB/s", opensslBytesPerSecond / 1e6);
    else
        std::snprintf(reference, sizeof(reference), "openssl not available");
    // Printed in the context header of the run, before the results.
    benchmark::AddCustomContext("openssl aes-256-cbc decrypt, no AES-NI", reference);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
