// Bounded append of a zero-terminated text.
#ifndef LANG_STRLCAT_H
#define LANG_STRLCAT_H

namespace lang
{

// Appends src to the zero-terminated text in dst, a buffer of size bytes, as far
// as it fits; the result is always terminated. True when all of src was appended.
bool strlcat(const char* src, char* dst, int size);

} // namespace lang

#endif
