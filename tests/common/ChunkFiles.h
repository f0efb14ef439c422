// Sprite-sheet and bitmap-font files as bytes, for the host's drawing tests
// and benchmarks: a "BRIX" container with one "SPRT" or "FONT" chunk.
#ifndef TESTS_COMMON_CHUNKFILES_H
#define TESTS_COMMON_CHUNKFILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace test
{

struct SpriteRecord
{
    std::string name;
    int x, y, width, height, pivotX, pivotY;
};

struct GlyphRecord
{
    uint16_t code;
    int x, y, width, height, baseline;
};

inline std::string s16(int value)
{
    return std::string{static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

inline std::string u32(uint32_t value)
{
    return s16(static_cast<int>(value >> 16)) + s16(static_cast<int>(value & 0xFFFF));
}

inline std::string chunkText(const std::string& s)
{
    return s16(static_cast<int>(s.size())) + s;
}

inline std::string container(const std::string& tag, const std::string& payload)
{
    std::string chunk = tag + u32(static_cast<uint32_t>(payload.size())) + payload;
    return "BRIX" + u32(static_cast<uint32_t>(chunk.size())) + chunk;
}

// A sheet on the picture file image (beside the sheet file).
inline std::string sheetFile(const std::string& image, const std::vector<SpriteRecord>& sprites)
{
    std::string payload = s16(1) + chunkText(image) + s16(static_cast<int>(sprites.size()));
    for (const SpriteRecord& s : sprites)
        payload +=
            chunkText(s.name) + s16(s.x) + s16(s.y) + s16(s.width) + s16(s.height) + s16(s.pivotX) + s16(s.pivotY);
    return container("SPRT", payload);
}

// A font on the picture file image, leading 2 and tracking 0.
inline std::string fontFile(const std::string& image, const std::vector<GlyphRecord>& glyphs)
{
    std::string payload = s16(1) + chunkText(image) + s16(2) + s16(0) + s16(static_cast<int>(glyphs.size()));
    for (const GlyphRecord& g : glyphs)
        payload += s16(g.code) + s16(g.x) + s16(g.y) + s16(g.width) + s16(g.height) + s16(g.baseline);
    return container("FONT", payload);
}

} // namespace test

#endif
