// Byte-order helpers for the big-endian fields of the language file.
#include <langconv/ByteSwap.h>

#include <cstring>

namespace langconv
{

// Reverses all four bytes, so 0x11223344 becomes 0x44332211.
std::uint32_t SwapInt32(std::uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0x0000ff00u) | ((value << 8) & 0x00ff0000u) | (value << 24);
}

// Reverses the low n bytes, at most four, and drops the rest: SwapBytes(0x1234, 2) takes 0x34 in
// the first round and 0x12 in the second, giving 0x3412.
std::uint32_t SwapBytes(std::uint32_t value, int n)
{
    std::uint32_t result = 0;
    for (int i = 0; i < n && i < 4; ++i)
    {
        result = (result << 8) | (value & 0xffu);
        value >>= 8;
    }
    return result;
}

bool HostIsLittleEndian()
{
    // The first byte in memory of a 16-bit 1 is 1 only on a little-endian host.
    const std::uint16_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// The same call converts both ways, from the file's order to the host's and back.
std::uint32_t BigEndian32(std::uint32_t value)
{
    return HostIsLittleEndian() ? SwapInt32(value) : value;
}

std::uint16_t BigEndian16(std::uint16_t value)
{
    return HostIsLittleEndian() ? static_cast<std::uint16_t>(SwapBytes(value, 2)) : value;
}

} // namespace langconv
