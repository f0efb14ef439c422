// The JSON number text of the exporter and the hash: "%.16g".
#pragma once

#include <lang/String.h>

namespace util
{

lang::String numberToString(double value);

} // namespace util
