// The backslash escapes of the text file: control bytes and the escape
// character itself become the escape character and two hexadecimal digits.
#ifndef LANGCONV_TEXTESCAPE_H
#define LANGCONV_TEXTESCAPE_H

#include <string>

namespace langconv
{

// Every byte below 0x20 and every escape character becomes the escape
// character and the byte's value in two upper-case hexadecimal digits; all
// other bytes (multi-byte UTF-8 included) are copied.
std::string EscapeText(const std::string& text, char escape = '\\');

// An escape character and the (up to) two characters after it become one byte,
// those characters read as hexadecimal in either case; a character that is not
// a hexadecimal digit counts as 0, and characters missing at the end count as
// nothing. Every other character is copied.
std::string UnescapeText(const std::string& text, char escape = '\\');

} // namespace langconv

#endif
