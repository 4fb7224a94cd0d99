/*
 * Checks spline evaluation, arc length tables and point projection against values worked out by
 * hand. The cases fill an xSpline3 directly, all but one through TestSpline, which lends it the
 * arrays it points at. A spline with table storage has to go through xSpline3_ArcInit before its
 * lengths are read or mapped back to parameters. The straight Bezier shapes are spaced so that x =
 * 3u, which makes position, length and parameter easy to convert.
 */
#include "Engine/Core/x/xSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A spline over caller-owned arrays, so that the table is built without the game allocator.
struct TestSpline {
    // spl holds raw pointers into these three vectors: resizing one can leave it dangling, and a
    // copied TestSpline would still point at the original's arrays.
    std::vector<xVec3> points;
    std::vector<xVec3> inner;
    std::vector<float> table;
    xSpline3 spl{};

    TestSpline(uint16_t type, std::vector<xVec3> ends, std::vector<xVec3> inners, uint32_t samples = 0)
        : points(std::move(ends)), inner(std::move(inners)) {
        spl.type = type;
        spl.N = static_cast<uint32_t>(points.size()) - 1;
        spl.allocN = spl.N;
        spl.points = points.data();
        spl.p12 = inner.data();
        if (samples) {
            // One entry per sample and segment: 4 samples over 2 segments make 8 floats. Without
            // samples the table pointer stays null.
            table.assign(samples * spl.N, 0.0f);
            spl.arcLength = table.data();
            spl.arcSample = samples;
        }
    }
};

void ExpectNear(const xVec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

// Two straight Bezier segments along x: 0 to 3, then 3 to 6.
TestSpline TwoStraightBeziers(uint32_t samples = 0) {
    // Inner points come two per segment and sit at its thirds, so the speed is constant and x = 3u
    // from u = 0 to 2.
    return TestSpline(kSplineBezier, {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}}, {{1, 0, 0}, {2, 0, 0}, {4, 0, 0}, {5, 0, 0}}, samples);
}

TEST(xSplineTest, BezierAndHermiteSegmentsEvaluateThroughTheirBasis) {
    TestSpline bezier = TwoStraightBeziers();
    // Bezier with inner points (1,2,0) and (2,2,0) from (0,0,0) to (3,0,0): at t = 0.5, y = 0.75 * 2.
    TestSpline arch(kSplineBezier, {{0, 0, 0}, {3, 0, 0}}, {{1, 2, 0}, {2, 2, 0}});
    // Hermite from (0,0,0) to (1,0,0) with unit tangents along x: the point moves as t.
    TestSpline hermite(kSplineHermite, {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 0, 0}});
    struct Case {
        const xSpline3* spl;
        float u;
        uint32_t deriv;
        xVec3 expected;
    };
    // The whole part of u picks the segment: u = 1.5 is t = 0.5 in the second, x = 3 + 1.5. For
    // the arch the first derivative at 0 is 3 * (1, 2, 0), the second has y = 6 * (0 - 2 * 2 + 2)
    // = -12, and the fourth derivative of a cubic is zero.
    const Case cases[] = {
        {&bezier.spl, 0.5f, 0, {1.5f, 0, 0}}, {&bezier.spl, 1.5f, 0, {4.5f, 0, 0}}, {&bezier.spl, 0.25f, 1, {3, 0, 0}},
        {&arch.spl, 0.5f, 0, {1.5f, 1.5f, 0}}, {&arch.spl, 0.0f, 1, {3, 6, 0}},     {&arch.spl, 0.5f, 2, {0, -12, 0}},
        {&arch.spl, 0.5f, 4, {0, 0, 0}},       {&hermite.spl, 0.3f, 0, {0.3f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        // Starts from 9s so that an evaluation that writes nothing cannot pass, not even where
        // zero is expected.
        xVec3 out{9, 9, 9};
        xSpline3_EvalSeg(c.spl, c.u, c.deriv, &out);
        ExpectNear(out, c.expected.x, c.expected.y, c.expected.z);
    }
}

TEST(xSplineTest, AParameterBeyondTheEndEvaluatesTheEndAndANegativeOneTheStart) {
    TestSpline s = TwoStraightBeziers();
    const struct {
        float u;
        float x;
    } cases[] = {{2.0f, 6}, {7.5f, 6}, {-0.5f, 0}, {-100.0f, 0}};
    for (const auto& c : cases) {
        xVec3 out{};
        xSpline3_EvalSeg(&s.spl, c.u, 0, &out);
        EXPECT_NEAR(out.x, c.x, 1e-5f) << c.u;
    }
}

TEST(xSplineTest, ArcLengthIsSimpsonsRuleWithFiftyIntervals) {
    // x(t) = t^3 - 0.75 t: speed |3t^2 - 0.75| has a kink at t = 0.5, where the rule is not exact.
    xCoef3 coef{};
    coef.x = {{1.0f, 0.0f, -0.75f, 0.0f}};
    auto speed = [](double t) { return std::fabs(3 * t * t - 0.75); };
    double sum = speed(0) + speed(1);
    // Inner nodes weigh 4 when odd and 2 when even. The kink falls on node 25, the middle of a
    // pair of intervals, where one parabola cannot follow it.
    for (int i = 1; i < 50; ++i) sum += (i % 2 ? 4 : 2) * speed(i / 50.0);
    const double simpson = sum / 50.0 / 3.0;
    EXPECT_FLOAT_EQ(ArcLength3(&coef, 0.0f, 1.0f), static_cast<float>(simpson));
    // Makes sure this curve tells the rule from an exact integral, which is 0.25 up to the kink
    // plus 0.5 after it.
    EXPECT_GT(std::fabs(simpson - 0.75), 1e-5) << "the exact length is 0.75";
    // A straight segment is exact: (3, 4, 0) per unit t.
    xCoef3 line{};
    line.x = {{0, 0, 3, 0}};
    line.y = {{0, 0, 4, 0}};
    EXPECT_FLOAT_EQ(ArcLength3(&line, 0.0f, 1.0f), 5.0f);
    EXPECT_FLOAT_EQ(ArcLength3(&line, 0.5f, 1.0f), 2.5f);
}

TEST(xSplineTest, TheArcTableIsCumulativeOverSegments) {
    TestSpline s = TwoStraightBeziers(4);
    ASSERT_TRUE(xSpline3_ArcInit(&s.spl, 4));
    // Entry i holds the length at u = (i + 1) / 4, at 3 units per unit of u; the start, length 0,
    // has no entry.
    const float expected[] = {0.75f, 1.5f, 2.25f, 3.0f, 3.75f, 4.5f, 5.25f, 6.0f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(s.table[i], expected[i], 1e-5f) << i;
    EXPECT_NEAR(xSpline3_ArcSeg(&s.spl, 1.5f), 4.5f, 1e-5f);
    EXPECT_NEAR(xSpline3_ArcSeg(&s.spl, 0.25f), 0.75f, 1e-5f);
}

TEST(xSplineTest, ArcLengthsMapBackToParametersInsideTheTable) {
    TestSpline s = TwoStraightBeziers(4);
    ASSERT_TRUE(xSpline3_ArcInit(&s.spl, 4));
    struct Case {
        float s;
        float u;
        float x;
    };
    // Below 0: the start; beyond the total length: the end of the last table step.
    const Case cases[] = {{-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f / 3, 1.0f}, {4.5f, 1.5f, 4.5f}, {6.0f, 2.0f, 6.0f}, {50.0f, 2.0f, 6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        xVec3 out{};
        EXPECT_NEAR(xSpline3_EvalArcApprox(&s.spl, c.s, 0, &out), c.u, 1e-5f);
        EXPECT_NEAR(out.x, c.x, 1e-5f);
        xVec3 iterated{};
        // The speed is constant, so interpolating in the table is already exact and the iterating
        // form has to agree with it.
        EXPECT_NEAR(ArcEvalIterate(&s.spl, c.s, 0, &iterated, 5), c.u, 1e-5f);
        EXPECT_NEAR(iterated.x, c.x, 1e-5f);
    }
}

TEST(xSplineTest, WithoutATableAnArcLengthIsReadAsAParameter) {
    TestSpline s = TwoStraightBeziers();
    xVec3 out{};
    EXPECT_FLOAT_EQ(xSpline3_EvalArcApprox(&s.spl, 1.5f, 0, &out), 1.5f);
    EXPECT_NEAR(out.x, 4.5f, 1e-5f);
    EXPECT_FLOAT_EQ(xSpline3_ArcSeg(&s.spl, 1.5f), 0.0f);
}

TEST(xSplineTest, ASplineWithoutSegmentsEvaluatesNothing) {
    // One end point makes N = 0, and the 7s show that the output is left untouched.
    TestSpline s(kSplineBezier, {{1, 2, 3}}, {});
    xVec3 out{7, 7, 7};
    xSpline3_EvalSeg(&s.spl, 0.5f, 0, &out);
    ExpectNear(out, 7, 7, 7);
    EXPECT_FALSE(xSpline3_ArcInit(&s.spl, 4));
    EXPECT_FLOAT_EQ(ArcEvalIterate(&s.spl, 1.0f, 0, &out, 3), 0.0f);
    ExpectNear(out, 7, 7, 7);
}

TEST(xSplineTest, AZeroLengthTableStepGivesItsStartParameter) {
    // The control points coincide, so the table is all zeros and a step has no length to divide
    // by.
    TestSpline s(kSplineBezier, {{2, 2, 2}, {2, 2, 2}}, {{2, 2, 2}, {2, 2, 2}}, 4);
    ASSERT_TRUE(xSpline3_ArcInit(&s.spl, 4));
    xVec3 out{};
    EXPECT_FLOAT_EQ(ArcEvalIterate(&s.spl, 0.0f, 0, &out, 3), 0.0f);
    ExpectNear(out, 2, 2, 2);
}

TEST(xSplineTest, ABSplineWithRepeatedKnotsIsItsBezierSegment) {
    // Knots 0,0,0,0,1,1,1,1: the one segment is the Bezier curve of the four control points; the
    // zero spans divide nothing.
    std::vector<xVec3> ctrl = {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}};
    std::vector<float> knots = {0, 0, 0, 0, 1, 1, 1, 1};
    // The B-spline reads bctrl and knot instead of points and p12, so it is filled by hand: four
    // control points and eight knots for one cubic segment.
    xSpline3 spl{};
    spl.type = kSplineBSpline;
    spl.N = 1;
    spl.bctrl = ctrl.data();
    spl.knot = knots.data();
    for (float u : {0.0f, 0.25f, 0.5f, 1.0f, 2.0f}) {
        xVec3 out{};
        xSpline3_EvalSeg(&spl, u, 0, &out);
        const float t = u > 1.0f ? 1.0f : u, m = 1 - t;
        // The Bernstein form of the control points; the first is the origin and drops out, as does
        // the last from y.
        EXPECT_NEAR(out.x, 3 * m * m * t + 6 * m * t * t + 3 * t * t * t, 1e-5f) << u;
        EXPECT_NEAR(out.y, 6 * m * m * t + 6 * m * t * t, 1e-5f) << u;
    }
    float table[4];
    spl.arcLength = table;
    spl.arcSample = 4;
    spl.allocN = 1;
    ASSERT_TRUE(xSpline3_ArcInit(&spl, 4));
    // The table is cumulative, so a 0 / 0 from a repeated knot would carry through to this last
    // entry.
    EXPECT_TRUE(std::isfinite(table[3]));
    EXPECT_NEAR(xSpline3_ArcSeg(&spl, 1.0f), table[3], 1e-4f);
}

TEST(xSplineTest, ProjectionFindsTheNearestPoint) {
    TestSpline s(kSplineBezier, {{0, 0, 0}, {3, 0, 0}}, {{1, 0, 0}, {2, 0, 0}});
    struct Case {
        xVec3 point;
        float guess;
        float u;
    };
    // Since x = 3u, the nearest parameter is the point's x / 3 held to 0 to 1: 0.9 gives 0.3. The
    // last point is 0.05 from the curve at u = 0.8.
    const Case cases[] = {
        {{1.5f, 1.0f, 0.0f}, 1e38f, 0.5f},   // scanned
        {{0.9f, 2.0f, 0.0f}, 0.1f, 0.3f},    // from a guess
        {{-2.0f, 1.0f, 0.0f}, 1e38f, 0.0f},  // before the start
        {{9.0f, 0.0f, 0.0f}, 0.5f, 1.0f},    // beyond the end
        {{2.4f, 0.05f, 0.0f}, 0.8f, 0.8f},   // the guess already lies within 0.1: returned at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.x);
        xVec3 out{};
        EXPECT_NEAR(xSpline3_ProjectPoint(&s.spl, &c.point, &out, c.guess), c.u, 1e-3f);
        EXPECT_NEAR(out.x, 3 * c.u, 3e-3f);
    }
}

} // namespace
