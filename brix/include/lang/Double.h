// The engine's number scanner: decimal numbers with an optional fraction and
// exponent, independent of the locale.
#ifndef LANG_DOUBLE_H
#define LANG_DOUBLE_H

namespace lang
{

class Double
{
public:
    // Error codes of the scanner.
    enum
    {
        ERROR_NONE = 0,
        ERROR_DOT_WITHOUT_DIGITS = 623, // a "." with no digit before or after it
        ERROR_EXPONENT_DIGITS = 648     // an exponent letter or sign without a digit after it
    };

    // Scans text. end, when given, receives the position of the last character
    // examined: the first one that is not part of the number, or the text's last
    // character. error, when given, receives the error code (0 without error).
    // Text without digits gives 0; an overflow gives plus or minus HUGE_VAL.
    static double parseChars(const char* text, const char** end = nullptr, int* error = nullptr);

    // parseChars as a float. Without an error output a scanner error throws
    // lang::FormatException "Double::parse({0}) failed"; with one it never throws.
    static float parse(const char* text, const char** end = nullptr, int* error = nullptr);
};

} // namespace lang

#endif
