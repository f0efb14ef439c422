// Sampling of the value domains and their kind table.
#include <hgr/ValueDomain.h>

#include <math/random.h>

#include <cstring>

namespace hgr
{

namespace
{

// One row of the kind table: the name that findKind matches and the number of parameters that are
// read after it.
struct KindRow
{
    const char* name;
    int parameters;
};

// Indexed by kind value, so the rows must follow the order of the kind constants. The names are
// upper case because the reader upper-cases the word before looking it up.
const KindRow KINDS[ValueDomain::KIND_COUNT] = {
    {"NONE", 0},      {"CONSTANT", 1}, {"RANGE", 2},  {"POINT", 3},        {"SPHERE", 5},      {"LINE", 6},
    {"BOX", 6},       {"CYLINDER", 8}, {"DISK", 8},   {"RECTANGLE", 9},    {"TRIANGLE", 9},    {"POINT_2D", 2},
    {"CIRCLE_2D", 4}, {"LINE_2D", 4},  {"BOX_2D", 4}, {"RECTANGLE_2D", 6}, {"TRIANGLE_2D", 6},
};

// Drops z, which is how the 3D kinds below are projected onto the xy plane.
math::float2 xy(const math::float3& v)
{
    return math::float2(v.x, v.y);
}

} // namespace

ValueDomain::ValueDomain() : kind(NONE)
{
    for (float& v : p)
        v = 0.f;
}

ValueDomain::ValueDomain(int k, float p0, float p1, float p2, float p3, float p4, float p5, float p6, float p7,
                         float p8) :
    p{p0, p1, p2, p3, p4, p5, p6, p7, p8},
    kind(k)
{
}

math::float2 ValueDomain::getRandom() const
{
    // Points given as "from first to second" go to the random-point helpers as
    // (second, first), since those measure from their second argument.
    const math::float3 first(p[0], p[1], p[2]);
    const math::float3 second(p[3], p[4], p[5]);
    const math::float3 third(p[6], p[7], p[8]);
    const math::float2 first2(p[0], p[1]);
    const math::float2 second2(p[2], p[3]);
    const math::float2 third2(p[4], p[5]);
    // CONSTANT and RANGE put their scalar in x with y set to 0. SPHERE adds an offset to a centre
    // taken only from p[0] and p[1]. Unknown kinds and NONE give (0, 0).
    switch (kind)
    {
    case CONSTANT:
        return math::float2(p[0], 0.f);
    case RANGE:
        return math::float2(math::randomFloat(p[0], p[1]), 0.f);
    case POINT:
    case POINT_2D:
        return first2;
    case SPHERE:
        return first2 + xy(math::randomPointInSphere(p[3], p[4]));
    case LINE:
        return xy(math::randomPointOnLine(second, first));
    case BOX:
        return xy(math::randomPointInBox(second, first));
    case CYLINDER:
        return xy(math::randomPointInCylinder(second, first, p[6], p[7]));
    case DISK:
        return xy(math::randomPointInDisc(second, first, p[6], p[7]));
    case RECTANGLE:
        return xy(math::randomPointInParallelogram(first, second, third));
    case TRIANGLE:
        return xy(math::randomPointInTriangle(first, second, third));
    case CIRCLE_2D:
        return math::randomPointInCircle(first2, p[2], p[3]);
    case LINE_2D:
        return math::randomPointOnLine(second2, first2);
    case BOX_2D:
        return math::randomPointInBox(second2, first2);
    case RECTANGLE_2D:
        return math::randomPointInParallelogram(first2, second2, third2);
    case TRIANGLE_2D:
        return math::randomPointInTriangle(first2, second2, third2);
    default:
        return math::float2(0.f, 0.f);
    }
}

// An out-of-range kind counts as taking no parameters instead of indexing past the table.
int ValueDomain::parameterCount(int k)
{
    return k >= 0 && k < KIND_COUNT ? KINDS[k].parameters : 0;
}

const char* ValueDomain::getKindName(int k)
{
    // An out-of-range kind gives an empty name rather than a null pointer.
    return k >= 0 && k < KIND_COUNT ? KINDS[k].name : "";
}

// A linear scan with an exact, case-sensitive match; an unknown name gives -1, which the reader
// reports as an invalid kind.
int ValueDomain::findKind(const char* name)
{
    for (int k = 0; k < KIND_COUNT; ++k)
    {
        if (std::strcmp(KINDS[k].name, name) == 0)
            return k;
    }
    return -1;
}

} // namespace hgr
