// Export and import of a generated 20 MB language file (10 languages, 50,000
// ids), beside a plain copy of the same file for scale.
#include <langconv/FileBytes.h>
#include <langconv/LanguageDat.h>
#include <langconv/Languages.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

using namespace langconv;
namespace fs = std::filesystem;

namespace
{

constexpr int Languages = 10;
constexpr int Ids = 50000;

// Pairs the text with its byte count as a 16-bit length; every text built here stays far below
// 65,536 bytes.
Quillstorm_RWStringType stored(const std::string& text)
{
    return {static_cast<std::uint16_t>(text.size()), text};
}

// The scratch folder with the language file and an exported text file, made
// once for all benchmarks.
struct Workspace
{
    fs::path folder;
    std::string datFile, textFile, copyFile;
    std::size_t datBytes = 0;

    // Builds the language data in memory, writes it, then exports language l5_XX so that
    // BM_ImportLanguage has a text file to read back; any failure aborts, since no benchmark can
    // run without both files.
    Workspace()
    {
        folder = fs::temp_directory_path() / "langconv-bench";
        fs::create_directories(folder);
        datFile = (folder / "TEXTS_BASIC.dat").string();
        textFile = (folder / "language.txt").string();
        copyFile = (folder / "copy.dat").string();

        Quillstorm_DAT_Type dat;
        dat.languageCount = Languages;
        dat.idCount = Ids;
        for (int i = 0; i < Ids; ++i)
            dat.ids.push_back(stored("TEXT_ID_" + std::to_string(i)));
        for (int l = 0; l < Languages; ++l)
        {
            dat.languages.push_back(stored("l" + std::to_string(l) + "_XX"));
            Quillstorm_TXGP_blockType block;
            for (int i = 0; i < Ids; ++i)
            {
                // About 20 MB in all: mostly plain text, a line feed, a
                // backslash and multi-byte characters now and then.
                std::string text =
                    "Text " + std::to_string(i) + " of language " + std::to_string(l) + " \xC3\xA9t\xC3\xA9 - menu";
                // Every seventh id gets a line feed and every eleventh a backslash, so id 0 gets
                // both, id 7 only the line feed and id 11 only the backslash.
                if (i % 7 == 0)
                    text += "\nsecond line";
                if (i % 11 == 0)
                    text += " C:\\path";
                block.texts.push_back(stored(text));
            }
            dat.blocks.push_back(std::move(block));
        }
        // The built file's size is kept as the byte count every benchmark reports throughput
        // against.
        const TArrayOfByte bytes = BuildLanguageDat(dat);
        datBytes = bytes.size();
        if (!WriteBytesToFile(datFile, bytes) || !ExportLanguage(datFile, textFile, "l5_XX"))
            std::abort();
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~Workspace()
    {
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

// The workspace is built on the first call, before that benchmark's timed loop, and removed at
// program exit.
Workspace& workspace()
{
    static Workspace instance;
    return instance;
}

void plainCopy(const std::string& from, const std::string& to)
{
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (!in || !out)
        std::abort();
    // The file is copied in 64 KiB chunks.
    static char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        std::fwrite(buffer, 1, got, out);
    std::fclose(in);
    std::fclose(out);
}

void BM_PlainCopy(benchmark::State& state)
{
    Workspace& w = workspace();
    for (auto _ : state)
        plainCopy(w.datFile, w.copyFile);
    // Throughput is iterations times the language file's size, e.g. 10 iterations of a 20 MB file
    // count as 200 MB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.datBytes));
    state.counters["file_MB"] = static_cast<double>(w.datBytes) / 1e6;
}

void BM_ExportLanguage(benchmark::State& state)
{
    Workspace& w = workspace();
    // Each iteration rewrites the same text file that the import benchmark later reads.
    for (auto _ : state)
        if (!ExportLanguage(w.datFile, w.textFile, "l5_XX"))
            state.SkipWithError("export failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.datBytes));
}

void BM_ImportLanguage(benchmark::State& state)
{
    Workspace& w = workspace();
    // Collects the import's console output instead of printing it.
    std::ostringstream console;
    for (auto _ : state)
        if (!ImportLanguage(w.datFile, w.textFile, "l5_XX", console))
            state.SkipWithError("import failed");
    // Measured against the language file's size rather than the text file's, so the figure
    // compares directly with BM_PlainCopy.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.datBytes));
}

} // namespace

// Wall-clock time is used because the work is mostly file input and output.
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportLanguage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportLanguage)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
