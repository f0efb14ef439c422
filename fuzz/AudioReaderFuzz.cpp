// Fuzz target: byte 0 picks WAV (0) or raw data in one of four formats (bits
// 0 and 1: stereo, 16 bits); the rest is the file. The data is read as the
// mixer reads it, then at the end and past it. Only the engine's exceptions
// may leave the reader, and no read may report a negative count or more than
// it was asked for.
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

void check(int delivered, int asked)
{
    if (delivered < 0 || delivered > asked)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    fuzz::silenceDebugOutput();
    const int selector = data[0];
    io::ByteArrayInputStream stream(data + 1, static_cast<int>(size - 1));
    try
    {
        lang::Ptr<audio::AudioReader> reader;
        if (selector == 0)
            reader = new audio::AudioReader(&stream, io::FILE_TYPE_WAV);
        else
            reader =
                new audio::AudioReader(&stream, audio::AudioFormat{1 + (selector & 1), (selector & 2) ? 16 : 8, 22050});
        char buffer[1024];
        int position = 0;
        for (int n; (n = reader->readData(buffer, position, 1000)) > 0;)
        {
            check(n, 1000);
            position += n;
        }
        const int length = reader->getDataLength();
        check(reader->readData(buffer, length - 10, 100), 100);
        check(reader->readData(buffer, length, 100), 100);
        check(reader->readData(buffer, length + 1000, 100), 100);
        check(reader->readData(buffer, -5, 100), 100);
    }
    catch (const lang::Throwable&)
    {
    }
    return 0;
}
