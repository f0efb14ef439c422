// The angle constants every part shares, as single-precision floats: pi, a
// full turn and the factor from degrees to radians.
#ifndef MATH_CONSTANTS_H
#define MATH_CONSTANTS_H

namespace math
{

// The float nearest to pi; TWO_PI is exactly twice it.
constexpr float PI = 3.14159265f;
constexpr float TWO_PI = 2 * PI;
constexpr float HALF_PI = PI / 2;
constexpr float DEGREES_TO_RADIANS = PI / 180.0f;

} // namespace math

#endif
