// Decoding of base64 text in the standard alphabet (A-Z, a-z, 0-9, "+", "/").
#ifndef UTIL_DECODEBASE64_H
#define UTIL_DECODEBASE64_H

#include <lang/Array.h>

namespace util
{

// Decodes text up to its first zero byte or its first length characters into
// out: every completed byte, zero bytes included; a symbol left over at the end
// adds nothing. Blanks (tab, line feed, form feed, carriage return, space) are
// skipped, and so is "=", except that a "=" after the first symbol of a group
// of four fails unless another "=" follows. Any other character outside the
// alphabet fails. On failure out is empty and the result is false. Nothing past
// the first length characters is read.
bool decodeBase64(int length, const char* text, lang::Array<char>& out);

} // namespace util

#endif
