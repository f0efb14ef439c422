// The engine's clocks: monotonic counters with an arbitrary origin; only
// differences between readings mean anything.
#ifndef LANG_CURRENTTIME_H
#define LANG_CURRENTTIME_H

#include <cstdint>

namespace lang
{

int64_t currentTimeMillis();
int64_t currentTimeMicros();

} // namespace lang

#endif
