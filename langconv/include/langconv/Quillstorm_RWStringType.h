// Quillstorm_RWStringType: one string of the language file as it is stored,
// a u16 length field and the bytes (UTF-8, no terminator).
#ifndef LANGCONV_QUILLSTORM_RWSTRINGTYPE_H
#define LANGCONV_QUILLSTORM_RWSTRINGTYPE_H

#include <cstdint>
#include <string>

namespace langconv
{

struct Quillstorm_RWStringType
{
    std::uint16_t length = 0;
    std::string bytes;

    // A string is sound when its length field tells the truth about its bytes;
    // only sound strings can be written back to a file.
    bool isSound() const { return length == bytes.size(); }
};

} // namespace langconv

#endif
