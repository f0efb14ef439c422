// Two asset costs beside their anchors, from the same run:
// - 10,000 glyphs of a bitmap font laid out and drawn per frame on the
//   recording device (quads written to a buffer, as a batch would), beside a
//   plain loop writing the same quads from an array of glyph quads;
// - loading a 2048 x 2048 sprite sheet of 1,000 sprites, beside reading the
//   sheet file's bytes and decoding its picture with img::ImageReader alone.
// Prints our time, the anchor's and the ratio for each; and the time to load
// a composite sprite set of one composite with the most parts its file can
// hold (32,767), against its limit of 100 ms.
#include "support/RecordingContext.h"

#include <game/Anchor.h>
#include <game/BitmapFont.h>
#include <game/CompoSpriteSet.h>
#include <game/SpriteProvider.h>
#include <game/SpriteSheet.h>
#include <gr/SurfaceFormat.h>
#include <img/ImageReader.h>
#include <io/FileInputStream.h>
#include <lang/Ptr.h>
#include <lang/debugPrint.h>

#include <benchmark/benchmark.h>

#include "BestTimeReporter.h"
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

const int GLYPHS_PER_FRAME = 10000;
const int SHEET_SIDE = 2048;
const int SHEET_SPRITES = 1000;
const int COMPOSITE_PARTS = 32767;
const double COMPOSITE_LIMIT_MS = 100;

// ---------------------------------------------------------------- files (set-up only)

void put16(std::string& out, int v)
{
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
}

void put32(std::string& out, uint32_t v)
{
    put16(out, static_cast<int>(v >> 16));
    put16(out, static_cast<int>(v & 0xFFFF));
}

void putText(std::string& out, const std::string& text)
{
    put16(out, static_cast<int>(text.size()));
    out += text;
}

std::string pngChunk(const char* kind, const std::string& body)
{
    std::string out;
    put32(out, static_cast<uint32_t>(body.size()));
    std::string tagged = std::string(kind, 4) + body;
    out += tagged;
    put32(out, static_cast<uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(tagged.data()), static_cast<uInt>(tagged.size()))));
    return out;
}

// An RGBA picture of coloured tiles with some grain, compressed as a game's
// sheet would be.
std::string sheetPicture(int side)
{
    std::string raw;
    raw.reserve(static_cast<size_t>(side) * (side * 4 + 1));
    uint32_t state = 1;
    for (int y = 0; y < side; ++y)
    {
        raw += '\0';
        for (int x = 0; x < side; ++x)
        {
            state = state * 214013u + 2531011u;
            const int grain = static_cast<int>((state >> 16) & 7);
            raw += static_cast<char>(((x / 64) * 40 + grain) & 0xFF);
            raw += static_cast<char>(((y / 64) * 40 + grain) & 0xFF);
            raw += static_cast<char>(((x ^ y) / 32 + grain) & 0xFF);
            raw += static_cast<char>(255);
        }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 6);
    packed.resize(size);
    std::string header;
    put32(header, static_cast<uint32_t>(side));
    put32(header, static_cast<uint32_t>(side));
    header += std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", packed) +
           pngChunk("IEND", "");
}

// A folder of its own for the files of the run, removed at exit.
struct BenchFolder
{
    std::string path;

    BenchFolder()
    {
        path = (std::filesystem::temp_directory_path() / ("brix-asset-bench-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(path);
    }

    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    // Writes a "BRIX" file of one chunk and returns its path.
    std::string writeChunkFile(const std::string& name, const char* tag, const std::string& payload) const
    {
        std::string chunk(tag, 4);
        put32(chunk, static_cast<uint32_t>(payload.size()));
        chunk += payload;
        std::string file = "BRIX";
        put32(file, static_cast<uint32_t>(chunk.size()));
        std::ofstream(path + "/" + name, std::ios::binary) << file << chunk;
        return path + "/" + name;
    }
};

const BenchFolder& benchFolder()
{
    static const BenchFolder folder;
    return folder;
}

// sheet.spr with 1,000 sprites of 60 x 60 on the 2048 x 2048 sheet.png.
struct SheetFiles
{
    std::string sheet;
    std::string picture;

    SheetFiles()
    {
        picture = benchFolder().path + "/sheet.png";
        std::ofstream(picture, std::ios::binary) << sheetPicture(SHEET_SIDE);
        std::string payload;
        put16(payload, 1);
        putText(payload, "sheet.png");
        put16(payload, SHEET_SPRITES);
        for (int i = 0; i < SHEET_SPRITES; ++i)
        {
            putText(payload, "sprite_" + std::to_string(i));
            const int values[6] = {(i % 32) * 64, (i / 32) * 64, 60, 60, 30, 30};
            for (int v : values)
                put16(payload, v);
        }
        sheet = benchFolder().writeChunkFile("sheet.spr", "SPRT", payload);
    }
};

const SheetFiles& sheetFiles()
{
    static const SheetFiles files;
    return files;
}

// A font of the 95 printable ASCII glyphs, 8 x 12 each, on a 64 x 64 picture.
const std::string& fontFile()
{
    static const std::string path = []
    {
        std::ofstream(benchFolder().path + "/font.png", std::ios::binary) << sheetPicture(64);
        std::string payload;
        put16(payload, 1);
        putText(payload, "font.png");
        put16(payload, 2);
        put16(payload, 1);
        put16(payload, 95);
        for (int code = 32; code < 127; ++code)
        {
            put16(payload, code);
            const int values[5] = {(code % 8) * 8, ((code - 32) / 8) * 4, 8, 12, 10};
            for (int v : values)
                put16(payload, v);
        }
        return benchFolder().writeChunkFile("font.fnt", "FONT", payload);
    }();
    return path;
}

// One composite of COMPOSITE_PARTS parts spread over the first sprites of
// sheet.spr, each part at its own offset so that the box keeps moving.
const std::string& compositeFile()
{
    static const std::string path = []
    {
        std::string payload;
        put16(payload, 1);
        put16(payload, 1);
        putText(payload, "crowd");
        put16(payload, COMPOSITE_PARTS);
        for (int i = 0; i < COMPOSITE_PARTS; ++i)
        {
            putText(payload, "sprite_" + std::to_string(i % 16));
            put16(payload, (i * 37) % 4000 - 2000);
            put16(payload, (i * 53) % 3000 - 1500);
        }
        return benchFolder().writeChunkFile("crowd.comp", "COMP", payload);
    }();
    return path;
}

std::string frameText()
{
    std::string text;
    for (int i = 0; i < GLYPHS_PER_FRAME; ++i)
        text += static_cast<char>(33 + (i * 7) % 94);
    return text;
}

void quiet(void*, const char*)
{
}

// ---------------------------------------------------------------- glyphs

void BM_GlyphsThroughFont(benchmark::State& state)
{
    lang::Ptr<test::RecordingContext> device = new test::RecordingContext;
    lang::Ptr<game::BitmapFont> font = new game::BitmapFont(device.get(), fontFile().c_str());
    std::vector<float> quads(12 * GLYPHS_PER_FRAME);
    device->recording = false;
    device->quadBuffer = quads.data();
    device->quadCapacity = GLYPHS_PER_FRAME;
    const lang::String text = frameText().c_str();
    for (auto _ : state)
    {
        device->quadCount = 0;
        font->drawString(device.get(), text, 10, 20, game::ANCHOR_TOP, game::ANCHOR_LEFT);
        benchmark::DoNotOptimize(quads.data());
        benchmark::ClobberMemory();
    }
    if (device->quadCount != GLYPHS_PER_FRAME)
        state.SkipWithError("not every glyph was drawn");
}

// The anchor: a plain layout loop over the same text, each glyph's quad
// taken from an array by its code (left edge, baseline offset, size, texture
// coordinates) and written at the pen position, the pen moving by the width
// and the tracking.
void BM_GlyphsPlainLoop(benchmark::State& state)
{
    lang::Ptr<test::RecordingContext> device = new test::RecordingContext;
    lang::Ptr<game::BitmapFont> font = new game::BitmapFont(device.get(), fontFile().c_str());
    struct Glyph
    {
        float width, height, baseline;
        float uv[8];
    };
    std::vector<Glyph> glyphs(128);
    for (int code = 32; code < 127; ++code)
    {
        const game::Sprite* sprite = font->getGlyph(static_cast<uint16_t>(code));
        Glyph& glyph = glyphs[static_cast<size_t>(code)];
        glyph.width = sprite->getWidth();
        glyph.height = sprite->getHeight();
        glyph.baseline = sprite->getPivotY();
        for (int k = 0; k < 8; ++k)
            glyph.uv[k] = sprite->getTextureCoordinates()[k];
    }
    const std::string text = frameText();
    const float tracking = static_cast<float>(font->getTracking());
    const float baseline = 20.0f + font->getMaxAscending();
    std::vector<float> quads(12 * GLYPHS_PER_FRAME);
    for (auto _ : state)
    {
        float x = 10;
        float* to = quads.data();
        for (char c : text)
        {
            const Glyph& glyph = glyphs[static_cast<unsigned char>(c)];
            to[0] = x;
            to[1] = baseline - glyph.baseline;
            to[2] = glyph.width;
            to[3] = glyph.height;
            for (int k = 0; k < 8; ++k)
                to[4 + k] = glyph.uv[k];
            to += 12;
            x += glyph.width + tracking;
        }
        benchmark::DoNotOptimize(quads.data());
        benchmark::ClobberMemory();
    }
}

// ---------------------------------------------------------------- sheet loading

void BM_SheetThroughSpriteSheet(benchmark::State& state)
{
    lang::Ptr<test::RecordingContext> device = new test::RecordingContext;
    for (auto _ : state)
    {
        lang::Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(device.get(), sheetFiles().sheet.c_str());
        benchmark::DoNotOptimize(sheet.get());
        device->loadedImages.clear();
    }
}

// The anchor: the sheet file's bytes read, and its picture decoded by the
// image reader into a new buffer, as the device does.
void BM_SheetBytesAndPicture(benchmark::State& state)
{
    for (auto _ : state)
    {
        {
            io::FileInputStream in(sheetFiles().sheet.c_str());
            std::vector<char> bytes(static_cast<size_t>(in.available()));
            in.read(bytes.data(), static_cast<int>(bytes.size()));
            benchmark::DoNotOptimize(bytes.data());
        }
        io::FileInputStream in(sheetFiles().picture.c_str());
        lang::Ptr<img::ImageReader> reader = new img::ImageReader(in, img::ImageReader::KIND_PNG);
        std::vector<uint8_t> pixels(static_cast<size_t>(reader->width()) * reader->height() * 4);
        reader->readLevel(pixels.data(), reader->width() * 4, gr::SurfaceFormat(gr::SurfaceFormat::A8R8G8B8));
        benchmark::DoNotOptimize(pixels.data());
    }
}

// ---------------------------------------------------------------- composite set loading

class SheetSprites : public game::SpriteProvider
{
public:
    explicit SheetSprites(game::SpriteSheet* sheet) : m_sheet(sheet) {}
    game::Sprite* getSprite(const lang::String& name) override { return m_sheet->getSprite(name); }

private:
    game::SpriteSheet* m_sheet;
};

void BM_CompositeSetOfMostParts(benchmark::State& state)
{
    lang::Ptr<test::RecordingContext> device = new test::RecordingContext;
    lang::Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(device.get(), sheetFiles().sheet.c_str());
    SheetSprites sprites(sheet.get());
    for (auto _ : state)
    {
        lang::Ptr<game::CompoSpriteSet> set = new game::CompoSpriteSet(&sprites, compositeFile().c_str());
        benchmark::DoNotOptimize(set.get());
    }
}

const int REPETITIONS = 5;
BENCHMARK(BM_GlyphsPlainLoop)->Unit(benchmark::kMicrosecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_GlyphsThroughFont)->Unit(benchmark::kMicrosecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_SheetBytesAndPicture)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_SheetThroughSpriteSheet)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_CompositeSetOfMostParts)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);

void printRatio(const BestTimeReporter& reporter, const char* what, const char* ours, const char* anchor,
                const char* unit, double limit)
{
    auto o = reporter.best.find(ours);
    auto a = reporter.best.find(anchor);
    if (o == reporter.best.end() || a == reporter.best.end() || a->second <= 0)
        return;
    std::printf("%s: brix %.3f %s, anchor %.3f %s, ratio %.3f (limit %.1f)\n", what, o->second, unit, a->second, unit,
                o->second / a->second, limit);
}

void printWithinLimit(const BestTimeReporter& reporter, const char* what, const char* ours, double limitMs)
{
    auto o = reporter.best.find(ours);
    if (o == reporter.best.end())
        return;
    std::printf("%s: brix %.3f ms (limit %.0f ms)\n", what, o->second, limitMs);
}

} // namespace

int main(int argc, char** argv)
{
    lang::setDebugSink(&quiet, nullptr);
    // A warm heap, as in a running game that loads sheet after sheet: freed
    // pictures stay mapped and are reused instead of faulting in fresh pages.
    if (!std::getenv("BRIX_BENCH_COLD_HEAP"))
    {
        mallopt(M_MMAP_THRESHOLD, 256 << 20);
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Files are written before timing starts.
    std::printf("sheet %s, font %s, composites %s\n", sheetFiles().sheet.c_str(), fontFile().c_str(),
                compositeFile().c_str());
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "10,000 glyphs per frame", "BM_GlyphsThroughFont", "BM_GlyphsPlainLoop", "us", 4.0);
    printRatio(reporter, "2048x2048 sheet of 1,000 sprites", "BM_SheetThroughSpriteSheet", "BM_SheetBytesAndPicture",
               "ms", 1.2);
    printWithinLimit(reporter, "composite set of 32,767 parts", "BM_CompositeSetOfMostParts", COMPOSITE_LIMIT_MS);
    benchmark::Shutdown();
    return 0;
}
