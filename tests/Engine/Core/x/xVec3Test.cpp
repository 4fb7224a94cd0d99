/*
 * Checks the vector helpers against small tables of hand-worked results: normalising, arithmetic
 * members, comparison, rotation about an axis and the closest point on a segment. Normalising and
 * rotation are also run with the output aliasing the input, because callers may work in place.
 */
#include "Engine/Core/x/xMath3.h"
#include "Engine/Core/x/xVec3.h"
#include "MathTestSupport.h"

#include <cmath>

namespace {

TEST(XVec3Test, NormaliseByTheThresholdRule) {
    struct Case {
        xVec3 v;
        xVec3 expected;
        float len;
    };
    // The squared length picks the branch. Near 1 the vector is copied and the length reported as
    // exactly 1; below 1e-5 the result is +Y with length 0, as for 0.001, whose square is 1e-6;
    // otherwise it is divided by its length, so (3, 0, 4) has length 5.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.0f},
        {{0.0f, 0.0f, 1.000004f}, {0.0f, 0.0f, 1.000004f}, 1.0f}, // close enough to unit: copied
        {{0.001f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.0f},         // squared length below 1e-5
        {{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}, 5.0f},
        {{0.0f, -0.5f, 0.0f}, {0.0f, -1.0f, 0.0f}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.x << "," << c.v.y << "," << c.v.z);
        // Starts at a value no length can have, so a call that leaves it unwritten is caught.
        float len = -1.0f;
        xVec3 o;
        v3normalize(len, &o, &c.v);
        EXPECT_EQ(len, c.len);
        ExpectVecNear(o, c.expected, 1e-6f);
        xVec3 inPlace = c.v;
        v3normalize(len, &inPlace, &inPlace);
        ExpectVecNear(inPlace, c.expected, 1e-6f);
    }
}

TEST(XVec3Test, MemberOperations) {
    xVec3 v = {3.0f, 4.0f, 12.0f};
    EXPECT_EQ(v.length2(), 169.0f);
    EXPECT_FLOAT_EQ(v.length(), 13.0f);
    v.normalize();
    ExpectVecNear(v, {3.0f / 13.0f, 4.0f / 13.0f, 12.0f / 13.0f}, 1e-6f);

    xVec3 a = g_X3;
    a.cross(a, g_Y3); // aliasing the output
    ExpectVecNear(a, g_Z3, 0.0f);
    // Sub returns the vector it wrote, so the scaling lands in a: (1, 1, 1) - (0, 0, 1) = (1, 1,
    // 0), doubled to (2, 2, 0).
    a.Sub(g_Onez, a) *= 2.0f;
    ExpectVecNear(a, {2.0f, 2.0f, 0.0f}, 0.0f);

    xVec3 zero = g_O3;
    // Unlike v3normalize, which turns a zero vector into +Y, the member divides by the zero length
    // and the result is not finite.
    zero.normalize(); // no guard here
    EXPECT_FALSE(AllFinite(zero));
}

TEST(XVec3Test, Equality) {
    const xVec3 a = {1.0f, 2.0f, 3.0f};
    const xVec3 b = {1.0f, 2.5f, 3.0f};
    // The y values differ by exactly 0.5, so the tolerance is inclusive.
    EXPECT_TRUE(xVec3Eq(&a, &b, 0.5f));
    EXPECT_FALSE(xVec3Eq(&a, &b, 0.49f));
}

TEST(XVec3Test, RotateOnAxis) {
    struct Case {
        xVec3 v, axis;
        float theta;
        xVec3 expected;
    };
    const float h = 0.5f * std::sqrt(2.0f);
    const Case cases[] = {
        {g_X3, g_Z3, 1.5707964f, g_Y3}, // right hand rule: +X towards +Y about +Z
        {g_Y3, g_X3, 1.5707964f, g_Z3},
        {g_Z3, g_Y3, 1.5707964f, g_X3},
        {g_X3, g_Z3, 0.7853982f, {h, h, 0.0f}},
        {{2.0f, 0.0f, 5.0f}, g_Z3, 3.1415927f, {-2.0f, 0.0f, 5.0f}}, // the axis component stays
    };
    for (const Case& c : cases) {
        xVec3 o;
        xVec3RotateOnAxis(&o, &c.v, &c.axis, c.theta);
        ExpectVecNear(o, c.expected, 1e-6f);
        xVec3 inPlace = c.v;
        xVec3RotateOnAxis(&inPlace, &inPlace, &c.axis, c.theta);
        ExpectVecNear(inPlace, c.expected, 1e-6f);
    }
}

TEST(XVec3Test, ClosestPointOnSegment) {
    const xVec3 p1 = {1.0f, 0.0f, 0.0f}, p2 = {3.0f, 0.0f, 0.0f};
    struct Case {
        xVec3 v, expected;
    };
    const Case cases[] = {
        {{2.0f, 5.0f, 0.0f}, {2.0f, 0.0f, 0.0f}},
        {{0.0f, 1.0f, 1.0f}, p1}, // before the start
        {{9.0f, 1.0f, 0.0f}, p2}, // past the end
        {{1.000001f, 3.0f, 0.0f}, p1},
    };
    for (const Case& c : cases) {
        xVec3 o;
        xLine3VecClosestPoint(&p1, &p2, &c.v, &o);
        ExpectVecNear(o, c.expected, 1e-6f);
    }
    // A degenerate segment gives its point for every v.
    for (const xVec3& v : {g_O3, g_Onez, xVec3{-4.0f, 2.0f, 9.0f}}) {
        // The zero tolerance below demands the end point itself, with no rounding from a division
        // by the segment's zero length.
        xVec3 o;
        xLine3VecClosestPoint(&p1, &p1, &v, &o);
        ExpectVecNear(o, p1, 0.0f);
    }
}

} // namespace

TEST(XVec3Test, NormalizeSafeLeavesTooShortVectorsAlone) {
    xVec3 v{3, 0, 4};
    EXPECT_FLOAT_EQ(v.NormalizeSafe(), 5.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    // Squared length 9e-12, below 1e-10.
    xVec3 tiny{3e-6f, 0, 0};
    // A return of 0 tells the caller that nothing was normalised; the vector keeps its old value
    // instead of becoming +Y.
    EXPECT_EQ(tiny.NormalizeSafe(), 0.0f);
    EXPECT_EQ(tiny.x, 3e-6f);
}
