// Quillstorm_DAT_Type: the whole language file in memory, field for field as
// it lies in the file ("BRIX" header, "TEXT" chunk, "LDAT", "LIDS", one
// "TXGP" block per language).
#ifndef LANGCONV_QUILLSTORM_DAT_TYPE_H
#define LANGCONV_QUILLSTORM_DAT_TYPE_H

#include <langconv/Quillstorm_RWStringArrayType.h>
#include <langconv/Quillstorm_TXGP_blockType.h>

#include <array>
#include <cstdint>
#include <vector>

namespace langconv
{

struct Quillstorm_DAT_Type
{
    std::array<char, 4> magic{{'B', 'R', 'I', 'X'}};
    std::uint32_t totalSize = 0;

    std::array<char, 4> textTag{{'T', 'E', 'X', 'T'}};
    std::uint32_t textSize = 0;
    std::uint16_t version = 1;

    std::array<char, 4> languageTag{{'L', 'D', 'A', 'T'}};
    std::uint32_t languageChunkSize = 0;
    std::uint16_t languageCount = 0;
    Quillstorm_RWStringArrayType languages;

    std::array<char, 4> idTag{{'L', 'I', 'D', 'S'}};
    std::uint32_t idChunkSize = 0;
    std::uint16_t idCount = 0;
    Quillstorm_RWStringArrayType ids;

    std::vector<Quillstorm_TXGP_blockType> blocks;
};

} // namespace langconv

#endif
