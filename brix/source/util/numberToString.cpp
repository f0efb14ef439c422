// "%.16g" in the "C" numeric locale that the process keeps.
#include <util/numberToString.h>

#include <cstdio>

namespace util
{

lang::String numberToString(double value)
{
    char text[32];
    snprintf(text, sizeof(text), "%.16g", value);
    return lang::String(text);
}

} // namespace util
