// Vectors, rotations, bases, products and the perspective projection.
#include <gtest/gtest.h>

#include <math/constants.h>
#include <math/float3x3.h>
#include <math/float4x4.h>
#include <math/normalize.h>

#include <cfloat>
#include <cmath>

using math::float3;
using math::float3x3;
using math::float4;
using math::float4x4;

namespace
{
using math::PI;

// Absolute tolerance per component, since sines, cosines and square roots rarely give exact
// floats.
void expectNear(const float3& expected, const float3& actual, float tolerance = 1e-6f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Columns of unit length, pairwise orthogonal, and u x v = w.
void expectRightHandedOrthonormal(const float3x3& m, float tolerance = 1e-5f)
{
    // An orthonormal matrix may still be a reflection, where u x v = -w; the last check tells the
    // two apart.
    const float3 u = m.getColumn(0), v = m.getColumn(1), w = m.getColumn(2);
    EXPECT_NEAR(1.f, u.length(), tolerance);
    EXPECT_NEAR(1.f, v.length(), tolerance);
    EXPECT_NEAR(1.f, w.length(), tolerance);
    EXPECT_NEAR(0.f, u.dot(v), tolerance);
    EXPECT_NEAR(0.f, u.dot(w), tolerance);
    EXPECT_NEAR(0.f, v.dot(w), tolerance);
    expectNear(w, u.cross(v), tolerance);
}
} // namespace

TEST(Vector, CrossProductIsRightHanded)
{
    // Cyclic pairs give the third axis; swapping the operands, as in the last check, flips its
    // sign.
    EXPECT_EQ(float3(0, 0, 1), float3(1, 0, 0).cross(float3(0, 1, 0)));
    EXPECT_EQ(float3(1, 0, 0), float3(0, 1, 0).cross(float3(0, 0, 1)));
    EXPECT_EQ(float3(0, 1, 0), float3(0, 0, 1).cross(float3(1, 0, 0)));
    EXPECT_EQ(float3(0, 0, -1), float3(0, 1, 0).cross(float3(1, 0, 0)));
}

TEST(Normalize, UnitLengthOrZeroBelowSmallestNormal)
{
    // Zero comes back as zero, not the NaN of dividing by a zero length.
    EXPECT_EQ(float3(0, 0, 0), math::normalize(float3(0, 0, 0)));
    expectNear(float3(0.6f, 0.f, -0.8f), math::normalize(float3(3, 0, -4)));
    // Lengths whose squares leave the float range still give their direction.
    expectNear(float3(0, 1, 0), math::normalize(float3(0, 1e-30f, 0)));
    // 1e30 squared, 1e60, passes the float maximum of about 3.4e38, so a plain sum of squares
    // would overflow.
    expectNear(float3(0, 0, -1), math::normalize(float3(0, 0, -1e30f)));
    // These squares, near 1e-49, fall below the smallest float and would sum to zero.
    expectNear(float3(0.6f, 0.8f, 0.f), math::normalize(float3(3e-25f, 4e-25f, 0)));
    expectNear(float3(0.6f, 0.8f, 0.f), math::normalize(float3(3e25f, 4e25f, 0)));
    // FLT_MIN, the smallest normal float, still normalises; half of it, a subnormal, gives zero.
    expectNear(float3(1, 0, 0), math::normalize(float3(FLT_MIN, 0, 0)));
    EXPECT_EQ(float3(0, 0, 0), math::normalize(float3(FLT_MIN / 2, 0, 0)));
}

TEST(Rotation, QuarterTurnsAboutEachAxis)
{
    struct Case
    {
        float3 axis;
        float3 from;
        float3 to;
    };
    // Each turn goes the right-hand way about axis: about +z, x goes to y; about -z, x goes to -y.
    const Case cases[] = {
        {float3(0, 0, 2), float3(1, 0, 0), float3(0, 1, 0)}, // axis length does not matter
        {float3(0, 0, 1), float3(0, 1, 0), float3(-1, 0, 0)}, {float3(1, 0, 0), float3(0, 1, 0), float3(0, 0, 1)},
        {float3(0, 5, 0), float3(0, 0, 1), float3(1, 0, 0)},  {float3(0, 0, -1), float3(1, 0, 0), float3(0, -1, 0)},
    };
    for (const Case& c : cases)
    {
        float3x3 r;
        r.setRotation(c.axis, PI / 2);
        expectNear(c.to, r.transform(c.from));
        expectNear(c.to, r * c.from);
    }
}

TEST(Rotation, IsOrthonormalKeepsTheAxisAndComposes)
{
    // The axis has length about 2.29; the checks below hold only if the rotation uses its
    // direction alone.
    const float3 axis(1, -2, 0.5f);
    float3x3 a, b, ab;
    a.setRotation(axis, 0.3f);
    b.setRotation(axis, 0.9f);
    ab.setRotation(axis, 1.2f);
    expectRightHandedOrthonormal(a);
    expectNear(axis, a.transform(axis), 1e-5f);
    // Angles about one axis add: 0.3 + 0.9 = 1.2, so a * b must match ab row by row.
    const float3x3 product = a * b;
    for (int r = 0; r < 3; ++r)
        expectNear(ab.getRow(r), product.getRow(r), 1e-5f);
    // The inverse of a rotation is its transpose.
    const float3x3 identity = a * a.transpose();
    for (int r = 0; r < 3; ++r)
        expectNear(float3x3::identity().getRow(r), identity.getRow(r), 1e-6f);
}

TEST(Matrix3, ProductIsRowTimesColumn)
{
    const float3x3 a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const float3x3 b(0, 1, 0, 0, 0, 1, 1, 0, 0);
    // Right-multiplying by this permutation moves column 2 to the front.
    EXPECT_EQ(float3x3(3, 1, 2, 6, 4, 5, 9, 7, 8), a * b);
    // Left-multiplying permutes rows instead: b's first row picks a's second, giving rows (4,5,6),
    // (7,8,9), (1,2,3).
    EXPECT_EQ(float3x3(4, 5, 6, 7, 8, 9, 1, 2, 3), b * a);
    EXPECT_EQ(float3x3(1, 4, 7, 2, 5, 8, 3, 6, 9), a.transpose());
    // Rows dotted with (1, 2, 3): 1+4+9 = 14, 4+10+18 = 32, 7+16+27 = 50.
    EXPECT_EQ(float3(14, 32, 50), a.transform(float3(1, 2, 3)));
}

TEST(GenerateBasis, CandidatesInOrder)
{
    struct Case
    {
        float3 dir;
        float3 hint;
        float3 u;
    };
    // Candidates go hint, then the x axis, then the z axis, each taken as candidate x dir; e.g. x
    // x (0,0,1) = (0,-1,0) for the zero hint.
    const Case cases[] = {
        // hint usable: u = normalize(hint x dir)
        {float3(0, 0, 1), float3(0, 1, 0), float3(1, 0, 0)},
        // hint parallel to dir: x axis
        {float3(0, 1, 0), float3(0, 1, 0), float3(0, 0, 1)},
        // hint and x parallel: z axis
        {float3(1, 0, 0), float3(-1, 0, 0), float3(0, 1, 0)},
        // zero hint falls through to x
        {float3(0, 0, 1), float3(0, 0, 0), float3(0, -1, 0)},
        // nearly parallel hint: kept while |hint x dir|² >= 1e-10 (here 4e-10), else x (2.5e-11)
        {float3(0, 1, 0), float3(0, 1, 2e-5f), float3(-1, 0, 0)},
        {float3(0, 1, 0), float3(0, 1, 5e-6f), float3(0, 0, 1)},
    };
    for (const Case& c : cases)
    {
        float3x3 m;
        m.generateBasis(c.dir, c.hint);
        expectNear(c.u, m.getColumn(0));
        // v = dir x u gives u x v = dir for orthonormal u and dir, so the frame is right-handed.
        expectNear(c.dir.cross(c.u), m.getColumn(1));
        EXPECT_EQ(c.dir, m.getColumn(2));
        expectRightHandedOrthonormal(m);
    }
}

TEST(GenerateBasis, RightHandedForManyDirectionsAndDefinedForZero)
{
    // These are unit already, since cos²b(cos²a + sin²a) + sin²b = 1, and steps of 0.37 and 0.11
    // radians spread them over the sphere.
    for (int i = 0; i < 200; ++i)
    {
        const float a = i * 0.37f, b = i * 0.11f;
        const float3 dir(std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b));
        float3x3 m;
        m.generateBasis(math::normalize(dir), float3(0, 1, 0));
        expectRightHandedOrthonormal(m);
    }
    // A zero dir crosses to zero with every candidate, yet the columns still come out fixed: x, y
    // and zero, not NaN.
    float3x3 m;
    m.generateBasis(float3(0, 0, 0), float3(0, 1, 0));
    EXPECT_EQ(float3(1, 0, 0), m.getColumn(0));
    EXPECT_EQ(float3(0, 1, 0), m.getColumn(1));
    EXPECT_EQ(float3(0, 0, 0), m.getColumn(2));
}

TEST(Matrix4, ProductTransposeAndTransform)
{
    float4x4 a, b;
    for (int i = 0; i < 16; ++i)
    {
        a.data()[i] = float(i + 1);
        // (i * 7) % 5 - 2 spans -2 to 2, so b holds negatives and zeros.
        b.data()[i] = float((i * 7) % 5 - 2);
    }
    const float4x4 p = a * b;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(a.getRow(r).dot(b.getColumn(c)), p.m[r][c]);
    // A product's transpose is the transposes multiplied in reverse order.
    EXPECT_EQ(b.transpose() * a.transpose(), p.transpose());
    EXPECT_EQ(a, a * float4x4::identity());
    // Element [r][c] is stored at 4r + c.
    EXPECT_EQ(7.f, a.m[1][2]);
    EXPECT_EQ(a.m[2][1], a.transpose().m[1][2]);

    const float4 v(1, -1, 2, 0.5f);
    const float4 av = a.transform(v);
    for (int r = 0; r < 4; ++r)
        EXPECT_FLOAT_EQ(a.getRow(r).dot(v), av[r]);
    const float4 pv = p * v;
    const float4 abv = a * (b * v);
    for (int r = 0; r < 4; ++r)
        EXPECT_FLOAT_EQ(abv[r], pv[r]);
}

TEST(Matrix4, RotationAndTranslation)
{
    float3x3 r;
    r.setRotation(float3(0, 0, 1), PI / 2);
    // The quarter turn about z takes (1, 0, 0) to (0, 1, 0); adding (10, 20, 30) gives (10, 21,
    // 30) and w stays 1.
    const float4x4 m(r, float3(10, 20, 30));
    const float4 p = m.transform(float4(1, 0, 0, 1));
    EXPECT_NEAR(10.f, p.x, 1e-5f);
    EXPECT_NEAR(21.f, p.y, 1e-5f);
    EXPECT_NEAR(30.f, p.z, 1e-5f);
    EXPECT_EQ(1.f, p.w);
}

TEST(Perspective, ExampleAndDepthRange)
{
    float4x4 m;
    m.data()[5] = 42.f; // every element not named is cleared
    // Arguments are field of view, near, far and aspect: m[2][2] = far / (far - near) = 101 / 100
    // and m[2][3] = -near * far / (far - near) = -1.01.
    m.setPerspectiveProjection(PI / 2, 1.f, 101.f, 1.f);
    EXPECT_NEAR(1.f, m.m[0][0], 1e-6f);
    EXPECT_NEAR(1.f, m.m[1][1], 1e-6f);
    EXPECT_FLOAT_EQ(1.01f, m.m[2][2]);
    EXPECT_FLOAT_EQ(-1.01f, m.m[2][3]);
    EXPECT_EQ(1.f, m.m[3][2]);
    int nonZero = 0;
    for (int i = 0; i < 16; ++i)
        nonZero += m.data()[i] != 0.f;
    // Only [0][0], [1][1], [2][2], [2][3] and [3][2] remain; the 42 written before is gone.
    EXPECT_EQ(5, nonZero);

    m.setPerspectiveProjection(1.0f, 0.5f, 200.f, 16.f / 9.f);
    EXPECT_NEAR(m.m[0][0] * 16.f / 9.f, m.m[1][1], 1e-5f);
    const float4 nearPoint = m.transform(float4(0, 0, 0.5f, 1));
    const float4 farPoint = m.transform(float4(3, -2, 200.f, 1));
    // After the divide, depth runs from 0 at near (0.5) to 1 at far (200), where w is the view z.
    EXPECT_NEAR(0.f, nearPoint.z / nearPoint.w, 1e-6f);
    EXPECT_NEAR(1.f, farPoint.z / farPoint.w, 1e-6f);
    EXPECT_EQ(200.f, farPoint.w);

    // A negative field of view gives the same magnitude, never a mirrored image.
    float4x4 mirrored;
    mirrored.setPerspectiveProjection(-PI / 2, 1.f, 101.f, 1.f);
    EXPECT_GT(mirrored.m[0][0], 0.f);
}
