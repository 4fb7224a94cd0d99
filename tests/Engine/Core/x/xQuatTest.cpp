/*
 * Checks the quaternion routines on rotations whose results are known, with the vector part in v
 * and the scalar part in s. Expected values are either literals or come from a second routine, as
 * when the matrix round trip is held against the axis-angle constructor. Because q and -q turn
 * space the same way, tests that cannot know the sign compare through the absolute value of a dot
 * product instead of member by member.
 */
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xQuat.h"
#include "MathTestSupport.h"

#include <cmath>

namespace {

// Sensitive to sign: -q fails against q although it is the same rotation. A tolerance of 0 demands
// equal values.
void ExpectQuatNear(const xQuat& q, const xQuat& e, float tol) {
    ExpectVecNear(q.v, e.v, tol);
    EXPECT_NEAR(q.s, e.s, tol);
}

// For unit quaternions a result of 1 or -1 means the same rotation; a quaternion with itself gives
// its squared length.
float QuatDot(const xQuat& a, const xQuat& b) { return Dot3(a.v, b.v) + a.s * b.s; }

class XQuatTest : public ::testing::Test {
protected:
    void SetUp() override { InitIdentityTransform(); }
};

TEST_F(XQuatTest, AxisAngle) {
    xQuat q;
    xQuatFromAxisAngleC(&q, 0.0f, 0.0f, 1.0f, 0.0f);
    ExpectQuatNear(q, g_IQ, 0.0f);
    xQuatFromAxisAngleC(&q, 0.0f, 0.0f, 1.0f, kPi);
    // The float kPi / 2 is not exactly a right angle, so its cosine is tiny but not 0. The
    // expected scalar is computed the same way, which lets the tolerance stay 0.
    ExpectQuatNear(q, {{0.0f, 0.0f, 1.0f}, std::cos(kPi / 2.0f)}, 0.0f);
    const xVec3 axis = {0.0f, 2.0f, 0.0f}; // not normalised
    xQuatFromAxisAngle(&q, &axis, 1.0f);
    // The axis is scaled by the sine of half the angle and not normalised first: length 2 gives y
    // = 2 * sin(0.5), about 0.959, with s about 0.878, which is no unit quaternion. Callers
    // wanting a rotation must pass a unit axis.
    ExpectQuatNear(q, {{0.0f, 2.0f * std::sin(0.5f), 0.0f}, std::cos(0.5f)}, 1e-7f);
}

TEST_F(XQuatTest, NormaliseAndInverse) {
    struct Case {
        xQuat q;
        xQuat normalised;
        float len;
        xQuat inverse;
    };
    // The inverse is the normalised quaternion with its vector part negated. For (3, 0, 4, 0) the
    // length is 5, so it is (-0.6, 0, -0.8, 0), not the algebraic reciprocal (-0.12, 0, -0.16, 0).
    // Length zero yields the identity.
    const Case cases[] = {
        {{{0.0f, 0.0f, 0.0f}, 0.0f}, g_IQ, 0.0f, g_IQ},
        {{{0.0f, 0.0f, 0.0f}, 2.0f}, g_IQ, 2.0f, g_IQ}, // not (0, 0, 0, 0.5)
        {{{0.0f, 0.6f, 0.0f}, 0.8f}, {{0.0f, 0.6f, 0.0f}, 0.8f}, 1.0f, {{0.0f, -0.6f, 0.0f}, 0.8f}},
        {{{3.0f, 0.0f, 4.0f}, 0.0f}, {{0.6f, 0.0f, 0.8f}, 0.0f}, 5.0f, {{-0.6f, 0.0f, -0.8f}, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.q.v.x << "," << c.q.v.y << "," << c.q.v.z << "," << c.q.s);
        xQuat o;
        EXPECT_FLOAT_EQ(xQuatNormalize(&o, &c.q), c.len);
        ExpectQuatNear(o, c.normalised, 1e-7f);
        xQuat inPlace = c.q;
        EXPECT_FLOAT_EQ(xQuatNormalize(&inPlace, &inPlace), c.len);
        ExpectQuatNear(inPlace, c.normalised, 1e-7f);
        xQuatInv(&o, &c.q);
        ExpectQuatNear(o, c.inverse, 1e-7f);
    }
}

TEST_F(XQuatTest, MatrixRoundTrip) {
    const xVec3 axes[] = {g_X3, g_Y3, g_Z3, {0.48f, -0.6f, 0.64f}};
    // The angles crowd 0 and a half turn from both sides. Near a half turn the scalar part is
    // almost 0, so a conversion dividing by it would lose its precision.
    const float angles[] = {0.0001f, 0.5f, 2.0f, 3.13f, 3.1415f, -3.14f};
    for (const xVec3& a : axes) {
        for (float t : angles) {
            SCOPED_TRACE(testing::Message() << a.x << "," << a.y << "," << a.z << " t=" << t);
            xMat3x3 m;
            xMat3x3RotC(&m, a.x, a.y, a.z, t);
            xQuat q;
            xQuatFromMat(&q, &m);
            EXPECT_GE(q.s, 0.0f);
            EXPECT_NEAR(QuatDot(q, q), 1.0f, 1e-5f);
            xMat3x3 back;
            // A non-zero start value shows that the conversion itself clears the flags.
            back.flags = 7;
            xQuatToMat(&q, &back);
            EXPECT_EQ(back.flags, 0);
            ExpectMatNear(back, m, 2e-5f);
            // The same correspondence as the axis-angle constructors.
            xQuat fromAxis;
            xQuatFromAxisAngle(&fromAxis, &a, t);
            EXPECT_NEAR(std::fabs(QuatDot(fromAxis, q)), 1.0f, 1e-5f);
        }
    }
    xQuat q;
    xQuatFromMat(&q, &g_I3);
    ExpectQuatNear(q, g_IQ, 0.0f);
}

TEST_F(XQuatTest, ProductAndDifference) {
    xQuat a, b, ab, expected;
    xQuatFromAxisAngleC(&a, 0.0f, 0.0f, 1.0f, 0.3f);
    xQuatFromAxisAngleC(&b, 0.0f, 0.0f, 1.0f, 0.5f);
    xQuatFromAxisAngleC(&expected, 0.0f, 0.0f, 1.0f, 0.8f);
    xQuatMul(&ab, &a, &b);
    // Turns about one axis add up, 0.3 + 0.5 = 0.8, whatever the order of the factors; the pairs
    // below are what pin the order.
    ExpectQuatNear(ab, expected, 1e-6f);
    xQuatMul(&a, &a, &a); // in place
    xQuatFromAxisAngleC(&expected, 0.0f, 0.0f, 1.0f, 0.6f);
    ExpectQuatNear(a, expected, 1e-6f);

    // a * diff(a, b) = b, the scalar part of the difference kept non-negative.
    const xQuat pairs[][2] = {
        {{{0.1f, 0.2f, 0.3f}, 0.9f}, {{-0.5f, 0.1f, 0.0f}, 0.6f}},
        {{{0.0f, 0.0f, 0.0f}, 1.0f}, {{0.0f, 0.0f, 1.0f}, -0.1f}},
        {{{0.7f, 0.0f, 0.0f}, -0.7f}, {{0.0f, 0.7f, 0.0f}, 0.7f}},
    };
    for (const auto& p : pairs) {
        xQuat na, nb, d, back;
        xQuatNormalize(&na, &p[0]);
        xQuatNormalize(&nb, &p[1]);
        xQuatDiff(&d, &na, &nb);
        // In the second pair the plain difference has a scalar of about -0.1, so it is negated.
        // The product then comes out as -nb, hence the absolute value below.
        EXPECT_GE(d.s, 0.0f);
        xQuatMul(&back, &na, &d);
        EXPECT_NEAR(std::fabs(QuatDot(back, nb)), 1.0f, 1e-6f);
    }
}

TEST_F(XQuatTest, Slerp) {
    const xQuat a = g_IQ;
    const xQuat b = {{0.0f, 0.0f, -0.94898f}, -0.31532f};
    const xQuat negB = {{0.0f, 0.0f, 0.94898f}, 0.31532f};
    struct Case {
        float t;
        xQuat expected;
    };
    // The dot product of a and b is -0.31532, so b is negated first. The arc to negB is
    // acos(0.31532), about 1.25; half of it, 0.625, gives sine 0.5851 and cosine 0.81096.
    const Case cases[] = {
        {0.0f, a},
        {0.5f, {{0.0f, 0.0f, 0.5851f}, 0.81096f}},
        {1.0f, negB}, // the shorter way round
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        xQuat o;
        xQuatSlerp(&o, &a, &b, c.t);
        ExpectQuatNear(o, c.expected, 1e-4f);
    }
    // The output may be either input.
    xQuat inA = a, inB = b;
    xQuatSlerp(&inA, &inA, &b, 0.5f);
    xQuatSlerp(&inB, &a, &inB, 0.5f);
    ExpectQuatNear(inA, inB, 0.0f);

    // A quarter turn about Z, halfway: the eighth turn.
    xQuat quarter, eighth, o;
    xQuatFromAxisAngleC(&quarter, 0.0f, 0.0f, 1.0f, kPi / 2.0f);
    xQuatFromAxisAngleC(&eighth, 0.0f, 0.0f, 1.0f, kPi / 4.0f);
    xQuatSlerp(&o, &g_IQ, &quarter, 0.5f);
    ExpectQuatNear(o, eighth, 1e-6f);

    // Nearly equal quaternions (cosine >= 0.999) blend linearly, then normalise.
    xQuat near;
    xQuatFromAxisAngleC(&near, 0.0f, 1.0f, 0.0f, 0.08f);
    xQuatSlerp(&o, &g_IQ, &near, 0.25f);
    // The weights are 0.75 and 0.25, and the cosine is cos(0.04), about 0.9992. A true slerp would
    // differ by about 1e-6 in y, so the tolerance of 1e-7 tells the two methods apart.
    const xQuat linear = {{0.0f, 0.25f * near.v.y, 0.0f}, 0.75f + 0.25f * near.s};
    xQuat expected;
    xQuatNormalize(&expected, &linear);
    ExpectQuatNear(o, expected, 1e-7f);
}

} // namespace
