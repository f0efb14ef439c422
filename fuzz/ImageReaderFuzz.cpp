// Fuzz target: byte 0 picks the file kind (its file-type code, or any other
// value modulo the six kinds) and, with bit 7, whether the levels are read in
// the source format or converted to A8R8G8B8; the rest is the file. Every
// level is read the way the devices read them. Only io::IOException may leave
// the reader.
#include "silenceDebugOutput.h"

#include <gr/SurfaceFormat.h>
#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

// Large pictures cost the fuzzer time without reaching new code.
const int64_t MAX_DESTINATION_BYTES = 16 << 20;

int kindOf(uint8_t selector)
{
    static const int KINDS[] = {img::ImageReader::KIND_BMP, img::ImageReader::KIND_TGA, img::ImageReader::KIND_JPG,
                                img::ImageReader::KIND_PNG, img::ImageReader::KIND_NTX, img::ImageReader::KIND_PVR};
    const int code = selector & 0x7F;
    for (int kind : KINDS)
    {
        if (kind == code)
            return kind;
    }
    return KINDS[code % 6];
}

void readAll(img::ImageReader& reader, bool convert)
{
    const gr::SurfaceFormat format = convert || reader.sourceFormat() == gr::SurfaceFormat::UNKNOWN
                                         ? gr::SurfaceFormat::A8R8G8B8
                                         : reader.sourceFormat();
    std::vector<uint8_t> pixels;
    for (int level = 0; level < reader.levelCount(); ++level)
    {
        const int64_t bytes = static_cast<int64_t>(reader.width()) * reader.height() * 16 + 64;
        if (bytes > MAX_DESTINATION_BYTES)
            return;
        const int pitch = gr::surfaceSize(format, reader.width(), 1);
        pixels.assign(static_cast<size_t>(gr::surfaceSize(format, reader.width(), reader.height())) + 64, 0);
        reader.readLevel(pixels.data(), pitch, format);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::silenceDebugOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1 << 20))
        return 0;
    io::ByteArrayInputStream in(data + 1, static_cast<int>(size - 1));
    try
    {
        lang::Ptr<img::ImageReader> reader = new img::ImageReader(in, kindOf(data[0]));
        readAll(*reader, (data[0] & 0x80) != 0);
    }
    catch (const io::IOException&)
    {
    }
    return 0;
}
