// Base64 decoding for callers that want text back.
#ifndef UTIL_DECODEBASE64TEXT_H
#define UTIL_DECODEBASE64TEXT_H

#include <lang/String.h>

namespace util
{

// The bytes util::decodeBase64 gives for the whole text, up to the first zero
// byte among them; the empty text when the decoding fails.
lang::String decodeBase64Text(const lang::String& text);

} // namespace util

#endif
