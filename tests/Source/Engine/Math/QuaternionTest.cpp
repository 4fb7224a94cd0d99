/*
 * Checks quaternion building from Euler angles and spherical interpolation, both against worked
 * numbers and against properties the result must keep. The Euler tests compare components first,
 * then rebuild a rotation matrix from the quaternion and hold it against the Euler matrix. The
 * Slerp tests pin the sign of the result, the switch between lerp and the spherical formula, and
 * output that shares storage with an input. Sign matters throughout: q and -q are the same
 * rotation, but the component checks tell them apart.
 */
#include "Source/Engine/Math/Quaternion.h"

#include "Source/Engine/Math/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Math::Quaternion;

// Stores the components as given, without normalising, so tests can pass lengths other than 1.
Quaternion Q(float x, float y, float z, float w) {
    Quaternion q;
    q.v = Math::Vector4(x, y, z, w);
    return q;
}

// Compares components, not rotations, so -q does not pass for q. A NaN component fails at any
// tolerance, and a tolerance of 0 demands equal values.
void ExpectQuat(const Quaternion& q, float x, float y, float z, float w, float tolerance = 1e-6f) {
    EXPECT_NEAR(q.v.data.x, x, tolerance);
    EXPECT_NEAR(q.v.data.y, y, tolerance);
    EXPECT_NEAR(q.v.data.z, z, tolerance);
    EXPECT_NEAR(q.v.data.w, w, tolerance);
}

// The rotation matrix of a unit quaternion (column vectors), to compare with the Euler matrix.
void ExpectSameRotation(const Quaternion& q, const Math::Matrix33& m) {
    const float x = q.v.data.x, y = q.v.data.y, z = q.v.data.z, w = q.v.data.w;
    // Each entry multiplies components in pairs, so q and -q give the same matrix and a wrong
    // overall sign goes unnoticed here.
    const float r[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
        {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
        {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)},
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(r[i][j], AsMtx(m)[i][j], 2e-6f) << i << "," << j;
}

TEST(QuaternionTest, MakeEulerWorkedValues) {
    struct Case {
        float yaw, pitch, roll;
        float x, y, z, w;
    };
    // Yaw turns about Y, pitch about X and roll about Z, each entering as its half angle. In the
    // second row w = cos 0.15 * cos 0.2 * cos 0.25 + sin 0.15 * sin 0.2 * sin 0.25 = 0.93893 +
    // 0.00735 = 0.94628. In the third row z = sin 1.5 and w = cos 1.5.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
        {0.3f, 0.4f, 0.5f, 0.2265663f, 0.0933066f, 0.2109838f, 0.9462808f},
        {0.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.9974949f, 0.0707372f}, // trace <= 0, largest diagonal z
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yaw << " " << c.pitch << " " << c.roll);
        Quaternion q;
        q.MakeEuler(c.yaw, c.pitch, c.roll);
        ExpectQuat(q, c.x, c.y, c.z, c.w);
        Quaternion fromVector;
        // The vector overload reads x as yaw, y as pitch and z as roll, and must match the
        // three-float form with no tolerance.
        fromVector.MakeEuler(Math::Vector(c.yaw, c.pitch, c.roll));
        ExpectQuat(fromVector, q.v.data.x, q.v.data.y, q.v.data.z, q.v.data.w, 0.0f);
    }
}

TEST(QuaternionTest, MakeEulerDescribesTheEulerMatrixOnEveryBranch) {
    struct Case {
        float yaw, pitch, roll;
    };
    // A turn of 3 radians about one axis gives a trace of 1 + 2 cos 3 = -0.98 and leaves that axis
    // with the largest diagonal: roll picks z, yaw y and pitch x. The first row has a positive
    // trace.
    const Case cases[] = {
        {0.3f, 0.4f, 0.5f},  {0.0f, 0.0f, 3.0f},   {3.0f, 0.0f, 0.0f},   {0.0f, 3.0f, 0.0f},  {2.9f, 0.1f, -2.8f},
        {-2.0f, 1.2f, 2.5f}, {1.0f, -1.5f, -3.1f}, {3.1415926f, 0, 0.0f}, {0.0f, 0.0f, -3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yaw << " " << c.pitch << " " << c.roll);
        Quaternion q;
        q.MakeEuler(c.yaw, c.pitch, c.roll);
        Math::Matrix33 m;
        m.MakeEulerInternal(c.yaw, c.pitch, c.roll);
        ExpectSameRotation(q, m);
        // The matrix comparison cannot see the sign, so the choice of the non-negative w is
        // checked separately.
        EXPECT_GE(q.v.data.w, 0.0f);
        // This is the squared length; for a unit quaternion it is 1 as well, so no root is needed.
        const float len = q.v.data.x * q.v.data.x + q.v.data.y * q.v.data.y + q.v.data.z * q.v.data.z + q.v.data.w * q.v.data.w;
        EXPECT_NEAR(len, 1.0f, 2e-6f);
    }
}

TEST(QuaternionTest, SlerpWorkedValues) {
    // A quaternion holds half the turn: 90 degrees is sin and cos of 45 (r2), and half of that
    // turn is sin and cos of 22.5, which is pi / 8.
    const float s8 = std::sin(3.14159265f / 8), c8 = std::cos(3.14159265f / 8);
    const float r2 = std::sqrt(0.5f);
    const Quaternion identity = Q(0, 0, 0, 1);
    // The squares of x, y and z add up to 0.01 + 0.25 + 0.09 = 0.35, so this w makes the length 1.
    const Quaternion a = Q(0.1f, -0.5f, 0.3f, std::sqrt(1.0f - 0.35f));
    const Quaternion negA = Q(-a.v.data.x, -a.v.data.y, -a.v.data.z, -a.v.data.w);
    // The dot with the identity is -0.31532, so the start is negated and the path runs from (0, 0,
    // 0, -1). The angle is acos 0.31532 = 71.6 degrees; halfway, sin 35.8 = 0.5851 and cos 35.8 =
    // 0.81096, both negative.
    const Quaternion b = Q(0, 0, -0.94898f, -0.31532f);
    struct Case {
        const char* name;
        Quaternion from, to;
        float t;
        Quaternion expected;
    };
    const Case cases[] = {
        {"equal inputs", a, a, 0.4f, a},
        {"opposite inputs, t 0", a, negA, 0.0f, negA},
        {"opposite inputs, t 0.3", a, negA, 0.3f, negA},
        {"opposite inputs, t 1", a, negA, 1.0f, negA},
        {"quarter turn about Z halved", identity, Q(0, 0, r2, r2), 0.5f, Q(0, 0, s8, c8)},
        {"negative dot, t 0", identity, b, 0.0f, Q(0, 0, 0, -1)},
        {"negative dot, t 0.5", identity, b, 0.5f, Q(0, 0, -0.5851f, -0.81096f)},
        {"negative dot, t 1", identity, b, 1.0f, b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quaternion o;
        // With a negative dot the result takes the sign of the end, so t = 0 gives the negated
        // start and t = 1 gives the end unchanged.
        Math::Slerp(o, c.from, c.to, c.t);
        ExpectQuat(o, c.expected.v.data.x, c.expected.v.data.y, c.expected.v.data.z, c.expected.v.data.w, 2e-5f);
    }
}

TEST(QuaternionTest, SlerpLerpsOnlyAboveTheDotThreshold) {
    // At t = 0 the lerp branch returns a renormalised and the spherical branch returns a as it is,
    // so a start of length d (dot d with the identity) shows which branch ran.
    struct Case {
        float d;
        float expectedW;
    };
    // The threshold itself still belongs to the spherical branch: 0.9995 comes back as it is,
    // while 0.9996 is renormalised to 1. A dot above 1, as with 1.5, takes the lerp branch too.
    const Case cases[] = {{0.9996f, 1.0f}, {0.9995f, 0.9995f}, {0.9994f, 0.9994f}, {1.5f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        Quaternion o;
        Math::Slerp(o, Q(0, 0, 0, c.d), Q(0, 0, 0, 1), 0.0f);
        EXPECT_FLOAT_EQ(o.v.data.w, c.expectedW);
    }
    // A zero lerp result stays zero.
    Quaternion o;
    // The dot is 3, so this lerps: 1 * 1.5 + 3 * -0.5 = 0. Renormalising that length would divide
    // by zero.
    Math::Slerp(o, Q(0, 0, 0, 1), Q(0, 0, 0, 3), -0.5f);
    ExpectQuat(o, 0, 0, 0, 0, 0.0f);
}

TEST(QuaternionTest, SlerpOfNearlyOppositeInputsStaysFinite) {
    Quaternion o;
    // The dot lies just beyond -1, where rounding could push an arc cosine out of its domain; the
    // zero tolerance below rejects a NaN.
    Math::Slerp(o, Q(0, 0, 0, 1), Q(0, 0, 0, -1.0000001f), 0.5f);
    ExpectQuat(o, 0, 0, 0, -1, 0.0f);
}

TEST(QuaternionTest, SlerpOutputMayAliasAnInput) {
    const Quaternion a = Q(0, 0, 0, 1), b = Q(0, std::sqrt(0.5f), 0, std::sqrt(0.5f));
    Quaternion expected;
    Math::Slerp(expected, a, b, 0.25f);
    Quaternion inA = a;
    // Writing a component of the output before all inputs are read would spoil the result. The dot
    // is about 0.707, so both aliased calls take the spherical branch.
    Math::Slerp(inA, inA, b, 0.25f);
    ExpectQuat(inA, expected.v.data.x, expected.v.data.y, expected.v.data.z, expected.v.data.w, 0.0f);
    Quaternion inB = b;
    Math::Slerp(inB, a, inB, 0.25f);
    ExpectQuat(inB, expected.v.data.x, expected.v.data.y, expected.v.data.z, expected.v.data.w, 0.0f);
}

} // namespace
