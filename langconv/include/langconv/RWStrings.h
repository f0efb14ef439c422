// Lookup and replacement of stored strings in a string list.
#ifndef LANGCONV_RWSTRINGS_H
#define LANGCONV_RWSTRINGS_H

#include <langconv/Quillstorm_RWStringArrayType.h>

#include <cstddef>
#include <string>

namespace langconv
{

// The longest text that may be stored: the game reads string lengths as
// signed 16-bit values, and its tools keep well below the limit.
constexpr std::size_t MaxTextBytes = 31999;

// The index of the first string whose bytes equal text (exact, case-sensitive),
// or -1.
int FindRWString(const Quillstorm_RWStringArrayType& list, const std::string& text);

// Stores text at index; false (and nothing changed) when the index is outside
// the list or the text is longer than MaxTextBytes.
bool SetRWString(Quillstorm_RWStringArrayType& list, int index, const std::string& text);

} // namespace langconv

#endif
