// Float to 32-bit integer: the two rules the engine uses. Both truncate toward
// zero; they differ only where a plain cast would be undefined, for NaN and
// values outside the int range, so each caller picks its rule by name.
#ifndef LANG_TOINT32_H
#define LANG_TOINT32_H

#include <climits>

namespace lang
{

// Saturating: below the range gives INT_MIN, above it INT_MAX, NaN 0. For
// numbers that stand for counts, indices and placeholders, where the nearest
// representable value is the useful answer.
inline int clampToInt32(double value)
{
    if (value != value)
        return 0;
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

// As the processor's truncating conversion: NaN and values whose truncation
// does not fit give INT_MIN (bit pattern 0x80000000). For data that is packed
// bit by bit, where the result must match what the hardware would store.
inline int truncateToInt32(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace lang

#endif
