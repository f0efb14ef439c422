// The picture of a cursor made from a file: 32-bit pixels with their alpha
// and the hot spot, the pixel of the picture that the pointer position is.
#ifndef PLATFORM_CURSORIMAGE_H
#define PLATFORM_CURSORIMAGE_H

#include <cstdint>
#include <vector>

namespace platform
{

struct CursorImage
{
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    // width x height pixels as 0xAARRGGBB, rows top row first; colour not
    // multiplied by alpha.
    std::vector<std::uint32_t> pixels;
};

} // namespace platform

#endif
