// Quillstorm_TXGP_blockType: the "TXGP" sub-chunk of one language, its texts in
// the order of the text ids.
#ifndef LANGCONV_QUILLSTORM_TXGP_BLOCKTYPE_H
#define LANGCONV_QUILLSTORM_TXGP_BLOCKTYPE_H

#include <langconv/Quillstorm_RWStringArrayType.h>

#include <array>
#include <cstdint>

namespace langconv
{

struct Quillstorm_TXGP_blockType
{
    std::array<char, 4> tag{{'T', 'X', 'G', 'P'}};
    std::uint32_t size = 0;
    Quillstorm_RWStringArrayType texts;
};

} // namespace langconv

#endif
