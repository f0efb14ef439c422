// Numbers stored low byte first, as in every image format read here.
#ifndef IMG_LITTLEENDIAN_H
#define IMG_LITTLEENDIAN_H

#include <cstdint>

namespace img
{

inline int readU16(const uint8_t* p)
{
    return p[0] | (p[1] << 8);
}

inline uint32_t readU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace img

#endif
