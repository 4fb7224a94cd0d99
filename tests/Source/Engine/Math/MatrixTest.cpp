/*
 * Tests the 3x4 matrix type: construction from angles and look directions, inverses,
 * normalization, and products. Small helpers build matrices by rows, by angles or by scale, and
 * the expected results are either written by hand or derived from properties such as an inverse
 * composing to identity. The columns are the left, up and forward axes followed by the position,
 * and vectors are multiplied on the right. Many cases reuse an input as the output, since the
 * operations must allow that.
 */
#include "Source/Engine/Math/Matrix.h"

#include "Source/Engine/Math/Scalar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

using Math::Matrix33;
using Math::Matrix43;
using Math::Vector;

constexpr float kMatrixPi = 3.14159265358979f;
constexpr float kHalfPi = 1.5707964f;

// Takes exactly twelve values, row by row, with the position component last in each row. Fewer
// leave elements unset, and more would write past the matrix.
Matrix43 Rows(std::initializer_list<float> twelve) {
    Matrix43 m;
    float* out = &AsMtx(m)[0][0];
    for (float f : twelve) *out++ = f;
    return m;
}

Matrix43 Euler(float yaw, float pitch, float roll, float tx = 0.0f, float ty = 0.0f, float tz = 0.0f) {
    Matrix43 m;
    // The angles fill just the 3x3 part, so the matrix is initialised before they are written.
    m.MakeIdentity();
    m.MakeEulerInternal(yaw, pitch, roll);
    m.SetPos(tx, ty, tz);
    return m;
}

Matrix43 Scaled(float sx, float sy, float sz, float tx = 0.0f, float ty = 0.0f, float tz = 0.0f) {
    return Rows({sx, 0, 0, tx, 0, sy, 0, ty, 0, 0, sz, tz});
}

void ExpectNear(const Matrix43& actual, const Matrix43& expected, float tolerance) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(AsMtx(actual)[r][c], AsMtx(expected)[r][c], tolerance) << "(" << r << "," << c << ")";
}

void ExpectVector(const Vector& v, float x, float y, float z, float tolerance = 1e-6f) {
    EXPECT_NEAR(v.GetScalarX(), x, tolerance);
    EXPECT_NEAR(v.GetScalarY(), y, tolerance);
    EXPECT_NEAR(v.GetScalarZ(), z, tolerance);
}

float Dot(const Vector& a, const Vector& b) {
    return a.GetScalarX() * b.GetScalarX() + a.GetScalarY() * b.GetScalarY() + a.GetScalarZ() * b.GetScalarZ();
}

Vector Cross(const Vector& a, const Vector& b) {
    return Vector(a.GetScalarY() * b.GetScalarZ() - a.GetScalarZ() * b.GetScalarY(),
                  a.GetScalarZ() * b.GetScalarX() - a.GetScalarX() * b.GetScalarZ(),
                  a.GetScalarX() * b.GetScalarY() - a.GetScalarY() * b.GetScalarX());
}

// With unit, perpendicular axes this is +1 for a right-handed frame and -1 for a mirrored one,
// which the dot products between axes can't tell apart.
float Determinant(const Matrix33& m) { return Dot(Cross(m.GetLeft(), m.GetUp()), m.GetForward()); }

// A deterministic spread of well-conditioned general matrices.
Matrix43 General(int i) {
    const float s = static_cast<float>(i);
    return Rows({2.0f + 0.1f * s, 0.3f, -0.7f + 0.05f * s, 1.0f + s, 0.2f * s, 1.5f, 0.4f, -2.0f, -0.6f, 0.25f * s,
                 3.0f - 0.1f * s, 0.5f * s});
}

TEST(MatrixTest, CheckHintOrthonormal) {
    struct Case {
        const char* name;
        Matrix43 m;
        bool expected;
    };
    // The hint is a loose test that also accepts zero and evenly shrunken matrices, and axes of 2,
    // 0.5 and 0.5. True is therefore no proof of unit axes. For an even enlargement the limit
    // falls between 1.0009 and 1.002.
    const Case cases[] = {
        {"rotation", Euler(0.3f, 0.4f, 0.5f, 7, 8, 9), true},
        {"zero", Math::_matZero, true},
        {"uniform 0.5", Scaled(0.5f, 0.5f, 0.5f), true},
        {"uniform 1.0009", Scaled(1.0009f, 1.0009f, 1.0009f), true},
        {"uniform 1.002", Scaled(1.002f, 1.002f, 1.002f), false},
        {"long and short axes cancel", Scaled(2.0f, 0.5f, 0.5f), true},
        {"sheared", Rows({1, 0.1f, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.m.CheckHint(Math::HINT_ORTHONORMAL), c.expected) << c.name;
}

TEST(MatrixTest, ScaleQueries) {
    const Matrix43 m = Scaled(2.0f, 0.5f, 3.0f, 1, 2, 3);
    ExpectVector(m.GetScale(), 2.0f, 0.5f, 3.0f);
    // Each entry is one over the squared column length: 1 / 4, 1 / 0.25 and 1 / 9.
    ExpectVector(m.GetRecipScaleSqr(), 0.25f, 4.0f, 1.0f / 9.0f);
    const Matrix43 rotated = Euler(0.3f, -1.1f, 2.0f);
    ExpectVector(rotated.GetScale(), 1.0f, 1.0f, 1.0f);
    const Matrix43 flat = Scaled(0.0f, 1.0f, 1.0f);
    EXPECT_EQ(flat.GetScale().GetScalarX(), 0.0f);
    // A zero axis isn't guarded against, so its reciprocal is infinite and callers have to expect
    // that.
    EXPECT_TRUE(std::isinf(flat.GetRecipScaleSqr().GetScalarX()));
}

TEST(MatrixTest, OrthonormalInverseOfScaledMatrixKeepsOnlyTheTranslation) {
    Matrix43 m = Scaled(2.0f, 0.5f, 3.0f, 1, 2, 3);
    // The hint is a promise that the axes have unit length, and scale isn't undone. The full
    // inverse would have diagonal 0.5, 2, 1/3 and position (-0.5, -4, -1); a caller with scaled
    // axes needs HINT_ORTHOGONAL for that.
    m.Invert(Math::HINT_ORTHONORMAL);
    ExpectNear(m, Scaled(1, 1, 1, -1, -2, -3), 0.0f);
}

TEST(MatrixTest, InversesComposeToIdentity) {
    struct Case {
        const char* name;
        Matrix43 m;
        int method; // 0 orthogonal in place, 1 orthogonal copy, 2 orthonormal in place, 3 general
    };
    const Case cases[] = {
        {"scaled, orthogonal", Scaled(2.0f, 0.5f, 3.0f, 1, 2, 3), 0},
        {"scaled rotation, orthogonal copy", [] {
             // The scale multiplies the columns, so the axes stay perpendicular with lengths 2,
             // 0.25 and 4. That is what the orthogonal inverse relies on; scaling the rows of this
             // rotation would skew them.
             Matrix43 s;
             Math::Mul(s, Math::MATRIX_OP_SCALE, Euler(0.7f, -0.2f, 1.3f, -4, 5, 6), Vector(2.0f, 0.25f, 4.0f));
             return s;
         }(),
         1},
        {"rotation, orthonormal", Euler(0.3f, 0.4f, 0.5f, 1, -2, 3), 2},
        {"rotation, general", Euler(2.3f, -0.4f, 0.9f, 10, 20, 30), 3},
        {"general 1", General(1), 3},
        {"general 5", General(5), 3},
        {"general 9", General(9), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Working on a copy keeps c.m intact for the two products below.
        Matrix43 inv = c.m;
        switch (c.method) {
        case 0: inv.Invert(Math::HINT_ORTHOGONAL); break;
        case 1: Math::Invert(inv, c.m, Math::HINT_ORTHOGONAL); break;
        case 2: inv.Invert(Math::HINT_ORTHONORMAL); break;
        default: Math::Invert(inv, inv, Math::HINT_INVERTIBLE); break; // output aliasing the input
        }
        Matrix43 left, right;
        // The product is checked from both sides, covering the position as well as the axes.
        Math::Mul(left, inv, c.m);
        Math::Mul(right, c.m, inv);
        ExpectNear(left, Math::_matIdentity, 2e-5f);
        ExpectNear(right, Math::_matIdentity, 2e-5f);
    }
}

TEST(MatrixTest, SingularGeneralInverseIsNonFinite) {
    Matrix43 o;
    // The second row is twice the first, so the determinant is 0. The inverse reports no failure;
    // it just yields values that aren't finite.
    Math::Invert(o, Rows({1, 2, 3, 0, 2, 4, 6, 0, 1, 0, 1, 0}), Math::HINT_INVERTIBLE);
    EXPECT_FALSE(std::isfinite(AsMtx(o)[0][0]));
}

TEST(MatrixTest, EulerAnglesRoundTripAndPoles) {
    struct Case {
        float yaw, pitch, roll;
        float eYaw, ePitch, eRoll;
    };
    // At a pitch of a quarter turn, yaw and roll turn about the same axis and only their
    // combination survives. It is returned as yaw with roll 0: 0.3 + 0.7 = 1.0 at the negative
    // pole and 0.3 - 0.7 = -0.4 at the positive one.
    const Case cases[] = {
        {0.3f, 0.4f, 0.5f, 0.3f, 0.4f, 0.5f},
        {-2.5f, -1.2f, 3.0f, -2.5f, -1.2f, 3.0f},
        {0.3f, -kHalfPi, 0.7f, 1.0f, -kHalfPi, 0.0f},
        {0.3f, kHalfPi, 0.7f, -0.4f, kHalfPi, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yaw << " " << c.pitch << " " << c.roll);
        const Matrix43 m = Euler(c.yaw, c.pitch, c.roll);
        float yaw, pitch, roll;
        m.GetEuler(yaw, pitch, roll);
        EXPECT_NEAR(yaw, c.eYaw, 2e-6f);
        EXPECT_FLOAT_EQ(pitch, c.ePitch);
        EXPECT_NEAR(roll, c.eRoll, 2e-6f);
        // The angles read back rebuild the same rotation, poles included.
        ExpectNear(Euler(yaw, pitch, roll), m, 2e-6f);
    }
}

TEST(MatrixTest, GetEulerClampsAnElementJustPastOne) {
    Matrix43 m = Euler(0.0f, -kHalfPi, 0.0f);
    // This element is minus the sine of the pitch, here 1. Rounding can carry it just above 1,
    // where an unclamped arcsine gives NaN.
    AsMtx(m)[1][2] = 1.0000001f;
    float yaw, pitch, roll;
    m.GetEuler(yaw, pitch, roll);
    EXPECT_FLOAT_EQ(pitch, -kHalfPi);
    EXPECT_TRUE(std::isfinite(yaw));
    EXPECT_EQ(roll, 0.0f);
}

TEST(MatrixTest, EulerFrameIsRightHandedAndPitchTipsForwardDown) {
    const Matrix43 m = Euler(0.0f, 0.5f, 0.0f, 1, 2, 3);
    ExpectVector(m.GetForward(), 0.0f, -std::sin(0.5f), std::cos(0.5f));
    for (float a = -3.0f; a < 3.0f; a += 0.7f) {
        const Matrix43 r = Euler(a, 0.6f * a, -1.3f * a);
        // Left cross up must equal forward in a right-handed frame; the loop tries this with all
        // three angles changing together.
        const Vector f = Cross(r.GetLeft(), r.GetUp());
        ExpectVector(f, r.GetForward().GetScalarX(), r.GetForward().GetScalarY(), r.GetForward().GetScalarZ(), 2e-6f);
    }
    // Only the 3x3 part is written.
    ExpectVector(m.GetPos(), 1, 2, 3, 0.0f);
}

TEST(MatrixTest, LookConstruction) {
    struct Case {
        const char* name;
        int axis;
        Vector dir;
        int hintAxis;
        Vector hint;
        Vector left, up, forward;
    };
    // The direction becomes column `axis`, and the hint steers column `hintAxis`. A hint that is
    // zero or parallel to the direction can't do so, and a coordinate axis replaces it: +X in the
    // cases where the direction's x is 0, +Y where the direction is +X itself. A zero direction
    // yields three zero axes.
    const Case cases[] = {
        {"forward with +Y hint", 2, Vector(0, 0, 1), 1, Math::vec4OneY, Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)},
        {"direction equal to the hint", 2, Vector(0, 1, 0), 1, Vector(0, 1, 0), Vector(0, 0, 1), Vector(1, 0, 0),
         Vector(0, 1, 0)},
        {"parallel, x not smallest", 2, Vector(1, 0, 0), 1, Vector(-1, 0, 0), Vector(0, 0, -1), Vector(0, 1, 0),
         Vector(1, 0, 0)},
        {"zero direction", 2, Vector(0, 0, 0), 1, Vector(0, 1, 0), Vector(0, 0, 0), Vector(0, 0, 0), Vector(0, 0, 0)},
        {"zero hint", 2, Vector(0, 0, 1), 1, Vector(0, 0, 0), Vector(0, -1, 0), Vector(1, 0, 0), Vector(0, 0, 1)},
        {"left with +Y hint (cyclic)", 0, Vector(1, 0, 0), 1, Vector(0, 1, 0), Vector(1, 0, 0), Vector(0, 1, 0),
         Vector(0, 0, 1)},
        {"up with +Z hint (cyclic)", 1, Vector(0, 1, 0), 2, Vector(0, 0, 1), Vector(1, 0, 0), Vector(0, 1, 0),
         Vector(0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The axes of length 9 must be overwritten completely, while the position (4, 5, 6) must
        // stay.
        Matrix43 m = Scaled(9, 9, 9, 4, 5, 6);
        m.MakeLookInternal(c.axis, c.dir, c.hintAxis, c.hint);
        ExpectVector(m.GetLeft(), c.left.GetScalarX(), c.left.GetScalarY(), c.left.GetScalarZ());
        ExpectVector(m.GetUp(), c.up.GetScalarX(), c.up.GetScalarY(), c.up.GetScalarZ());
        ExpectVector(m.GetForward(), c.forward.GetScalarX(), c.forward.GetScalarY(), c.forward.GetScalarZ());
        ExpectVector(m.GetPos(), 4, 5, 6, 0.0f);
    }
}

TEST(MatrixTest, LookFramesAreRightHandedForEveryAxisPair) {
    // Dividing by the length of (1, 2, 3) makes the direction a unit vector, so it can be expected
    // back unchanged with no tolerance.
    const float s = 1.0f / std::sqrt(14.0f);
    const Vector dir(1 * s, 2 * s, 3 * s);
    const Vector hint(0.2f, 1.0f, -0.3f);
    for (int axis = 0; axis < 3; ++axis) {
        for (int hintAxis = 0; hintAxis < 3; ++hintAxis) {
            if (axis == hintAxis) continue;
            SCOPED_TRACE(testing::Message() << axis << "," << hintAxis);
            Matrix43 m;
            m.MakeIdentity();
            m.MakeLookInternal(axis, dir, hintAxis, hint);
            const Vector cols[3] = {m.GetLeft(), m.GetUp(), m.GetForward()};
            ExpectVector(cols[axis], dir.GetScalarX(), dir.GetScalarY(), dir.GetScalarZ(), 0.0f);
            // The hint isn't perpendicular to the direction, so its column can only lean towards
            // it; a positive dot product is all that can be asked.
            EXPECT_GT(Dot(cols[hintAxis], hint), 0.0f);
            EXPECT_TRUE(m.CheckHint(Math::HINT_ORTHONORMAL));
            // Swapping the two axis numbers reverses the order of the cross product, and the
            // determinant shows that the handedness is kept regardless.
            EXPECT_NEAR(Determinant(m), 1.0f, 1e-5f);
        }
    }
}

TEST(MatrixTest, NormalizeKeepsZeroColumnsZero) {
    // The first column (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0). The second has length 0
    // and must not be divided by it. The position column isn't scaled.
    Matrix43 m = Rows({3, 0, 0, 7, 4, 0, 0, 8, 0, 0, -2, 9});
    Math::Normalize(m, m);
    ExpectNear(m, Rows({0.6f, 0, 0, 7, 0.8f, 0, 0, 8, 0, 0, -1, 9}), 1e-7f);
}

TEST(MatrixTest, SafeNormalizeFallsBackOnAShortAxis) {
    struct Case {
        const char* name;
        Matrix43 in;
        float eps;
        Matrix43 expected;
    };
    const Matrix43 fallback = Euler(1.0f, 0.0f, 0.0f, 100, 100, 100);
    Matrix43 fallbackWithInputPos = fallback;
    // When the fallback is used, all three of its axes are taken but the position still comes from
    // the input, hence 1, 2, 3 instead of 100.
    fallbackWithInputPos.SetPos(1, 2, 3);
    // The limit is compared with the squared length and counts as too short itself: an axis of 0.5
    // has square 0.25 and fails at eps 0.25. One short axis is enough to replace the whole frame.
    const Case cases[] = {
        {"zero axis, eps 0", Scaled(2, 0, 5, 1, 2, 3), 0.0f, fallbackWithInputPos},
        {"all axes long enough", Scaled(2, -3, 5, 1, 2, 3), 0.0f, Scaled(1, -1, 1, 1, 2, 3)},
        {"axis at eps", Scaled(2, 0.5f, 5, 1, 2, 3), 0.25f, fallbackWithInputPos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix43 m = c.in;
        Math::SafeNormalize(m, m, fallback, c.eps);
        ExpectNear(m, c.expected, 1e-7f);
    }
}

TEST(MatrixTest, OrthonormalizeKeepsForwardAndHandedness) {
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const float a = 0.37f * static_cast<float>(i);
        // A rotation spoiled by scale and shear.
        Matrix43 m = Euler(a, -0.5f * a, 1.7f * a, 1, 2, 3);
        AsMtx(m)[0][0] *= 1.3f;
        AsMtx(m)[1][0] += 0.2f;
        AsMtx(m)[2][1] -= 0.15f;
        AsMtx(m)[0][2] *= 0.8f;
        const Vector forward = m.GetForward();
        Matrix43 o;
        Math::Orthonormalize(o, m);
        // CheckHint alone would accept even a zero matrix, so lengths, right angles and
        // determinant are measured as well.
        EXPECT_TRUE(o.CheckHint(Math::HINT_ORTHONORMAL));
        ExpectVector(o.GetScale(), 1, 1, 1, 2e-6f);
        EXPECT_NEAR(Dot(o.GetLeft(), o.GetUp()), 0.0f, 1e-6f);
        EXPECT_NEAR(Dot(o.GetUp(), o.GetForward()), 0.0f, 1e-6f);
        EXPECT_NEAR(Dot(o.GetLeft(), o.GetForward()), 0.0f, 1e-6f);
        EXPECT_NEAR(Determinant(o), 1.0f, 1e-5f);
        const float fLen = std::sqrt(Dot(forward, forward));
        // The dot product of a unit vector with `forward` reaches the full length of `forward`
        // only if both point the same way.
        EXPECT_NEAR(Dot(o.GetForward(), forward), fLen, 2e-6f * fLen); // forward direction kept
        ExpectVector(o.GetPos(), 1, 2, 3, 0.0f);
    }
    // A mirrored frame stays mirrored, in place.
    Matrix43 mirrored = Euler(0.4f, 0.2f, -0.3f, 5, 6, 7);
    const Vector left = mirrored.GetLeft();
    // Flipping one axis turns the determinant to -1. The frame is otherwise orthonormal already,
    // so the result must equal the input rather than be turned right-handed.
    mirrored.SetLeft(-left.GetScalarX(), -left.GetScalarY(), -left.GetScalarZ());
    const Matrix43 before = mirrored;
    Math::Orthonormalize(mirrored, mirrored);
    EXPECT_NEAR(Determinant(mirrored), -1.0f, 1e-5f);
    ExpectNear(mirrored, before, 2e-6f);
    // Zero axes stay zero instead of turning into NaN.
    Matrix43 zero = Scaled(0, 0, 0, 1, 2, 3);
    Math::Orthonormalize(zero, zero);
    ExpectNear(zero, Scaled(0, 0, 0, 1, 2, 3), 0.0f);
}

TEST(MatrixTest, ProductsComposeRightToLeftAndAllowAliasing) {
    const Matrix43 a = Rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const Matrix43 b = Rows({-1, 0.5f, 2, 1, 0, 1, -2, 3, 4, -3, 1, -1});
    // Hand-computed: R = a.R * b.R, t = a.R * b.t + a.t.
    const Matrix43 expected = Rows({11, -6.5f, 1, 8, 23, -12.5f, 5, 24, 35, -18.5f, 9, 40});
    Matrix43 o;
    Math::Mul(o, a, b);
    ExpectNear(o, expected, 0.0f);
    Matrix43 oa = a;
    // Writing results straight into the output would destroy elements still to be read, so each
    // operand is tried as the output.
    Math::Mul(oa, oa, b);
    ExpectNear(oa, expected, 0.0f);
    Matrix43 ob = b;
    Math::Mul(ob, a, ob);
    ExpectNear(ob, expected, 0.0f);

    // b is applied first: a point goes through b, then a.
    const Matrix43 rot = Euler(kMatrixPi / 2, 0, 0);
    const Matrix43 move = Scaled(1, 1, 1, 10, 0, 0);
    // Moving after the turn leaves the position at (10, 0, 0). In the other order the quarter turn
    // also carries the offset round to (0, 0, -10).
    Math::Mul(o, move, rot);
    ExpectVector(o.GetPos(), 10, 0, 0, 0.0f);
    Math::Mul(o, rot, move);
    ExpectVector(o.GetPos(), 0, 0, -10, 1e-5f);
}

TEST(MatrixTest, ScaleProductAndStream) {
    Matrix43 o;
    // The factors apply to the columns: the left axis doubles, up changes sign and forward is
    // halved, while the position 4, 8, 12 stays.
    Math::Mul(o, Math::MATRIX_OP_SCALE, Rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), Vector(2, -1, 0.5f));
    ExpectNear(o, Rows({2, -2, 1.5f, 4, 10, -6, 3.5f, 8, 18, -10, 5.5f, 12}), 0.0f);

    const Matrix43 in[3] = {Euler(0.1f, 0, 0, 1, 0, 0), Scaled(2, 2, 2), Euler(0, 0.3f, 0, 0, 1, 0)};
    Matrix43 out[3] = {Euler(0, 0, 0.5f, 0, 0, 1), Scaled(1, 1, 1, 3, 3, 3), Euler(1, 0, 0)};
    Matrix43 expected[3];
    // The products are taken first because the stream call overwrites `out`, which is also its
    // left operand.
    for (int i = 0; i < 3; ++i) Math::Mul(expected[i], out[i], in[i]);
    Matrix43 untouched = Scaled(7, 7, 7);
    // A count of zero must leave `out` alone; a stray product here would spoil the exact
    // comparison at the end. A negative count must do nothing either.
    Math::MulStream(in, out, 0);
    Math::MulStream(in, &untouched, -1);
    ExpectNear(untouched, Scaled(7, 7, 7), 0.0f);
    Math::MulStream(in, out, 3);
    for (int i = 0; i < 3; ++i) ExpectNear(out[i], expected[i], 0.0f);
}

TEST(MatrixTest, MulInvertTakesAWorldPointIntoTheFrame) {
    const Matrix43 m = Euler(0.9f, -0.3f, 0.2f, 4, -5, 6);
    const Vector local(1.5f, -2.0f, 0.25f);
    const Mtx& a = AsMtx(m);
    const float lx = local.GetScalarX(), ly = local.GetScalarY(), lz = local.GetScalarZ();
    // The local point is carried out by hand as R * p + t, so the test doesn't lean on another
    // matrix function. MulInvert then has to bring it back.
    const Vector world(a[0][0] * lx + a[0][1] * ly + a[0][2] * lz + a[0][3], a[1][0] * lx + a[1][1] * ly + a[1][2] * lz + a[1][3],
                       a[2][0] * lx + a[2][1] * ly + a[2][2] * lz + a[2][3]);
    Vector o = world;
    // The hint is valid because the matrix is a pure rotation with a position.
    Math::MulInvert(o, o, m, Math::HINT_ORTHONORMAL);
    ExpectVector(o, lx, ly, lz, 2e-6f);
}

TEST(MatrixTest, HeaderConstantsAndAccessors) {
    ExpectNear(Math::_matZero, Rows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0.0f);
    Matrix43 m = Math::_matZero;
    m.MakeIdentity();
    ExpectNear(m, Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}), 0.0f);
    m.SetLeft(1, 2, 3);
    m.SetUp(4, 5, 6);
    m.SetForward(7, 8, 9);
    m.SetPos(Vector(10, 11, 12));
    // The setters fill columns, so the values given to SetLeft appear down the first column and
    // not along the first row.
    ExpectNear(m, Rows({1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12}), 0.0f);
    ExpectVector(m.GetUp(), 4, 5, 6, 0.0f);
}

} // namespace
