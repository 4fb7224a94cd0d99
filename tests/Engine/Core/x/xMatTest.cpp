/*
 * Checks the matrix routines against hand-worked rows, against each other and by undoing what they
 * did. Matrices are made of the rows right, up and at, plus pos in the 4x3 form, and a point is
 * multiplied from the left, so in a product the left matrix acts first. Many cases also follow the
 * flags field, because some routines clear it and others leave it as it was. Outputs that alias an
 * input and degenerate input such as zero rows, parallel vectors or half turns get tests of their
 * own.
 */
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMath.h"
#include "MathTestSupport.h"

#include <cmath>

namespace {

class XMatTest : public ::testing::Test {
protected:
    void SetUp() override { InitIdentityTransform(); }
};

xMat3x3 Rows(const xVec3& r, const xVec3& u, const xVec3& a, int flags = 0) {
    xMat3x3 m{};
    m.right = r;
    m.up = u;
    m.at = a;
    m.flags = flags;
    return m;
}

// Builds the test transforms: rotation first, then scale in place, and the position last so that
// the scale does not touch it.
xMat4x3 Transform(float yaw, float pitch, float roll, const xVec3& scale, const xVec3& pos) {
    xMat4x3 m{};
    xMat3x3Euler(&m, yaw, pitch, roll);
    xMat3x3MulScaleC(&m, &m, scale.x, scale.y, scale.z);
    m.pos = pos;
    return m;
}

TEST_F(XMatTest, EulerRoundTrip) {
    struct Case {
        xVec3 in, out;
    };
    // Yaw and roll come back in the range from 0 to 2 pi, so -0.3 returns as 2 pi - 0.3. At a
    // pitch of a quarter turn, yaw and roll turn about the same axis and just one combination
    // survives: 0.3 + 0.7 = 1.0 looking up, 0.3 - 0.7 = -0.4 looking down.
    const Case cases[] = {
        {{0.3f, 0.4f, 0.5f}, {0.3f, 0.4f, 0.5f}},
        {{-0.3f, 0.4f, -0.5f}, {kTwoPi - 0.3f, 0.4f, kTwoPi - 0.5f}},
        {{0.3f, -1.5707964f, 0.7f}, {1.0f, -1.5707964f, 0.0f}}, // straight up: roll folds into yaw
        {{0.3f, 1.5707964f, 0.7f}, {-0.4f, 1.5707964f, 0.0f}},  // straight down: yaw in (-2pi, 0]
        {{3.0f, -1.2f, 2.0f}, {3.0f, -1.2f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        xMat3x3 m;
        xMat3x3Euler(&m, &c.in);
        EXPECT_EQ(m.flags, 0);
        ExpectRightHandedOrthonormal(m, 1e-6f);
        xVec3 a;
        xMat3x3GetEuler(&m, &a);
        ExpectVecNear(a, c.out, 2e-6f);
    }
}

// Fixes which angle turns about which axis: yaw about Y, pitch about X, roll about Z.
TEST_F(XMatTest, EulerMatchesTheSingleAxisRotations) {
    xMat3x3 e, r;
    xMat3x3Euler(&e, 0.7f, 0.0f, 0.0f);
    xMat3x3RotY(&r, 0.7f);
    ExpectMatNear(e, r, 1e-7f);
    xMat3x3Euler(&e, 0.0f, 0.7f, 0.0f);
    xMat3x3RotX(&r, 0.7f);
    ExpectMatNear(e, r, 1e-7f);
    xMat3x3Euler(&e, 0.0f, 0.0f, 0.7f);
    xMat3x3RotZ(&r, 0.7f);
    ExpectMatNear(e, r, 1e-7f);
}

TEST_F(XMatTest, GetEulerClampsAnOutOfRangeAtRow) {
    // Rounding can push a row's component slightly past 1, where an arc sine gives NaN. The value
    // has to be clamped, which yields exactly the quarter turn and takes the branch with zero
    // roll.
    const xMat3x3 m = Rows(g_X3, g_NZ3, {0.0f, 1.000001f, 0.0f});
    xVec3 a;
    xMat3x3GetEuler(&m, &a);
    EXPECT_TRUE(AllFinite(a));
    EXPECT_EQ(a.y, -1.5707964f);
    EXPECT_EQ(a.z, 0.0f);
}

TEST_F(XMatTest, AxisAngleRotation) {
    xMat3x3 m;
    xMat3x3RotC(&m, 0.0f, 0.0f, 1.0f, 0.5f);
    xVec3 o;
    xMat3x3RMulVec(&o, &m, &g_X3);
    // A positive angle about +Z turns +X towards +Y.
    ExpectVecNear(o, {std::cos(0.5f), std::sin(0.5f), 0.0f}, 1e-7f);
    xVec3 axis;
    float t;
    xMat3x3GetRotC(&m, &axis, &t);
    // The extracted axis is the negated one although the angle stays positive, so axis and angle
    // cannot be fed straight back to get the same matrix.
    ExpectVecNear(axis, g_NZ3, 1e-6f);
    EXPECT_NEAR(t, 0.5f, 1e-6f);

    // Angle exactly 0 copies the identity whatever the axis.
    m.flags = 9;
    xMat3x3RotC(&m, 0.0f, 0.0f, 0.0f, 0.0f);
    ExpectMatNear(m, g_I3, 0.0f);
    EXPECT_EQ(m.flags, 0);

    // The identity has no axis of its own, so +Y with an angle of 0 is returned.
    xMat3x3GetRotC(&g_I3, &axis, &t);
    ExpectVecNear(axis, g_Y3, 0.0f);
    EXPECT_EQ(t, 0.0f);
}

TEST_F(XMatTest, RotCMatchesRotateOnAxisAndGetRotCInvertsIt) {
    // For 0 < t < 0.99 pi the extracted axis is the negated one.
    const xVec3 axes[] = {{0.0f, 1.0f, 0.0f}, {0.6f, 0.0f, 0.8f}, {0.48f, -0.6f, 0.64f}, {-0.36f, 0.48f, -0.8f}};
    // The last angle, 3.1, lies just under 0.99 pi, about 3.110, where the half-turn handling
    // takes over.
    const float angles[] = {0.01f, 0.5f, 1.5f, 2.5f, 3.1f};
    for (const xVec3& a : axes) {
        for (float t : angles) {
            SCOPED_TRACE(testing::Message() << a.x << "," << a.y << "," << a.z << " t=" << t);
            xMat3x3 m;
            xMat3x3RotC(&m, a.x, a.y, a.z, t);
            ExpectRightHandedOrthonormal(m, 1e-6f);
            const xVec3 v = {0.3f, -1.2f, 2.0f};
            xVec3 viaMatrix, viaAxis;
            xMat3x3RMulVec(&viaMatrix, &m, &v);
            // The vector routine is an independent reference for the sense of rotation: matrix and
            // axis form must move the same point the same way.
            xVec3RotateOnAxis(&viaAxis, &v, &a, t);
            ExpectVecNear(viaMatrix, viaAxis, 1e-5f);
            xVec3 axis;
            float angle;
            xMat3x3GetRotC(&m, &axis, &angle);
            ExpectVecNear(axis, {-a.x, -a.y, -a.z}, 1e-4f);
            EXPECT_NEAR(angle, t, 1e-4f);
        }
    }
}

TEST_F(XMatTest, GetRotCNearAHalfTurn) {
    // Within one per cent of pi the angle becomes pi and the axis is rebuilt from the diagonal;
    // the rotation by pi about it must be the matrix again (either sign of the axis will do).
    const xVec3 axes[] = {
        {0.0f, 1.0f, 0.0f},  {1.0f, 0.0f, 0.0f},    {0.0f, 0.6f, -0.8f},   {0.6f, 0.0f, -0.8f},
        {0.6f, -0.8f, 0.0f}, {0.48f, -0.6f, 0.64f}, {-0.48f, -0.6f, 0.64f}, {0.48f, 0.6f, -0.64f},
    };
    for (const xVec3& a : axes) {
        for (float t : {3.14159f, 3.1415927f}) {
            SCOPED_TRACE(testing::Message() << a.x << "," << a.y << "," << a.z << " t=" << t);
            xMat3x3 m;
            xMat3x3RotC(&m, a.x, a.y, a.z, t);
            xVec3 axis;
            float angle;
            xMat3x3GetRotC(&m, &axis, &angle);
            // Exact even for 3.14159, because the angle is replaced by pi and not computed.
            EXPECT_EQ(angle, kPi);
            EXPECT_NEAR(axis.length(), 1.0f, 1e-5f);
            // The absolute value accepts both axis and negated axis, which describe the same half
            // turn.
            EXPECT_NEAR(std::fabs(Dot3(axis, a)), 1.0f, 1e-4f);
            xMat3x3 back;
            xMat3x3RotC(&back, axis.x, axis.y, axis.z, angle);
            ExpectMatNear(back, m, 1e-4f);
        }
    }
}

TEST_F(XMatTest, InvertOfASingularMatrixIsItsAdjugate) {
    // The second row is twice the first, so the determinant is 0. The cofactors are then left
    // undivided instead of becoming infinite; the first is 4 * 1 - 6 * 0 = 4.
    const xMat3x3 m = Rows({1.0f, 2.0f, 3.0f}, {2.0f, 4.0f, 6.0f}, {1.0f, 0.0f, 1.0f});
    xMat3x3 o{};
    o.flags = 5;
    xMat3x3Invert(&o, &m);
    ExpectRowsNear(o, {4.0f, -2.0f, 0.0f}, {4.0f, -2.0f, 0.0f}, {-4.0f, 2.0f, 0.0f}, 0.0f);
    EXPECT_EQ(o.flags, 5);
}

TEST_F(XMatTest, AffineInverseMapsPointsBack) {
    // A rigid transform, one with uneven scale, and one whose scales differ by a factor of 10000.
    // An inverse that merely transposed the rotation would pass only the first.
    const xMat4x3 cases[] = {
        Transform(0.3f, 0.4f, 0.5f, {1.0f, 1.0f, 1.0f}, {1.0f, 2.0f, 3.0f}),
        Transform(-2.0f, 1.1f, 0.2f, {2.0f, 0.5f, 3.0f}, {-5.0f, 0.0f, 7.5f}),
        Transform(0.0f, 0.0f, 0.0f, {0.01f, 100.0f, 1.0f}, {0.0f, -1.0f, 0.0f}),
    };
    const xVec3 points[] = {{0.0f, 0.0f, 0.0f}, {1.0f, -2.0f, 0.5f}, {10.0f, 3.0f, -4.0f}};
    for (const xMat4x3& m : cases) {
        xMat4x3 inv, product;
        xMat4x3Invert(&inv, &m);
        // Applies m and then its inverse, so both the rotation part and the position must cancel.
        xMat4x3Mul(&product, &m, &inv);
        ExpectMatNear(product, g_I3, 1e-5f);
        ExpectVecNear(product.pos, g_O3, 1e-4f);
        for (const xVec3& p : points) {
            xVec3 world, back;
            xMat4x3ToWorld(&world, &m, &p);
            xMat4x3ToWorld(&back, &inv, &world);
            ExpectVecNear(back, p, 1e-4f);
        }
    }
}

TEST_F(XMatTest, ProductsMayAliasTheirInputs) {
    const xMat4x3 a = Transform(0.3f, 0.4f, 0.5f, {1.0f, 2.0f, 1.0f}, {1.0f, 2.0f, 3.0f});
    const xMat4x3 b = Transform(-1.0f, 0.2f, 2.0f, {1.0f, 1.0f, 0.5f}, {-4.0f, 0.0f, 1.0f});
    xMat4x3 expected;
    xMat4x3Mul(&expected, &a, &b);

    xMat4x3 left = a, right = b;
    // Writing into an operand is allowed on either side. The tolerance of 0 demands the same
    // result to the last bit as with a separate output.
    xMat3x3Mul(&left, &left, &b);
    ExpectMatNear(left, expected, 0.0f);
    xMat3x3Mul(&right, &a, &right);
    ExpectMatNear(right, expected, 0.0f);

    xMat4x3 full = a;
    // In the full product the position also depends on the inputs, so it too must be read before
    // it is overwritten.
    xMat4x3Mul(&full, &full, &b);
    ExpectMatNear(full, expected, 0.0f);
    ExpectVecNear(full.pos, expected.pos, 0.0f);

    // The product applies a first: a point through a then b.
    const xVec3 p = {0.5f, -1.0f, 2.0f};
    xVec3 viaA, viaBoth, direct;
    xMat4x3ToWorld(&viaA, &a, &p);
    xMat4x3ToWorld(&viaBoth, &b, &viaA);
    xMat4x3ToWorld(&direct, &expected, &p);
    ExpectVecNear(direct, viaBoth, 1e-5f);
}

TEST_F(XMatTest, SingleAxisProductsEqualFullProducts) {
    const xMat4x3 m = Transform(0.3f, -0.4f, 1.5f, {1.0f, 2.0f, 0.5f}, g_O3);
    const float t = 0.7f;
    xMat3x3 rx, ry;
    xMat3x3RotX(&rx, t);
    xMat3x3RotY(&ry, t);
    struct Case {
        const char* name;
        void (*op)(xMat3x3*, const xMat3x3*, float);
        const xMat3x3* left;
        const xMat3x3* right;
    };
    // The operands show the side: LMul puts the rotation on the left, so it acts before m, and
    // RMul puts it on the right, so it acts after m.
    const Case cases[] = {
        {"LMulRotX", xMat3x3LMulRotX, &rx, &m},
        {"LMulRotY", xMat3x3LMulRotY, &ry, &m},
        {"RMulRotY", xMat3x3RMulRotY, &m, &ry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xMat3x3 expected;
        xMat3x3Mul(&expected, c.left, c.right);
        xMat3x3 out{};
        // A non-zero start value shows that flags are cleared when the output is another matrix.
        out.flags = 3;
        c.op(&out, &m, t);
        ExpectMatNear(out, expected, 1e-6f);
        EXPECT_EQ(out.flags, 0);
        // Copies just the 3x3 part of m, which lets the operation work in place without changing
        // the shared input.
        xMat3x3 inPlace = m;
        inPlace.flags = 3;
        c.op(&inPlace, &inPlace, t);
        ExpectMatNear(inPlace, expected, 1e-6f);
        EXPECT_EQ(inPlace.flags, 3); // untouched in place
    }
}

TEST_F(XMatTest, TransposeScaleAndVectorProducts) {
    const xMat3x3 m = Rows({1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {7.0f, 8.0f, 9.0f}, 4);
    xMat3x3 t;
    xMat3x3Transpose(&t, &m);
    ExpectRowsNear(t, {1.0f, 4.0f, 7.0f}, {2.0f, 5.0f, 8.0f}, {3.0f, 6.0f, 9.0f}, 0.0f);
    EXPECT_EQ(t.flags, 0);
    xMat3x3 inPlace = m;
    xMat3x3Transpose(&inPlace, &inPlace);
    ExpectMatNear(inPlace, t, 0.0f);
    EXPECT_EQ(inPlace.flags, 4);

    const xVec3 v = {1.0f, 0.0f, -1.0f};
    xVec3 o;
    xMat3x3RMulVec(&o, &m, &v);
    // Here the vector weights the rows: 1 * right - 1 * at = 1 - 7, 2 - 8, 3 - 9.
    ExpectVecNear(o, {-6.0f, -6.0f, -6.0f}, 0.0f);
    xMat3x3LMulVec(&o, &m, &v);
    // Here each row is dotted with the vector: 1 - 3, 4 - 6, 7 - 9.
    ExpectVecNear(o, {-2.0f, -2.0f, -2.0f}, 0.0f);

    xMat3x3 s;
    xMat3x3ScaleC(&s, 2.0f, 3.0f, 4.0f);
    xMat3x3 r;
    xMat3x3Euler(&r, 0.3f, 0.2f, 0.1f);
    // With the scale on the left each row of the rotation is multiplied by one factor, so the row
    // lengths are the 2, 3 and 4 read back below.
    xMat3x3Mul(&s, &s, &r);
    xVec3 scale;
    xMat3x3GetScale(&s, &scale);
    ExpectVecNear(scale, {2.0f, 3.0f, 4.0f}, 1e-6f);
}

TEST_F(XMatTest, NormaliseRows) {
    const xMat3x3 zero{};
    xMat3x3 o{};
    o.flags = 6;
    xMat3x3Normalize(&o, &zero);
    // A row of length zero has no direction and becomes +Y instead of dividing by zero. The result
    // is then no usable rotation, since all three rows are equal.
    ExpectRowsNear(o, g_Y3, g_Y3, g_Y3, 0.0f);
    EXPECT_EQ(o.flags, 6);

    const xMat3x3 m = Rows({0.0f, 0.0f, 3.0f}, {0.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    xMat3x3Normalize(&o, &m);
    ExpectRowsNear(o, g_Z3, g_Y3, g_X3, 1e-7f);
}

TEST_F(XMatTest, LookVec) {
    struct Case {
        xVec3 v;
        xVec3 right, up, at;
        float len;
    };
    const float h = 0.5f * std::sqrt(2.0f);
    // The at row is the reversed vector and the return value its length. A vertical or zero vector
    // leaves the level right axis undefined, so +X is used; the zero vector gets the same frame as
    // one pointing straight up, with a length of 0.
    const Case cases[] = {
        {{0.0f, 0.0f, -1.0f}, g_X3, g_Y3, g_Z3, 1.0f},
        {{0.0f, 0.0f, 0.0f}, g_X3, g_Z3, g_NY3, 0.0f},
        {{0.0f, 2.0f, 0.0f}, g_X3, g_Z3, g_NY3, 2.0f},
        {{0.0f, -3.0f, 0.0f}, g_X3, g_NZ3, g_Y3, 3.0f},
        {{4.0f, 0.0f, 0.0f}, g_Z3, g_Y3, g_NX3, 4.0f},
        {{-1.0f, 0.0f, -1.0f}, {h, 0.0f, -h}, g_Y3, {h, 0.0f, h}, std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.x << "," << c.v.y << "," << c.v.z);
        xMat3x3 m{};
        EXPECT_NEAR(xMat3x3LookVec(&m, &c.v), c.len, 1e-6f);
        ExpectRowsNear(m, c.right, c.up, c.at, 1e-6f);
    }
    // Any direction gives a right-handed frame looking along -v with a level right axis.
    for (const xVec3& v : {xVec3{0.3f, 0.9f, -0.1f}, xVec3{-5.0f, -2.0f, 1.0f}, xVec3{0.0f, 1.0f, 0.01f}}) {
        xMat3x3 m;
        const float len = xMat3x3LookVec(&m, &v);
        ExpectRightHandedOrthonormal(m, 1e-5f);
        EXPECT_NEAR(m.right.y, 0.0f, 1e-6f);
        ExpectVecNear(m.at, {-v.x / len, -v.y / len, -v.z / len}, 1e-5f);
    }
}

TEST_F(XMatTest, LookAtPointsItsAtRowFromTheSecondPointToTheFirst) {
    const xVec3 axis{0.0f, 5.0f, 0.0f}, origin{0.0f, 0.0f, 0.0f};
    xMat3x3 m{};
    // The at row is the first point minus the second, here straight up with length 5, which gives
    // the same frame as LookVec with a vector pointing down.
    EXPECT_NEAR(xMat3x3LookAt(&m, &axis, &origin), 5.0f, 1e-6f);
    ExpectRowsNear(m, g_X3, g_NZ3, g_Y3, 1e-6f);
    const xVec3 a{1.0f, 0.0f, 3.0f}, b{1.0f, 0.0f, 1.0f};
    EXPECT_NEAR(xMat3x3LookAt(&m, &a, &b), 2.0f, 1e-6f);
    ExpectVecNear(m.at, g_Z3, 1e-6f);
}

TEST_F(XMatTest, LookVec4And5) {
    struct Case {
        bool five;
        xVec3 dir, hint;
        xVec3 right, up, at;
        float len;
    };
    // LookVec5 takes the up row from the hint and LookVec4 the right row, so the same Z and Y give
    // different frames. When direction and hint are parallel, both fall back to the same fixed
    // choice. The hint is not normalised before that check: (0, 3, 1) against +Z has a dot of 1
    // and counts as parallel although it is not, while (0, 3, 0.5) gives 0.5 and passes.
    const Case cases[] = {
        {true, g_Z3, g_Y3, g_X3, g_Y3, g_Z3, 1.0f},
        {false, g_Z3, g_Y3, g_Y3, g_NX3, g_Z3, 1.0f},
        {true, g_Y3, g_Y3, g_NZ3, g_NX3, g_Y3, 1.0f},
        {false, g_Y3, g_Y3, g_NZ3, g_NX3, g_Y3, 1.0f},
        {true, g_Z3, g_Z3, g_NX3, g_NY3, g_Z3, 1.0f},
        {false, g_Z3, g_Z3, g_NX3, g_NY3, g_Z3, 1.0f},
        {true, {0.0f, 0.0f, 5.0f}, {0.0f, 3.0f, 0.5f}, g_X3, g_Y3, g_Z3, 5.0f},   // hint need not be unit
        {false, {0.0f, 0.0f, 5.0f}, {0.0f, 3.0f, 1.0f}, g_NX3, g_NY3, g_Z3, 5.0f}, // dot above 0.99999
        {true, {0.00005f, 0.0f, 0.00005f}, g_Y3, g_X3, g_Y3, g_Z3, 0.0f},  // too short: identity
        {false, {0.0f, 0.00009f, 0.0f}, g_Y3, g_X3, g_Y3, g_Z3, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.five ? "LookVec5 " : "LookVec4 ") << c.dir.x << "," << c.dir.y << "," << c.dir.z);
        xMat3x3 m{};
        m.flags = 2;
        const float len = c.five ? xMat3x3LookVec5(&m, c.dir.x, c.dir.y, c.dir.z, &c.hint)
                                 : xMat3x3LookVec4(&m, c.dir.x, c.dir.y, c.dir.z, &c.hint);
        EXPECT_NEAR(len, c.len, 1e-6f);
        ExpectRowsNear(m, c.right, c.up, c.at, 1e-6f);
        EXPECT_EQ(m.flags, c.len == 0.0f ? 0 : 2); // only the identity copy writes flags
    }
}

TEST_F(XMatTest, LookVec5WithAZeroHintStaysFinite) {
    const xVec3 zero = g_O3;
    xMat3x3 m;
    // A zero hint has a dot of 0 and so does not count as parallel, yet its cross product is zero
    // too. The frame must still come out complete, with the direction unchanged.
    EXPECT_EQ(xMat3x3LookVec5(&m, 0.0f, 0.0f, 2.0f, &zero), 2.0f);
    ExpectRightHandedOrthonormal(m, 1e-6f);
    ExpectVecNear(m.at, g_Z3, 0.0f);
    EXPECT_EQ(xMat3x3LookVec4(&m, 1.0f, 0.0f, 0.0f, &zero), 1.0f);
    ExpectRightHandedOrthonormal(m, 1e-6f);
}

TEST_F(XMatTest, OrthonormaliseKeepsTheFacing) {
    // The rows are slightly skewed and not of unit length, and the call below works in place.
    xMat4x3 m{};
    m.right = {1.2f, 0.1f, -0.1f};
    m.up = {0.2f, 0.9f, 0.1f};
    m.at = {0.0f, 0.3f, 2.0f};
    m.pos = {1.0f, 2.0f, 3.0f};
    xMat4x3Orthonormalize(&m, &m);
    ExpectRightHandedOrthonormal(m, 1e-6f);
    const float atLen = std::sqrt(0.09f + 4.0f);
    // The at row is just scaled to unit length, sqrt(0.3^2 + 2^2) being about 2.022; right and up
    // are the rows that give way.
    ExpectVecNear(m.at, {0.0f, 0.3f / atLen, 2.0f / atLen}, 1e-6f);
    ExpectVecNear(m.pos, {1.0f, 2.0f, 3.0f}, 0.0f);
}

TEST_F(XMatTest, RotateAboutALineAndMoveLocally) {
    const xVec3 p = {1.0f, 2.0f, 3.0f};
    xMat4x3 m;
    // A quarter turn about the line through p parallel to X, so the position must make up for p
    // not being at the origin.
    xMat4x3RotX(&m, 1.5707964f, &p);
    xVec3 o;
    xMat4x3ToWorld(&o, &m, &p);
    ExpectVecNear(o, p, 1e-6f); // points of the line stay
    const xVec3 q = {5.0f, 3.0f, 3.0f};
    xMat4x3ToWorld(&o, &m, &q);
    // Relative to p the point is (4, 1, 0), which turns to (4, 0, 1); adding p gives (5, 2, 4).
    ExpectVecNear(o, {5.0f, 2.0f, 4.0f}, 1e-6f); // +Y offset turns to +Z

    xMat4x3 n = Transform(0.0f, 0.0f, 0.0f, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f});
    // Without rotation the local axes are the world's, so y goes from 1 to 3 and the next call
    // takes z from 1 to 0.
    xMat4x3MoveLocalUp(&n, 2.0f);
    xMat4x3MoveLocalAt(&n, -1.0f);
    ExpectVecNear(n.pos, {1.0f, 3.0f, 0.0f}, 0.0f);
}

} // namespace
