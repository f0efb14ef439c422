// Byte-order helpers: the language file is big-endian, the machines that run
// langconv are not necessarily so.
#ifndef LANGCONV_BYTESWAP_H
#define LANGCONV_BYTESWAP_H

#include <cstdint>

namespace langconv
{

// Reverses the four bytes of a 32-bit value.
std::uint32_t SwapInt32(std::uint32_t value);

// Reverses the low n bytes of a value (n from 0 to 4); the bytes above them
// come out zero. Used with n = 2 for the u16 fields.
std::uint32_t SwapBytes(std::uint32_t value, int n);

// True on a machine that keeps the least significant byte first.
bool HostIsLittleEndian();

// Converts between the file's big-endian order and the host's order (the same
// operation in both directions).
std::uint32_t BigEndian32(std::uint32_t value);
std::uint16_t BigEndian16(std::uint16_t value);

} // namespace langconv

#endif
