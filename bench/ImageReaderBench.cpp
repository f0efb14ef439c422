// Decoding a 2048 x 2048 PNG and JPEG through img::ImageReader beside the
// plain library calls on the same bytes, both from memory; prints the ratio
// of the reader's time to the library's.
#include <benchmark/benchmark.h>

#include "BestTimeReporter.h"

#include <gr/SurfaceFormat.h>
#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace
{

const int SIDE = 2048;

// A picture with smooth gradients and some grain, so that both codecs have
// realistic work.
std::vector<uint8_t> picture(int channels)
{
    // channels must be at most 4, since base below has four entries; this file uses 4 for the PNG
    // and 3 for the JPEG.
    std::vector<uint8_t> pixels(static_cast<size_t>(SIDE) * SIDE * channels);
    // A fixed seed gives the same grain on every run, so the encoded files and their sizes repeat
    // from run to run.
    uint32_t state = 1;
    size_t i = 0;
    for (int y = 0; y < SIDE; ++y)
    {
        for (int x = 0; x < SIDE; ++x)
        {
            state = state * 214013u + 2531011u;
            // Bits 16 to 19 of the state, shifted to the range −8 to 7.
            const int grain = static_cast<int>((state >> 16) & 15) - 8;
            // With x and y below 2048, the first three entries reach at most 255 and the fourth
            // stays between 128 and 255. The result is clamped after the grain, so 255 + 7 gives
            // 255.
            const int base[4] = {x / 8, y / 8, (x + y) / 16, 255 - (x ^ y) / 16};
            for (int c = 0; c < channels; ++c)
                pixels[i++] = static_cast<uint8_t>(std::min(255, std::max(0, (base[c] & 0xFF) + grain)));
        }
    }
    return pixels;
}

// ---------------------------------------------------------------- encoding (set-up only)

void appendPNGData(png_structp png, png_bytep data, png_size_t length)
{
    // libpng passes each chunk it writes; the chunk is appended to the vector registered as the io
    // pointer.
    std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing to flush: the output is memory.
void flushPNG(png_structp)
{
}

std::vector<uint8_t> encodePNG()
{
    // Built once per process, so the PNG and JPEG sources never rebuild it.
    static const std::vector<uint8_t> pixels = picture(4);
    std::vector<uint8_t> out;
    std::vector<png_bytep> rows(SIDE);
    for (int y = 0; y < SIDE; ++y)
        rows[y] = const_cast<png_bytep>(pixels.data()) + static_cast<size_t>(y) * SIDE * 4;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendPNGData, flushPNG);
    png_set_IHDR(png, info, SIDE, SIDE, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    // The identity transform writes the rows exactly as set: 8-bit RGBA, not interlaced.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> encodeJPEG()
{
    // Three channels, since JPEG stores no alpha.
    static const std::vector<uint8_t> pixels = picture(3);
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows this buffer itself; it is freed with std::free after being
    // copied into the vector.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = SIDE;
    info.image_height = SIDE;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, so each pass writes the next row.
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data()) + static_cast<size_t>(info.next_scanline) * SIDE * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

const std::vector<uint8_t>& pngFile()
{
    // Encoded on first use. main calls both accessors before timing starts, so no benchmark times
    // the encoding.
    static const std::vector<uint8_t> file = encodePNG();
    return file;
}

const std::vector<uint8_t>& jpegFile()
{
    static const std::vector<uint8_t> file = encodeJPEG();
    return file;
}

// ---------------------------------------------------------------- plain library decoding

struct MemorySource
{
    const uint8_t* data;
    size_t size;
    // The offset of the next unread byte; it only grows by lengths already checked against size.
    size_t position;
};

void readPNGMemory(png_structp png, png_bytep data, png_size_t length)
{
    MemorySource* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    // Comparing the remaining bytes avoids overflow. For example, with size 100, position 90 and
    // length 16, 10 < 16, and png_error jumps back to the setjmp in decodePNGPlain.
    if (source->size - source->position < length)
        png_error(png, "short file");
    std::memcpy(data, source->data + source->position, length);
    source->position += length;
}

// Every decode, plain or through the reader, fills a freshly allocated image,
// as a device does for each level it loads.

// The whole picture as RGBA rows in a new malloc'd buffer; null when the library
// failed. The setjmp frame holds only plain pointers.
uint8_t* decodePNGPlain(const std::vector<uint8_t>& file)
{
    MemorySource source = {file.data(), file.size(), 0};
    // volatile, because both pointers change after setjmp; a non-volatile local changed that way
    // has an indeterminate value after the longjmp.
    uint8_t* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A nonzero return means libpng reported an error. Whichever buffers exist are freed (free of
    // null does nothing), and null is returned.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(rows);
        std::free(pixels);
        return nullptr;
    }
    png_set_read_fn(png, &source, readPNGMemory);
    png_read_info(png, info);
    png_read_update_info(png, info);
    // No transforms are set, so the pitch follows the file: 8-bit RGBA at 2048 wide gives 8192
    // bytes, and 8192 × 2048 bytes in all.
    const size_t pitch = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    pixels = static_cast<uint8_t*>(std::malloc(pitch * height));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    // Every row pointer points into the one buffer, so the caller frees only pixels.
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels + y * pitch;
    png_read_image(png, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    return pixels;
}

uint8_t* decodeJPEGPlain(const std::vector<uint8_t>& file)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    // With the standard error manager, a fatal libjpeg error ends the process instead of
    // returning, so this path never yields null.
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // 2048 × 3 = 6144 bytes a row for this file.
    const size_t pitch = static_cast<size_t>(info.output_width) * info.output_components;
    uint8_t* pixels = static_cast<uint8_t*>(std::malloc(pitch * info.output_height));
    while (info.output_scanline < info.output_height)
    {
        // output_scanline is advanced by jpeg_read_scanlines, so each pass fills the next row.
        JSAMPROW row = pixels + pitch * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

// The reader's level in its source format, into a new buffer sized the way
// the devices size it.
uint8_t* decodeWithReader(io::ByteArrayInputStream& in, int kind)
{
    // The same stream is reused across iterations, so it is rewound before each reader reads it
    // from the start.
    in.seek(0, io::InputStream::SEEK_FROM_START);
    lang::Ptr<img::ImageReader> reader = new img::ImageReader(in, kind);
    const gr::SurfaceFormat format = reader->sourceFormat();
    uint8_t* pixels = static_cast<uint8_t*>(std::malloc(gr::surfaceSize(format, reader->width(), reader->height())));
    // The pitch is the surface size of a single row, and the level is asked for in the reader's
    // own source format.
    reader->readLevel(pixels, gr::surfaceSize(format, reader->width(), 1), format);
    return pixels;
}

// ---------------------------------------------------------------- benchmarks

void BM_PngPlainLibrary(benchmark::State& state)
{
    const std::vector<uint8_t>& file = pngFile();
    for (auto _ : state)
    {
        uint8_t* pixels = decodePNGPlain(file);
        // After SkipWithError the state loop ends, and the null is still passed on and freed
        // harmlessly.
        if (!pixels)
            state.SkipWithError("libpng failed");
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}

void BM_PngImageReader(benchmark::State& state)
{
    const std::vector<uint8_t>& file = pngFile();
    // The stream is built once, outside the timed loop; decodeWithReader rewinds it on every call.
    io::ByteArrayInputStream in(file.data(), static_cast<int>(file.size()));
    for (auto _ : state)
    {
        uint8_t* pixels = decodeWithReader(in, img::ImageReader::KIND_PNG);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}

void BM_JpegPlainLibrary(benchmark::State& state)
{
    const std::vector<uint8_t>& file = jpegFile();
    for (auto _ : state)
    {
        uint8_t* pixels = decodeJPEGPlain(file);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}

void BM_JpegImageReader(benchmark::State& state)
{
    const std::vector<uint8_t>& file = jpegFile();
    io::ByteArrayInputStream in(file.data(), static_cast<int>(file.size()));
    for (auto _ : state)
    {
        uint8_t* pixels = decodeWithReader(in, img::ImageReader::KIND_JPG);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}

// Five repetitions give the reporter five results per benchmark name.
const int REPETITIONS = 5;

BENCHMARK(BM_PngPlainLibrary)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_PngImageReader)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_JpegPlainLibrary)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_JpegImageReader)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);

void printRatio(const BestTimeReporter& reporter, const char* what, const char* reader, const char* plain)
{
    auto r = reporter.best.find(reader);
    auto p = reporter.best.find(plain);
    // Nothing is printed when either benchmark was filtered out, or when the plain time would make
    // the division meaningless. For example, 60 ms against 50 ms prints 1.200x.
    if (r == reporter.best.end() || p == reporter.best.end() || p->second <= 0)
        return;
    std::printf("%s: ImageReader %.2f ms, plain library %.2f ms, ratio %.3fx\n", what, r->second, p->second,
                r->second / p->second);
}

} // namespace

int main(int argc, char** argv)
{
    // A warm heap: freed pictures stay mapped and are reused, as they are in a
    // running game that loads texture after texture. Without this every 16 MB
    // picture comes from fresh pages, and on a virtual machine the page faults
    // outweigh the decoding.
    if (!std::getenv("BRIX_BENCH_COLD_HEAP"))
    {
        // Allocations under 256 MB come from the heap instead of separate mappings, so each freed
        // 16 MB picture stays available for the next.
        mallopt(M_MMAP_THRESHOLD, 256 << 20);
        // The heap top is returned to the system only when more than 512 MB is free at its end.
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
    }
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows; anything left over ends the program with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Encode before timing starts.
    std::printf("PNG file %zu bytes, JPEG file %zu bytes, %d x %d\n", pngFile().size(), jpegFile().size(), SIDE, SIDE);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "PNG 2048x2048 RGBA", "BM_PngImageReader", "BM_PngPlainLibrary");
    printRatio(reporter, "JPEG 2048x2048 RGB", "BM_JpegImageReader", "BM_JpegPlainLibrary");
    benchmark::Shutdown();
    return 0;
}
