// TArrayOfByte: the whole-file byte buffer through which langconv reads and
// writes both the language file and the text file.
#pragma once

#include <cstdint>
#include <vector>

namespace langconv
{

using TArrayOfByte = std::vector<std::uint8_t>;

} // namespace langconv
