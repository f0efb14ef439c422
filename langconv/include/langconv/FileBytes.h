// Whole-file reading and writing for the language file and the text file.
#ifndef LANGCONV_FILEBYTES_H
#define LANGCONV_FILEBYTES_H

#include <langconv/TArrayOfByte.h>

#include <string>

namespace langconv
{

// Reads the whole file into bytes; false when it cannot be opened or a read
// fails before the end of the file (bytes are then left empty).
bool ReadFileToBytes(const std::string& name, TArrayOfByte& bytes);

// Replaces the file with the bytes. They go to a new file in the same folder
// first, which is renamed over the old one only once every byte is written,
// so a failure (a full disk, say) leaves the old file as it was. False when
// anything fails; the temporary file is then removed.
bool WriteBytesToFile(const std::string& name, const TArrayOfByte& bytes);

} // namespace langconv

#endif
