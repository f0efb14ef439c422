// Strict reading and writing of the language file ("BRIX" container with one
// "TEXT" chunk: "LDAT" languages, "LIDS" text ids, one "TXGP" per language).
#ifndef LANGCONV_LANGUAGEDAT_H
#define LANGCONV_LANGUAGEDAT_H

#include <langconv/Quillstorm_DAT_Type.h>
#include <langconv/TArrayOfByte.h>

#include <string>

namespace langconv
{

// Parses a language file that follows the layout to the byte: every tag, every
// size and the version must be right and the file must end where the last
// block ends. On success dat receives the record; on failure it is untouched
// and why, when given, says which part is wrong.
bool ParseLanguageDat(const TArrayOfByte& bytes, Quillstorm_DAT_Type& dat, std::string* why = nullptr);

// Writes the record as a language file, computing every size afresh; the new
// size of each block is stored back into the block.
TArrayOfByte BuildLanguageDat(Quillstorm_DAT_Type& dat);

} // namespace langconv

#endif
