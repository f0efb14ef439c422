// The checks of the scripts' numbers (ArgumentCheck.h).
#include "ArgumentCheck.h"

#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/String.h>

#include <cmath>

namespace
{

// The value as the texts show it: the C library writes a negative NaN (what
// 0/0 gives) as "-nan".
lang::String shown(float value)
{
    // Tested before formatting because a NaN's text follows its sign bit; both signs come out as
    // "nan".
    if (std::isnan(value))
        return "nan";
    return lang::Format("{0}", value).toString();
}

} // namespace

void ArgumentCheck::refuse(const char* argument, const char* rule, float value) const
{
    // Always throws, so every check below returns only when its value passed.
    throw lang::Exception(lang::Format("{0}: argument '{1}' must {2}, got {3}", m_entry, argument, rule, shown(value)));
}

const ArgumentCheck& ArgumentCheck::finite(const char* argument, float value) const
{
    // isfinite is false for NaN and both infinities, so one test covers all three.
    if (!std::isfinite(value))
        refuse(argument, "be a finite number", value);
    return *this;
}

const ArgumentCheck& ArgumentCheck::finite(const char* argumentX, const char* argumentY,
                                           const math::float2& point) const
{
    // x is checked first: when both are bad, the message names argumentX.
    return finite(argumentX, point.x).finite(argumentY, point.y);
}

const ArgumentCheck& ArgumentCheck::above(const char* argument, float value, float bound) const
{
    // Checked first so that a NaN or infinity is reported as not finite rather than against the
    // bound.
    finite(argument, value);
    // Strict: a value equal to bound is refused, so above("size", 0, 0) throws "must be above 0,
    // got 0".
    if (!(value > bound))
        refuse(argument, lang::Format("be above {0}", bound).toString().c_str(), value);
    return *this;
}

const ArgumentCheck& ArgumentCheck::atLeast(const char* argument, float value, float bound) const
{
    finite(argument, value);
    // A value equal to bound passes; only values strictly below it are refused.
    if (value < bound)
        refuse(argument, lang::Format("not be below {0}", bound).toString().c_str(), value);
    return *this;
}

const ArgumentCheck& ArgumentCheck::atMost(const char* argument, float value, float bound) const
{
    finite(argument, value);
    // A value equal to bound passes.
    if (value > bound)
        refuse(argument, lang::Format("be at most {0}", bound).toString().c_str(), value);
    return *this;
}

const ArgumentCheck& ArgumentCheck::within(const char* argument, float value, float bound) const
{
    // within("x", v, 10) accepts -10 to 10; v = -11 fails in atLeast with "must not be below -10",
    // and finite runs in both calls.
    return atLeast(argument, value, -bound).atMost(argument, value, bound);
}
