// Fuzz target: the input is an MP3 file, decoded through the reader's feed
// path in pieces of varying size (up to a bound), then read again after a
// rewind and at a position further on. Only the engine's exceptions may
// leave, nothing may hang, and the reader count must return to 0.
#include "silenceDebugOutput.h"

#include <audio/common/AudioReader.h>
#include <io/ByteArrayInputStream.h>
#include <io/FileType.h>
#include <lang/Ptr.h>
#include <lang/Throwable.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

// Decoded bytes beyond this cost the fuzzer time without reaching new code.
const int MAX_DECODED = 1 << 18;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceDebugOutput();
    io::ByteArrayInputStream stream(data, static_cast<int>(size));
    try
    {
        lang::Ptr<audio::AudioReader> reader = new audio::AudioReader(&stream, io::FILE_TYPE_MP3);
        char buffer[4096];
        int position = 0;
        for (int piece = 1; position < MAX_DECODED; ++piece)
        {
            const int asked = 1 + (piece * 977) % 4096;
            const int n = reader->readData(buffer, position, asked);
            if (n < 0 || n > asked)
                std::abort();
            if (n == 0)
                break;
            position += n;
        }
        reader->readData(buffer, 0, 4096);
        reader->readData(buffer, position / 2, 4096);
    }
    catch (const lang::Throwable&)
    {
    }
    if (audio::AudioReader::getMp3ReaderCount() != 0)
        std::abort();
    return 0;
}
