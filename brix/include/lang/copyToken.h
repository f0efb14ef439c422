// Copies the next blank-separated token of a text.
#ifndef LANG_COPYTOKEN_H
#define LANG_COPYTOKEN_H

namespace lang
{

// The longest token that copyToken stores; its buffer must hold one byte more.
const int MAX_TOKEN_LENGTH = 255;

// Skips blanks, copies the following run of non-blank characters (cut to 255)
// into buffer with a terminator, and stores the position after the run in end.
// Returns the copied length.
int copyToken(const char* text, char* buffer, const char** end = nullptr);

} // namespace lang

#endif
