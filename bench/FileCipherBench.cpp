// Decryption speed of the file cipher on a 1 MB buffer, the size of a large
// level or script file. Compare with the table-driven reference:
//   OPENSSL_ia32cap=~0x200000200000000 openssl speed -evp aes-256-cbc -decrypt
#include <benchmark/benchmark.h>

#include <util/FileCipher.h>

namespace
{

void decryptOneMegabyte(benchmark::State& state)
{
    lang::Array<char> key;
    for (int i = 0; i < 32; ++i)
        key.add(static_cast<char>(i * 29 + 7));
    lang::Array<char> plain;
    for (int i = 0; i < (1 << 20) - 1; ++i)
        plain.add(static_cast<char>(i * 131 + (i >> 9)));
    lang::Array<char> cipher;
    util::FileCipher enc;
    util::FileCipher::encrypt(cipher, enc, key, plain);

    lang::Array<char> out;
    for (auto _ : state)
    {
        util::FileCipher dec;
        const bool ok = util::FileCipher::decrypt(cipher, out, dec, key);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * cipher.size());
}

BENCHMARK(decryptOneMegabyte)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
