// The number scanner. It accumulates digits itself instead of calling the C
// library, so results never depend on the process locale.
#include <lang/Double.h>
#include <lang/FormatException.h>

#include <cctype>
#include <cfloat>
#include <cmath>

namespace lang
{

namespace
{

// Weights of the first 18 fractional digits, each the nearest double to its power of ten rather
// than a repeated product. Later digits take the previous weight times 0.1. In "2.5" the 5 weighs
// 1e-1, giving 2 + 0.5.
const double FRACTION_FACTORS[18] = {1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8,  1e-9,
                                     1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isExponentLetter(char c)
{
    // d and D also start an exponent, so "1.5d2" gives 1.5 * 10^2 = 150.
    return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

// Scanning state: the end position follows every character examined, never the terminator.
struct Scanner
{
    const char** end;

    // Returns false at the terminator without moving the end, so after a scan the end rests on the
    // last character examined. For "12x" that is the 'x', and for "12" it is the '2'.
    bool at(const char* p) const
    {
        if (!*p)
            return false;
        if (end)
            *end = p;
        return true;
    }
};

// value * 10 + digit; false once the value has reached the largest finite double.
bool accumulate(double& value, char digit)
{
    double shifted = value * 10.0;
    if (shifted >= DBL_MAX)
        return false;
    value = shifted + (digit - '0');
    return true;
}

// An overflowing mantissa gives a signed infinity. A zero mantissa skips pow, so an infinite
// exponent cannot give 0 * inf. A negative infinite exponent makes pow return 0.
double finish(double sign, double value, bool overflow, double exponent)
{
    if (overflow)
        return sign * HUGE_VAL;
    if (value == 0)
        return sign * 0.0; // also with an exponent too large for 10^exponent
    double result = value * std::pow(10.0, exponent);
    if (std::isinf(result))
        return sign * HUGE_VAL;
    return sign * result;
}

} // namespace

// Only a dot without digits and a bad exponent set an error code. Null, empty, all-space or
// sign-only text, and text with no digits such as "abc", return 0 with ERROR_NONE.
double Double::parseChars(const char* text, const char** end, int* error)
{
    if (error)
        *error = ERROR_NONE;
    if (end)
        *end = text;
    if (!text || !*text)
        return 0;

    Scanner scan{end};
    const char* p = text;
    while (scan.at(p) && isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (!*p)
        return 0;

    double sign = 1;
    if (*p == '+' || *p == '-')
    {
        sign = *p == '-' ? -1 : 1;
        ++p;
        if (!*p)
            return 0;
    }

    double value = 0;
    bool overflow = false;
    bool digits = false;
    while (scan.at(p) && isDigit(*p))
    {
        if (!overflow && !accumulate(value, *p))
            overflow = true;
        digits = true;
        ++p;
    }

    if (*p == '.')
    {
        ++p;
        // "5." gives 5, while "." alone gives 0 with no error.
        if (!*p)
            return digits ? finish(sign, value, overflow, 0) : 0;
        scan.at(p);
        // "5.x" still gives 5, with the end on the 'x'. Only a dot with no digit on either side is
        // an error.
        if (!isDigit(*p) && !digits)
        {
            if (error)
                *error = ERROR_DOT_WITHOUT_DIGITS;
            return 0;
        }
        double factor = 0;
        for (int k = 0; scan.at(p) && isDigit(*p); ++k, ++p)
        {
            factor = k < 18 ? FRACTION_FACTORS[k] : factor * 0.1;
            value += (*p - '0') * factor;
            digits = true;
        }
    }

    if (!digits)
        return 0;

    double exponent = 0;
    if (isExponentLetter(*p))
    {
        // The exponent is read through q, so "1e" and "1e+" give 1, while "1ex" sets
        // ERROR_EXPONENT_DIGITS.
        const char* q = p + 1;
        double exponentSign = 1;
        if (*q == '+' || *q == '-')
        {
            scan.at(q);
            exponentSign = *q == '-' ? -1 : 1;
            ++q;
        }
        // An exponent cut off by the end of the text is left out.
        if (!*q)
            return finish(sign, value, overflow, 0);
        scan.at(q);
        if (!isDigit(*q))
        {
            if (error)
                *error = ERROR_EXPONENT_DIGITS;
            return 0;
        }
        for (; scan.at(q) && isDigit(*q); ++q)
        {
            // Digits past DBL_MAX make the exponent infinite. Once the sign is applied, finish
            // turns that into a signed infinity, or into 0 for a negative exponent.
            if (!std::isinf(exponent) && !accumulate(exponent, *q))
                exponent = HUGE_VAL;
        }
        exponent *= exponentSign;
    }
    return finish(sign, value, overflow, exponent);
}

float Double::parse(const char* text, const char** end, int* error)
{
    // With an error pointer the code is handed back and nothing is thrown. Without one, any error
    // throws FormatException. Either way the double is narrowed to float.
    if (error)
        return static_cast<float>(parseChars(text, end, error));
    int code = ERROR_NONE;
    double value = parseChars(text, end, &code);
    if (code != ERROR_NONE)
        throwFormatException(Throwable(Format("Double::parse({0}) failed", text)));
    return static_cast<float>(value);
}

} // namespace lang
