// One random distribution of a particle-system quantity: a kind (constant,
// range, point, sphere, box ...) and up to nine parameters, sampled on the
// engine's random generator.
#ifndef HGR_VALUEDOMAIN_H
#define HGR_VALUEDOMAIN_H

#include <math/float2.h>

namespace hgr
{

class ValueDomain
{
public:
    // The kinds and their parameters (p0, p1 ... in that order):
    // CONSTANT p0; RANGE p0 to p1; POINT (p0, p1, p2); SPHERE centre (p0, p1, p2),
    // radii p3 to p4; LINE and BOX (p0, p1, p2) and (p3, p4, p5); CYLINDER axis
    // (p0, p1, p2) to (p3, p4, p5), radii p6 to p7; DISK centre, normal, radii p6
    // to p7; RECTANGLE and TRIANGLE corner (p0, p1, p2), edges (p3, p4, p5) and
    // (p6, p7, p8); the 2D kinds the same with two components per point.
    enum Kind
    {
        NONE = 0,
        CONSTANT = 1,
        RANGE = 2,
        POINT = 3,
        SPHERE = 4,
        LINE = 5,
        BOX = 6,
        CYLINDER = 7,
        DISK = 8,
        RECTANGLE = 9,
        TRIANGLE = 10,
        POINT_2D = 11,
        CIRCLE_2D = 12,
        LINE_2D = 13,
        BOX_2D = 14,
        RECTANGLE_2D = 15,
        TRIANGLE_2D = 16,
        KIND_COUNT = 17
    };

    static const int MAX_PARAMETERS = 9;

    float p[MAX_PARAMETERS];
    int kind;

    // NONE with every parameter 0.
    ValueDomain();
    ValueDomain(int kind, float p0, float p1 = 0.f, float p2 = 0.f, float p3 = 0.f, float p4 = 0.f, float p5 = 0.f,
                float p6 = 0.f, float p7 = 0.f, float p8 = 0.f);

    // One sample; kinds with a 3D result keep its x and y. NONE and unknown
    // kinds give (0, 0) and draw nothing.
    math::float2 getRandom() const;

    // Whether this is CONSTANT 0, the "not used" value of the optional quantities.
    bool isConstantZero() const { return kind == CONSTANT && p[0] == 0.f; }

    // The number of parameters a kind takes (0 for a value outside the kinds).
    static int parameterCount(int kind);
    // "NONE" ... "TRIANGLE_2D"; "" outside the kinds.
    static const char* getKindName(int kind);
    // The kind with that (upper-case) name, -1 when none has it.
    static int findKind(const char* name);
};

} // namespace hgr

#endif
