// The checks of the numbers the scripts hand to the physics scene. A number
// Box2D cannot take would not fail where it enters: a NaN or an infinity in a
// position, a velocity or a size spreads through the contacts to the bodies
// around it, and a negative size makes a body of negative mass. Each check
// throws lang::Exception naming the entry and the argument:
//   "<entry>: argument '<argument>' must be a finite number, got nan"
//   "<entry>: argument '<argument>' must be above <bound>, got <value>"
//   "<entry>: argument '<argument>' must not be below <bound>, got <value>"
//   "<entry>: argument '<argument>' must be at most <bound>, got <value>"
// A NaN is shown as "nan" whatever its sign, infinities as "inf" and "-inf".
#ifndef COMMON_PHYSICS_ARGUMENTCHECK_H
#define COMMON_PHYSICS_ARGUMENTCHECK_H

#include <math/float2.h>

class ArgumentCheck
{
public:
    // The largest extent (a size, or a vertex's distance from its body's
    // origin along an axis) Box2D is given: it squares lengths and multiplies
    // coordinates (edge normals, hulls, areas), which beyond this leave the
    // float range.
    static constexpr float MAX_EXTENT = 1e18f;

    explicit ArgumentCheck(const char* entry) : m_entry(entry) {}

    const ArgumentCheck& finite(const char* argument, float value) const;
    // Both coordinates of a point given as two arguments.
    const ArgumentCheck& finite(const char* argumentX, const char* argumentY, const math::float2& point) const;
    // Finite and greater than bound.
    const ArgumentCheck& above(const char* argument, float value, float bound) const;
    // Finite and not less than bound.
    const ArgumentCheck& atLeast(const char* argument, float value, float bound) const;
    // Finite and not greater than bound.
    const ArgumentCheck& atMost(const char* argument, float value, float bound) const;
    // Finite, not below -bound and not above bound (as atLeast, then atMost).
    const ArgumentCheck& within(const char* argument, float value, float bound) const;

    const char* entry() const { return m_entry; }

private:
    const char* m_entry;

    [[noreturn]] void refuse(const char* argument, const char* rule, float value) const;
};

#endif
