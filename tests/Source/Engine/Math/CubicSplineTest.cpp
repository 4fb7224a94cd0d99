/*
 * Tests a piecewise cubic curve whose parameter t runs from 0 to 1 over its total length.
 * Reparameterize turns t into a segment and a local parameter u, remembering the last answer, and
 * the point, velocity and acceleration tests compare against polynomials evaluated at that u. The
 * Newton correction tests build on this to step t towards the point on the curve closest to a
 * given one. Splines only point at their coefficient and length arrays, so those must outlive
 * them.
 */
#include "Source/Engine/Math/CubicSpline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Math::CubicSpline;
using Math::Vector3;

// Three segments with cumulative lengths 2, 5, 9; the coefficients are twice the polynomials'.
const Vector3 kCoefficients[12] = {
    {0, 0, 0},   {2, 4, 0},  {6, 0, -2}, {-2, 2, 4},   // segment 0
    {6, 6, 2},   {4, 0, 2},  {0, 2, 0},  {2, -2, 0},   // segment 1
    {16, 6, 4},  {2, 2, 2},  {-4, 0, 6}, {0, 0, -2},   // segment 2
};
// Being running totals, these give segment widths of 2, 3 and 4, and the last entry is the
// distance that t = 1 stands for.
const float kLengths[3] = {2.0f, 5.0f, 9.0f};

CubicSpline Spline(const Vector3* coefficients, const float* lengths, int segments) {
    CubicSpline s;
    s.coefficients = coefficients;
    s.segmentLengths = lengths;
    s.numSegments = segments;
    return s;
}

void ExpectVec(const Vector3& v, float x, float y, float z, float tolerance = 1e-6f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

TEST(CubicSplineTest, ReparameterizeByArcLength) {
    struct Case {
        float t;
        int segment;
        float localT;
    };
    // With t = 0.5 the distance is 4.5, which falls in segment 1 between 2 and 5, so u = (4.5 - 2)
    // / 3. Values outside 0 to 1 extend the end segments instead of clamping: -0.5 gives -4.5 / 2
    // = -2.25.
    const Case cases[] = {
        {0.0f, 0, 0.0f},
        {0.1f, 0, 0.45f},
        {2.0f / 9.0f, 1, 0.0f}, // d lands on the end of segment 0: the search gives segment 1 at u = 0
        {0.5f, 1, 2.5f / 3.0f},
        {0.6f, 2, (5.4f - 5.0f) / 4.0f},
        {0.9f, 2, (8.1f - 5.0f) / 4.0f},
        {1.0f, 2, 1.0f},
        {1.5f, 2, (13.5f - 5.0f) / 4.0f},
        {-0.5f, 0, -2.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        // A new spline for each case keeps the cache of an earlier one from answering.
        CubicSpline s = Spline(kCoefficients, kLengths, 3);
        // The -7 values match no expected result, so an output left unwritten fails.
        int segment = -7;
        float localT = -7.0f;
        s.Reparameterize(c.t, segment, localT);
        EXPECT_EQ(segment, c.segment);
        EXPECT_NEAR(localT, c.localT, 2e-6f);
    }
}

TEST(CubicSplineTest, CacheAnswersTheSameParameterWithoutSearching) {
    float lengths[3] = {2.0f, 5.0f, 9.0f};
    CubicSpline s = Spline(kCoefficients, lengths, 3);
    int segment;
    float localT;
    s.Reparameterize(0.5f, segment, localT);
    EXPECT_EQ(s.savedT, 0.5f);
    EXPECT_EQ(s.savedSegment, 1);
    EXPECT_FLOAT_EQ(s.savedLocalT, 2.5f / 3.0f);
    // The same t now means distance 45, inside segment 2, so a result of segment 1 can only come
    // from the cache.
    lengths[2] = 90.0f; // a search would now land elsewhere
    s.Reparameterize(0.5f, segment, localT);
    EXPECT_EQ(segment, 1);
    EXPECT_FLOAT_EQ(localT, 2.5f / 3.0f);

    // t = 1 and single segments answer directly and leave the cache alone.
    s.Reparameterize(1.0f, segment, localT);
    EXPECT_EQ(segment, 2);
    EXPECT_EQ(localT, 1.0f);
    EXPECT_EQ(s.savedT, 0.5f);
    // A lone segment passes t through as u, even past 1, and its saved segment stays at the empty
    // mark of -1.
    CubicSpline one = Spline(kCoefficients, lengths, 1);
    for (float t : {0.0f, 0.3f, 1.0f, 1.7f}) {
        one.Reparameterize(t, segment, localT);
        EXPECT_EQ(segment, 0);
        EXPECT_EQ(localT, t);
    }
    EXPECT_EQ(one.savedSegment, -1);
}

TEST(CubicSplineTest, EmptyCacheDoesNotAnswerMinusOne) {
    CubicSpline s = Spline(kCoefficients, kLengths, 3);
    int segment;
    float localT;
    // This has to be searched like other values: distance -9 over a width of 2 gives -4.5 in
    // segment 0, not the empty cache's segment -1.
    s.Reparameterize(-1.0f, segment, localT);
    EXPECT_EQ(segment, 0);
    EXPECT_FLOAT_EQ(localT, -4.5f);
}

TEST(CubicSplineTest, ZeroLengthSegmentGivesNoNaN) {
    // Segment 1 starts and ends at 2, and t = 0.4 lands exactly there. Dividing 0 by its width of
    // 0 would give NaN; u must be 0.
    const float lengths[3] = {2.0f, 2.0f, 5.0f};
    CubicSpline s = Spline(kCoefficients, lengths, 3);
    int segment;
    float localT;
    s.Reparameterize(0.4f, segment, localT);
    EXPECT_EQ(segment, 1);
    EXPECT_EQ(localT, 0.0f);
}

TEST(CubicSplineTest, PointVelocityAndAcceleration) {
    struct Case {
        float t;
        Vector3 point, velocity, acceleration;
    };
    // Segment 1 at u = 0.5: P = 0.5 (c0 + c1 u + c2 u^2 + c3 u^3) and its u-derivatives.
    const Case cases[] = {
        {0.0f, {0, 0, 0}, {1, 2, 0}, {6, 0, -2}},
        {2.0f / 9.0f, {3, 3, 1}, {2, 0, 1}, {0, 2, 0}},
        {3.5f / 9.0f, {4.125f, 3.125f, 1.5f}, {2.75f, 0.25f, 1.0f}, {3.0f, -1.0f, 0.0f}},
        {1.0f, {7, 4, 5}, {-3, 1, 4}, {-4, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        CubicSpline s = Spline(kCoefficients, kLengths, 3);
        ExpectVec(s.GetPoint(c.t), c.point.x, c.point.y, c.point.z, 2e-6f);
        ExpectVec(s.GetVelocity(c.t), c.velocity.x, c.velocity.y, c.velocity.z, 2e-6f);
        ExpectVec(s.GetAcceleration(c.t), c.acceleration.x, c.acceleration.y, c.acceleration.z, 2e-6f);
    }
    EXPECT_EQ(Spline(kCoefficients, kLengths, 3).ApproximateLength(), 9.0f);
}

TEST(CubicSplineTest, NewtonCorrectionInGlobalUnits) {
    // Straight segments: the squared distance is quadratic in u, so one step lands on the foot point.
    const Vector3 line[8] = {{0, 0, 0}, {4, 0, 0}, {0, 0, 0}, {0, 0, 0},   // (0,0,0)..(2,0,0)
                             {4, 0, 0}, {6, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // (2,0,0)..(5,0,0)
    const float lengths[2] = {2.0f, 5.0f};
    struct Case {
        float t;
        Vector3 p;
        float foot;
    };
    // In the first case t = 0.9 is x = 4.5 and the foot is x = 4, a step of 0.5 / 3 in u. Rescaled
    // by the segment's share 3/5 of the length it is 0.1 in t, leading to 0.8.
    const Case cases[] = {
        {0.9f, {4, 1, 0}, 0.8f},
        {0.6f, {2.5f, -3, 1}, 0.5f},
        {0.1f, {1, 2, 0}, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        CubicSpline s = Spline(line, lengths, 2);
        EXPECT_NEAR(c.t - s.GetSquareDistanceNewtonCorrection(c.t, c.p), c.foot, 2e-6f);
    }
}

TEST(CubicSplineTest, NewtonIterationConvergesOnACubic) {
    CubicSpline s = Spline(kCoefficients, kLengths, 3);
    const Vector3 p = {4.0f, 4.0f, 0.5f};
    float t = 0.45f;
    // The cap ends a run that fails to settle, which the perpendicularity test below then reports.
    for (int i = 0; i < 20; ++i) {
        const float step = s.GetSquareDistanceNewtonCorrection(t, p);
        t -= step;
        if (std::fabs(step) < 1e-7f) break;
    }
    // At the closest point the offset is perpendicular to the tangent.
    const Vector3 q = s.GetPoint(t);
    const Vector3 v = s.GetVelocity(t);
    const float along = (q.x - p.x) * v.x + (q.y - p.y) * v.y + (q.z - p.z) * v.z;
    EXPECT_NEAR(along, 0.0f, 1e-4f);
    // The bounds are the ends of segment 1, at distances 2 and 5 of 9.
    EXPECT_GT(t, 2.0f / 9.0f);
    EXPECT_LT(t, 5.0f / 9.0f);
}

TEST(CubicSplineTest, NewtonCorrectionOfADegenerateCurveIsZero) {
    // The curve stays at (1, 2, 3), so its derivatives vanish and the Newton quotient would be 0 /
    // 0. Both a point on the curve and one off it must give 0.
    const Vector3 point[4] = {{2, 4, 6}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const float lengths[1] = {1.0f};
    CubicSpline s = Spline(point, lengths, 1);
    for (const Vector3& p : {Vector3(1, 2, 3), Vector3(5, 5, 5)}) EXPECT_EQ(s.GetSquareDistanceNewtonCorrection(0.5f, p), 0.0f);
}

} // namespace
