// TArrayOfByte: the whole-file byte buffer through which langconv reads and
// writes both the language file and the text file.
#ifndef LANGCONV_TARRAYOFBYTE_H
#define LANGCONV_TARRAYOFBYTE_H

#include <cstdint>
#include <vector>

namespace langconv
{

using TArrayOfByte = std::vector<std::uint8_t>;

} // namespace langconv

#endif
