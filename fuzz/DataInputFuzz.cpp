// Fuzz target: the input is both the data and the program. Each step reads
// one byte that picks a typed read, skip or seek on a data stream over a
// byte-array stream of the whole input.
#include "silenceDebugOutput.h"

#include <io/ByteArrayInputStream.h>
#include <io/DataInputStream.h>
#include <io/IOException.h>

#include <cstddef>
#include <cstdint>

namespace
{

void step(io::DataInputStream& in, int op)
{
    char buffer[64];
    switch (op)
    {
    case 0:
        in.readBoolean();
        break;
    case 1:
        in.readByte();
        break;
    case 2:
        in.readShort();
        break;
    case 3:
        in.readInt();
        break;
    case 4:
        in.readFloat();
        break;
    case 5:
        in.readDouble();
        break;
    case 6:
        in.readUTF();
        break;
    case 7:
        in.readUTF(buffer, in.readUnsignedByte() % (sizeof(buffer) + 1));
        break;
    case 8:
        in.readString(in.readShort());
        break;
    case 9:
        in.readFully(buffer, in.readUnsignedByte() % (sizeof(buffer) + 1));
        break;
    case 10:
        in.read(buffer, in.readUnsignedByte() % (sizeof(buffer) + 1) - 8);
        break;
    case 11:
        in.skip(in.readInt());
        break;
    case 12:
    {
        int offset = in.readInt();
        in.seek(offset, in.readUnsignedByte() % 4);
        break;
    }
    default:
        in.available();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceDebugOutput();

    io::ByteArrayInputStream bytes(data, static_cast<int>(size));
    io::DataInputStream in(bytes);
    // Seeks can go backwards, so the steps are bounded, not the bytes.
    for (int steps = 0; steps < 256 && bytes.available() > 0; ++steps)
    {
        try
        {
            step(in, in.readUnsignedByte() % 14);
        }
        catch (const io::IOException&)
        {
        }
        int left = bytes.available();
        if (left < 0 || left > static_cast<int>(size))
            __builtin_trap();
    }
    return 0;
}
