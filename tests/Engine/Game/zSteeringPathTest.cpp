/*
 * Checks the steering paths an agent can follow: a straight segment, a circle, and a chain of move
 * points that hands each leg to a line or a spline path. A projection writes the nearest point on
 * the path to its first argument and returns how far along it lies; a future point projects first
 * and then moves on by a distance. The tests fill the paths' fields directly, so values that
 * belong together, such as a width and its square, must be set together.
 */
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Game/zSteeringPathCircle.h"
#include "Engine/Game/zSteeringPathLine.h"
#include "Engine/Game/zSteeringPathMovePoints.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zsteeringpathtest {

// The tolerance absorbs the rounding of the circle's rotation, where a quarter turn from a rounded
// pi does not land exactly on the axis.
void ExpectVec(const xVec3& a, const xVec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

/// A segment from (1,0,0) along +x, 4 long.
zSteeringPathLine Segment() {
    // The direction has length 1, so distances along the line are in world units and max_t is the
    // segment's length.
    zSteeringPathLine path;
    path.line.origin = {1, 0, 0};
    path.line.dir = {1, 0, 0};
    path.line.max_t = 4;
    return path;
}

// The returned value is a fraction of the length, clamped to 0 and 1: x = 3 lies 2 along a segment
// of 4, which gives 0.5.
TEST(zSteeringPathTest, ASegmentProjectsWithinItsEndsAndLooksAheadNoFurtherThanItsEnd) {
    const zSteeringPathLine path = Segment();
    struct Case {
        const char* name;
        xVec3 p, projection;
        float t;
    };
    const Case cases[] = {
        {"beside the middle", {3, 2, 1}, {3, 0, 0}, 0.5f},
        {"beyond the end", {9, 0, 0}, {5, 0, 0}, 1.0f},
        {"behind the origin", {-3, 0, 1}, {1, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xVec3 out;
        EXPECT_FLOAT_EQ(path.GetProjectionOnPath(out, c.p), c.t);
        ExpectVec(out, c.projection);
    }
    zSteeringPathLine ahead = Segment();
    xVec3 out;
    // The point projects to x = 2, and 1.5 further is 3.5. In the next call x = 4 plus 3 would be
    // 7, so it stops at the end, x = 5.
    ahead.GetFuturePointOnPath(out, {2, 1, 0}, 1.5f);
    ExpectVec(out, {3.5f, 0, 0});
    ahead.GetFuturePointOnPath(out, {4, 1, 0}, 3.0f);
    ExpectVec(out, {5, 0, 0}); // past the end: the end
    ahead.GetUpVecAtPoint(out, {0, 0, 0});
    ExpectVec(out, {0, 1, 0});
}

// With no length there is nothing to divide by for the fraction, so the result must be 0 and the
// start point, however far ahead is asked.
TEST(zSteeringPathTest, ASegmentWithoutLengthIsItsStartPoint) {
    zSteeringPathLine path = Segment();
    path.line.max_t = 0;
    xVec3 out;
    EXPECT_EQ(path.GetProjectionOnPath(out, {7, 3, 2}), 0.0f);
    ExpectVec(out, {1, 0, 0});
    path.GetFuturePointOnPath(out, {7, 3, 2}, 2.0f);
    ExpectVec(out, {1, 0, 0});
}

TEST(zSteeringPathTest, TheCorridorHoldsAPointExactlyAtItsHalfWidth) {
    zSteeringPathLine path = Segment();
    path.halfWidth = 2;
    // The square has to match the half width. A point 2 away gives 4, which still counts as
    // inside; 2.01 gives 4.0401 and is outside.
    path.halfWidthSqr = 4;
    EXPECT_FALSE(path.IsPointOutsidePath({3, 2, 0}));
    EXPECT_TRUE(path.IsPointOutsidePath({3, 2.01f, 0}));
    EXPECT_FALSE(path.IsPathEnd());
}

TEST(zSteeringPathTest, ACircleProjectsOntoItsRimAndTurnsAheadByArcLength) {
    zSteeringPathCircle circle;
    circle.center = {0, 1, 0};
    circle.plane = {{0, 1, 0}, 1};
    circle.radius = 2;
    xVec3 out;
    // The height above the plane is dropped first: (5, 7, 0) becomes (5, 1, 0), and its offset of
    // 5 from the centre is then scaled to the radius, 2.
    EXPECT_EQ(circle.GetProjectionOnPath(out, {5, 7, 0}), 0.0f);
    ExpectVec(out, {2, 1, 0});
    // A quarter turn is pi units of arc on radius 2; about +y, +x turns toward -z.
    const float quarter = 3.14159265f;
    circle.GetFuturePointOnPath(out, {5, 1, 0}, quarter);
    ExpectVec(out, {0, 1, -2});
    circle.clockwise = true;
    circle.GetFuturePointOnPath(out, {5, 1, 0}, quarter);
    ExpectVec(out, {0, 1, 2});
    circle.GetUpVecAtPoint(out, {5, 1, 0});
    ExpectVec(out, {0, 1, 0});
    // On the axis the tiny offset is kept unnormalised.
    circle.GetProjectionOnPath(out, {1e-6f, 4, 0});
    // The offset 1e-6 times the radius 2 gives 2e-6. A normalised offset would have landed on the
    // rim at x = 2.
    ExpectVec(out, {2e-6f, 1, 0});
}

TEST(zSteeringPathTest, AMovePointChainWithoutChildrenKeepsItsLastLegAndEndsWithoutAPoint) {
    xMovePoint from, to;
    from.pos = {0, 0, 0};
    to.pos = {4, 0, 0};
    zSteeringPathMovePoints path;
    path.prevMP = &from;
    path.currMP = &to;
    path.linePath.line = {{0, 0, 0}, {1, 0, 0}, 0, 4, 0};
    // At x = 3.5 the squared distance to the target is 0.25, within this tolerance, so the path
    // tries to go on to a child and finds none.
    path.arriveTol2 = 1;
    xVec3 out;
    path.GetFuturePointOnPath(out, {3.5f, 0, 0}, 2.0f);
    ExpectVec(out, {4, 0, 0});
    EXPECT_EQ(path.currMP, &to) << "no child to go on to";
    EXPECT_FALSE(path.IsPathEnd());
    path.currMP = nullptr;
    EXPECT_TRUE(path.IsPathEnd());
    // Without a current point there is no leg to project on, so the query point comes back
    // unchanged.
    EXPECT_EQ(path.GetProjectionOnPath(out, {7, 1, 2}), 0.0f);
    ExpectVec(out, {7, 1, 2});
    path.GetUpVecAtPoint(out, {7, 1, 2});
    ExpectVec(out, {0, 1, 0});
}

TEST(zSteeringPathTest, ASplineLegWhoseControlPointsCycleStopsAfterItsBound) {
    // Two control points that are each other's first child: the walk past them would never end.
    xMovePoint start, first, second;
    xMovePoint* toSecond[] = {&second};
    xMovePoint* toFirst[] = {&first};
    first.numChildren = second.numChildren = 1;
    first.children = toSecond;
    second.children = toFirst;
    first.bezIndex = 1;
    second.bezIndex = 2;
    alignas(16) unsigned char splineBytes[16] = {};
    first.spl = reinterpret_cast<xSpline3*>(splineBytes); // only its presence is read here
    zSteeringPathMovePoints path;
    path.prevMP = &start;
    path.currMP = &first;
    // The test passes only if this call returns, since the children lead round in a circle.
    path.StartLeg();
    EXPECT_EQ(path.currPath, &path.splinePath);
    // The walk alternates between the two points, so which one it stops on depends on its bound;
    // either is accepted.
    EXPECT_TRUE(path.currMP == &first || path.currMP == &second);
}

} // namespace zsteeringpathtest
