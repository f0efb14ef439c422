// The JSON number text of the exporter and the hash: "%.16g".
#ifndef UTIL_NUMBERTOSTRING_H
#define UTIL_NUMBERTOSTRING_H

#include <lang/String.h>

namespace util
{

lang::String numberToString(double value);

} // namespace util

#endif
