// Test support of the cursor tests: cursor files built byte by byte, as
// Windows' tools write them: a directory of entries, each a bitmap (info
// header, palette, colour rows and mask rows, bottom row first) or a PNG file.
#ifndef TESTS_FRAMEWORK_CURSORFILES_H
#define TESTS_FRAMEWORK_CURSORFILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace test
{

struct CursorEntry
{
    int width;
    int height;
    int hotX;
    int hotY;
    std::string picture;
};

inline void putU16(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void putU32(std::string& out, std::uint32_t value)
{
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

// The directory (type 2) and the pictures after it, in order.
inline std::string cursorFile(const std::vector<CursorEntry>& entries)
{
    std::string out;
    putU16(out, 0);
    putU16(out, 2);
    putU16(out, static_cast<unsigned>(entries.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (const CursorEntry& e : entries)
    {
        out += static_cast<char>(e.width & 0xFF); // 256 is written as 0
        out += static_cast<char>(e.height & 0xFF);
        out += '\0'; // colour count
        out += '\0';
        putU16(out, static_cast<unsigned>(e.hotX));
        putU16(out, static_cast<unsigned>(e.hotY));
        putU32(out, static_cast<std::uint32_t>(e.picture.size()));
        putU32(out, offset);
        offset += static_cast<std::uint32_t>(e.picture.size());
    }
    for (const CursorEntry& e : entries)
        out += e.picture;
    return out;
}

// A bitmap picture. colour[y][x] is the pixel's value at the depth (a palette
// index, or 0xAARRGGBB for 24 and 32 bits), mask[y][x] the mask bit; rows top
// first. palette holds 0x00RRGGBB entries.
inline std::string bitmapPicture(int bits, const std::vector<std::uint32_t>& palette,
                                 const std::vector<std::vector<std::uint32_t>>& colour,
                                 const std::vector<std::vector<int>>& mask)
{
    const int height = static_cast<int>(colour.size());
    const int width = static_cast<int>(colour[0].size());
    std::string out;
    putU32(out, 40);
    putU32(out, static_cast<std::uint32_t>(width));
    putU32(out, static_cast<std::uint32_t>(2 * height));
    putU16(out, 1);
    putU16(out, static_cast<unsigned>(bits));
    putU32(out, 0); // no compression
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, static_cast<std::uint32_t>(palette.size()));
    putU32(out, 0);
    for (std::uint32_t entry : palette)
        putU32(out, entry);
    auto putRows = [&](int rowBits, auto value)
    {
        const std::size_t pitch = ((static_cast<std::size_t>(width) * rowBits + 31) / 32) * 4;
        for (int y = height - 1; y >= 0; --y)
        {
            std::string row(pitch, '\0');
            for (int x = 0; x < width; ++x)
            {
                const std::uint32_t v = value(x, y);
                if (rowBits == 1)
                    row[x / 8] = static_cast<char>(row[x / 8] | ((v & 1) << (7 - x % 8)));
                else if (rowBits == 8)
                    row[x] = static_cast<char>(v);
                else
                    for (int b = 0; b < rowBits / 8; ++b)
                        row[x * (rowBits / 8) + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
            }
            out += row;
        }
    };
    putRows(bits, [&](int x, int y) { return colour[y][x]; });
    putRows(1, [&](int x, int y) { return static_cast<std::uint32_t>(mask[y][x]); });
    return out;
}

} // namespace test

#endif
