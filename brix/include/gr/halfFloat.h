// 16-bit half-precision floats of the float surface formats and vertex elements.
#ifndef GR_HALFFLOAT_H
#define GR_HALFFLOAT_H

#include <cstdint>

namespace gr
{

// Exact IEEE widening: signed zeros, subnormals and infinities kept; a NaN
// keeps its payload and comes out as a quiet NaN.
float halfToFloat(uint16_t half);

// Narrowing with the engine's rounding: the mantissa is rounded up when the
// first dropped bit is set; values too small for a subnormal give +0 (the sign
// is dropped); overflow gives infinity with the sign; a NaN keeps its top ten
// mantissa bits (at least one).
uint16_t floatToHalf(float value);

} // namespace gr

#endif
