/*
 * Checks the network of move points: linking children and parents, weighted random choice, spline
 * legs, searches over the network, events and sideways shifts. A test describes its points as
 * Point values, which are turned into text records, loaded, and then linked by
 * xSceneMovePointSetup; after that the points are looked up by id. Random choices are made
 * predictable by feeding the draws just before the call that uses them. The searches and the
 * priority list keep their working state inside the points themselves, so several tests also check
 * or restore those fields.
 */
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Core/x/xSpline.h"
#include "Engine/Game/zEntEvent.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "tests/Engine/Core/x/RandFeed.h"

#include <cmath>
#include <cstdint>
#include <sstream>

namespace {

constexpr uint64_t kMovePointA = 0x41, kMovePointB = 0x42, kMovePointC = 0x43, kD = 0x44, kE = 0x45;
// No record carries this id, so a child list can name it to stand for a missing point.
constexpr uint64_t kNobody = 0x99;

struct Point {
    uint64_t id;
    xVec3 pos;
    std::vector<uint64_t> children;
    int weight = 1;
    // A point is on unless a test says otherwise; passing 0 here switches it off.
    int flags = Zozu::kMovePointOn;
    float pathVariance = 0.0f;
};

// Builds the record text for one point. The child ids do not stand inline: the body holds their
// count and a pointer to a label, and the tail defines that label with the ids behind it. The
// label carries the point's id in decimal, such as kids65 for 0x41, so that labels of different
// points do not collide.
TestRecord MovePoint(const Point& p) {
    std::ostringstream before;
    before << "f32 " << p.pos.x << " " << p.pos.y << " " << p.pos.z << "\n  u16 " << p.weight << " " << p.flags
           << "\n  f32 0 " << p.pathVariance << "\n  u8 0 0 0 0\n  f32 0 0 0 0 0\n  ";
    std::string tail;
    // A childless point gets a count and pointer of zero and no tail, so no label is left without
    // ids.
    if (p.children.empty()) {
        before << "u32 0 0";
    } else {
        before << "u32 " << p.children.size() << "\n  ptr kids" << p.id;
        tail = "label kids" + std::to_string(p.id) + "\n  u64";
        for (uint64_t c : p.children) tail += " " + std::to_string(c);
    }
    return {p.id, "MovePoint", 1, before.str(), "", {}, tail};
}

class xMovePointTest : public LogicTest {
protected:
    // Loads without the setup step, for tests that need the points but not their links.
    bool Load(const std::vector<Point>& points) {
        std::vector<TestRecord> records;
        for (const Point& p : points) records.push_back(MovePoint(p));
        return LoadRecords(records);
    }
    // The setup runs only after a successful load, and a failure is handed back so that the test
    // can stop before it looks up points.
    bool LoadAndSetUp(const std::vector<Point>& points) {
        if (!Load(points)) return false;
        xSceneMovePointSetup(globals.sceneCur);
        return true;
    }
    static xMovePoint* P(uint64_t id) { return Find<xMovePoint>(id); }
    // Returns the ids in stored order, so a comparison checks the order of the children as well as
    // which ones were linked.
    static std::vector<uint64_t> Children(uint64_t id) {
        std::vector<uint64_t> ids;
        for (uint32_t i = 0; i < P(id)->numChildren; ++i) ids.push_back(P(id)->children[i]->id);
        return ids;
    }
};

TEST_F(xMovePointTest, AChildIdNamingNothingIsSkippedAndTheOthersStayInOrder) {
    // The weight sum counts the resolved children alone: 2 for B and 5 for C make 7, and the
    // unknown id adds nothing.
    ASSERT_TRUE(LoadAndSetUp({{kMovePointA, {0, 0, 0}, {kMovePointB, kNobody, kMovePointC}}, {kMovePointB, {1, 0, 0}, {}, 2}, {kMovePointC, {2, 0, 0}, {}, 5}}));
    EXPECT_EQ(Children(kMovePointA), (std::vector<uint64_t>{kMovePointB, kMovePointC}));
    EXPECT_EQ(P(kMovePointA)->nodeWeightSum, 7u);
    ASSERT_EQ(P(kMovePointB)->numParents, 1u);
    EXPECT_EQ(P(kMovePointB)->parents[0], P(kMovePointA));
    EXPECT_EQ(P(kMovePointC)->parents[0], P(kMovePointA));
    EXPECT_EQ(P(kMovePointA)->numParents, 0u);
}

TEST_F(xMovePointTest, TheNextPointIsDrawnByWeight) {
    // Weights 1, 2, 3 (sum 6): draw % 6 minus the weights in turn; the first that goes below 0 wins.
    struct Case {
        uint32_t draw;
        uint64_t chosen;
    };
    // Draw 13 leaves 1 after % 6; less B's weight of 1 that is 0, which is not yet below zero, and
    // less C's 2 it is -2, so C wins. Draw 6 wraps round to 0 and gives B again.
    const Case cases[] = {{0, kMovePointB}, {1, kMovePointC}, {2, kMovePointC}, {3, kD}, {5, kD}, {6, kMovePointB}, {13, kMovePointC}};
    ASSERT_TRUE(LoadAndSetUp({{kMovePointA, {0, 0, 0}, {kMovePointB, kMovePointC, kD}}, {kMovePointB, {3, 4, 0}, {}, 1}, {kMovePointC, {0, 0, 1}, {}, 2}, {kD, {0, 0, 0}, {}, 3}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        Feed({c.draw});
        xMovePoint* out = nullptr;
        P(kMovePointA)->GetRandomChildren(&out, nullptr, nullptr);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->id, c.chosen);
    }
}

TEST_F(xMovePointTest, TheDirectionToTheChosenPointAndItsDistance) {
    // B at distance 5, C at distance exactly 1 (written unchanged), D on top of A (up, distance 0).
    ASSERT_TRUE(LoadAndSetUp({{kMovePointA, {0, 0, 0}, {kMovePointB, kMovePointC, kD}}, {kMovePointB, {3, 4, 0}, {}, 1}, {kMovePointC, {0, 0, 1}, {}, 2}, {kD, {0, 0, 0}, {}, 3}}));
    struct Case {
        uint32_t draw;
        float distance;
        xVec3 dir;
    };
    // Draws 0, 1 and 3 select B, C and D by the weights 1, 2 and 3. For B the offset (3, 4, 0) has
    // length 5, which gives the direction (0.6, 0.8, 0). D has no offset to normalise, so a fixed
    // up vector is expected in its place.
    const Case cases[] = {{0, 5.0f, {0.6f, 0.8f, 0}}, {1, 1.0f, {0, 0, 1}}, {3, 0.0f, {0, 1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        Feed({c.draw});
        xMovePoint* out = nullptr;
        xVec3 dir{};
        EXPECT_FLOAT_EQ(P(kMovePointA)->GetRandomChildren(&out, nullptr, &dir), c.distance);
        EXPECT_NEAR(dir.x, c.dir.x, 1e-6f);
        EXPECT_NEAR(dir.y, c.dir.y, 1e-6f);
        EXPECT_NEAR(dir.z, c.dir.z, 1e-6f);
    }
}

TEST_F(xMovePointTest, WeightsSummingToZeroChooseTheLastAcceptableChild) {
    ASSERT_TRUE(LoadAndSetUp({{kMovePointA, {0, 0, 0}, {kMovePointB, kMovePointC, kD}}, {kMovePointB, {1, 0, 0}, {}, 0}, {kMovePointC, {2, 0, 0}, {}, 0}, {kD, {3, 0, 0}, {}, 0, 0}}));
    // D is off, so C is the last acceptable child; with C the previous option, B.
    Feed({12345, 12345});
    // A weight sum of zero cannot serve as a divisor for the draw, so the choice has to come from
    // the order of the children instead.
    xMovePoint* out = nullptr;
    P(kMovePointA)->GetRandomChildren(&out, nullptr, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->id, kMovePointC);
    P(kMovePointA)->GetRandomChildren(&out, P(kMovePointC), nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->id, kMovePointB);
}

TEST_F(xMovePointTest, NoAcceptableChildChoosesNothing) {
    ASSERT_TRUE(LoadAndSetUp({{kMovePointA, {0, 0, 0}, {kMovePointB}}, {kMovePointB, {1, 0, 0}, {}, 1, 0}, {kMovePointC, {0, 0, 0}, {}}}));
    Feed({0, 0});
    // The output starts as a real point, so finding null afterwards proves that the call wrote it
    // and did not merely leave it alone.
    xMovePoint* out = P(kMovePointA);
    EXPECT_FLOAT_EQ(P(kMovePointA)->GetRandomChildren(&out, nullptr, nullptr), 0.0f);
    EXPECT_EQ(out, nullptr);
    // Set again for the same reason, since the first call has already cleared it.
    out = P(kMovePointA);
    EXPECT_FLOAT_EQ(P(kMovePointC)->GetRandomChildren(&out, nullptr, nullptr), 0.0f) << "no children";
    EXPECT_EQ(out, nullptr);
}

TEST_F(xMovePointTest, ConsecutiveControlPointsCycleTheirIndicesOneTwoZero) {
    const int ctl = Zozu::kMovePointOn | Zozu::kMovePointSplineControl;
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Motion));
    testing::internal::CaptureStdout();
    // The result is kept and asserted only once the capture has ended and the traces are off. A
    // failing ASSERT_TRUE returns at once and would leave both active for the tests that follow.
    const bool loaded = LoadAndSetUp({{kMovePointA, {0, 0, 0}, {kMovePointB}}, {kMovePointB, {1, 1, 0}, {kMovePointC}, 1, ctl}, {kMovePointC, {2, 1, 0}, {kD}, 1, ctl},
                                      {kD, {3, 0, 0}, {kE}, 1, ctl}, {kE, {4, 0, 0}, {}}});
    const std::string out = testing::internal::GetCapturedStdout();
    Host::GetHarness().SetTraces(0);
    ASSERT_TRUE(loaded);
    // A is no control point and stays 0. B and C take 1 and 2 as the inner points of a cubic, and
    // D, third in the row, falls back to 0 because the leg ends there.
    EXPECT_EQ(P(kMovePointA)->bezIndex, 0);
    EXPECT_EQ(P(kMovePointB)->bezIndex, 1);
    EXPECT_EQ(P(kMovePointC)->bezIndex, 2);
    EXPECT_EQ(P(kD)->bezIndex, 0);
    EXPECT_EQ(out, "motion movepoint 0x0000000000000041 children 1\n"
                   "motion movepoint 0x0000000000000042 children 1 ctl 1\n"
                   "motion movepoint 0x0000000000000043 children 1 ctl 2\n"
                   "motion movepoint 0x0000000000000044 children 1 ctl 0\n"
                   "motion movepoint 0x0000000000000045 children 0\n");
    // The leg from A: control points B and C, ending at D, its arc table built.
    const xSpline3* leg = P(kMovePointB)->spl;
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->type, kSplineBezier);
    EXPECT_EQ(leg->N, 1u);
    EXPECT_EQ(leg->arcSample, 20u);
    EXPECT_FLOAT_EQ(leg->points[1].x, 3.0f);
    EXPECT_FLOAT_EQ(leg->p12[0].x, 1.0f);
    EXPECT_FLOAT_EQ(leg->p12[1].x, 2.0f);
    // Halfway along a cubic the four points weigh 1, 3, 3 and 1 eighths: x is (0 + 3 + 6 + 3) / 8
    // = 1.5 and y is (0 + 3 + 3 + 0) / 8 = 0.75.
    xVec3 mid{};
    xSpline3_EvalSeg(leg, 0.5f, 0, &mid);
    EXPECT_FLOAT_EQ(mid.x, 1.5f);
    EXPECT_FLOAT_EQ(mid.y, 0.75f);
    // The leg is stored on its first control point, B, so the second one holds no spline of its
    // own.
    EXPECT_EQ(P(kMovePointC)->spl, nullptr);
}

TEST_F(xMovePointTest, OneControlPointRaisesItsQuadraticLegToACubic) {
    const int ctl = Zozu::kMovePointOn | Zozu::kMovePointSplineControl;
    ASSERT_TRUE(LoadAndSetUp({{kMovePointA, {0, 0, 0}, {kMovePointB}}, {kMovePointB, {3, 3, 0}, {kMovePointC}, 1, ctl}, {kMovePointC, {6, 0, 0}, {}}}));
    const xSpline3* leg = P(kMovePointB)->spl;
    ASSERT_NE(leg, nullptr);
    // Inner points 2/3 of the way to the control point from either end.
    EXPECT_FLOAT_EQ(leg->p12[0].x, 2.0f);
    EXPECT_FLOAT_EQ(leg->p12[0].y, 2.0f);
    // Measured back from the far end: 6 + 2/3 * (3 - 6) = 4.
    EXPECT_FLOAT_EQ(leg->p12[1].x, 4.0f);
    EXPECT_FLOAT_EQ(leg->points[1].x, 6.0f);
}

TEST_F(xMovePointTest, ControlPointsThatCannotCarryACurveLoseTheirFlag) {
    const int ctl = Zozu::kMovePointOn | Zozu::kMovePointSplineControl;
    // A closed loop B -> C -> B of control points; D with two children; E with two parents.
    ASSERT_TRUE(LoadAndSetUp({{kMovePointB, {0, 0, 0}, {kMovePointC}, 1, ctl}, {kMovePointC, {1, 0, 0}, {kMovePointB}, 1, ctl}, {kD, {0, 5, 0}, {kMovePointA, kE}, 1, ctl},
                              {kMovePointA, {1, 5, 0}, {kE}}, {kE, {2, 5, 0}, {kMovePointA}, 1, ctl}}));
    EXPECT_FALSE(P(kMovePointB)->splineControl) << "the loop is detected at the first point set up";
    EXPECT_EQ(P(kMovePointB)->bezIndex, 0);
    EXPECT_FALSE(P(kD)->splineControl);
    EXPECT_FALSE(P(kE)->splineControl);
    // Once the flag is gone the point must not keep a leg either.
    EXPECT_EQ(P(kMovePointB)->spl, nullptr);
}

TEST_F(xMovePointTest, NetworkQueriesReachOnlyPointsThatAreOn) {
    // A -> B -> C, A -> D (off) -> E.
    ASSERT_TRUE(LoadAndSetUp({{kMovePointA, {0, 0, 0}, {kMovePointB, kD}}, {kMovePointB, {5, 9, 0}, {kMovePointC}}, {kMovePointC, {10, -9, 0}, {}}, {kD, {-20, 0, 0}, {kE}, 1, 0},
                              {kE, {-30, 0, 0}, {}}}));
    // In XZ the squared distance is 2 to C and 17 to B. If y counted, B would win, because it is
    // 91 away in height against 109 for C.
    const xVec3 near{9, 100, 1};
    EXPECT_EQ(P(kMovePointA)->NetworkGetClosestXZ(&near), P(kMovePointC)) << "y is not measured";
    const xVec3 origin{0, 0, 0};
    // D and E lie farther out, at 20 and 30, but D is off and E can be reached only through D, so
    // C at 10 is the farthest.
    EXPECT_EQ(P(kMovePointA)->NetworkGetFarthestXZ(&origin), P(kMovePointC));
    EXPECT_EQ(P(kMovePointA)->NetworkGetClosestXZ(&origin), P(kMovePointA));
    EXPECT_EQ(P(kD)->NetworkGetClosestXZ(&origin), nullptr) << "from a point that is off";
    EXPECT_EQ(P(kD)->NetworkGetFarthestXZ(&origin), nullptr);
    // A search marks and chains the points through these three fields. They have to be back at
    // zero and null afterwards, or the next search would start from stale marks.
    for (uint64_t id : {kMovePointA, kMovePointB, kMovePointC, kD, kE}) {
        EXPECT_EQ(P(id)->visited, 0) << id;
        EXPECT_EQ(P(id)->listNext, nullptr) << id;
        EXPECT_EQ(P(id)->traversalParent, nullptr) << id;
    }
}

TEST_F(xMovePointTest, ARandomReachablePointIsNumberedInVisitingOrder) {
    // Reachable from A: A, B, C (3 points). r = draw * 2^-32.
    ASSERT_TRUE(LoadAndSetUp({{kMovePointA, {0, 0, 0}, {kMovePointB, kD}}, {kMovePointB, {5, 0, 0}, {kMovePointC}}, {kMovePointC, {10, 0, 0}, {}}, {kD, {-20, 0, 0}, {}, 1, 0}}));
    struct Case {
        uint32_t draw;
        bool excludeSelf;
        uint64_t point;
    };
    // The index is r times the number of candidates, rounded down. 0x60000000 is 0.375, and times
    // 3 that is 1.125, so B. Without the start only B and C remain: 0x90000000 is 0.5625, and
    // times 2 that is 1.125, so C. The largest draw must still give the last point and not one
    // past the end.
    const Case cases[] = {{0, false, kMovePointA}, {0x60000000, false, kMovePointB}, {0xB0000000, false, kMovePointC}, {0, true, kMovePointB}, {0x90000000, true, kMovePointC}, {0xFFFFFFFF, true, kMovePointC}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        Feed({c.draw});
        xMovePoint* got = P(kMovePointA)->NetworkGetRandom(c.excludeSelf);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->id, c.point);
    }
    // C has no children, so leaving out C itself empties the set of candidates.
    Feed({0});
    EXPECT_EQ(P(kMovePointC)->NetworkGetRandom(true), nullptr) << "nothing but itself to draw";
}

TEST_F(xMovePointTest, ThePathSearchGivesTheNextTwoPointsOfTheShortestPath) {
    // A to E: by B (long way round) or by C then D (shorter).
    ASSERT_TRUE(LoadAndSetUp({{kMovePointA, {0, 0, 0}, {kMovePointB, kMovePointC}}, {kMovePointB, {0, 50, 0}, {kE}}, {kMovePointC, {3, 0, 0}, {kD}}, {kD, {6, 0, 0}, {kE}},
                              {kE, {9, 0, 0}, {}}}));
    xMovePoint* next = nullptr;
    xMovePoint* next2 = nullptr;
    // By B the way is 50 plus about 50.8, by C and D it is 3 + 3 + 3 = 9. The route with more
    // points is the shorter one, so counting steps instead of distance would fail here.
    P(kMovePointA)->NetworkGetNextOnPath_Test(P(kE), &next, &next2);
    EXPECT_EQ(next, P(kMovePointC));
    EXPECT_EQ(next2, P(kD));
    // The output variables still hold C and D from the search before, so the null expected for
    // next2 shows that the call overwrites both.
    P(kD)->NetworkGetNextOnPath_Test(P(kE), &next, &next2);
    EXPECT_EQ(next, P(kE));
    EXPECT_EQ(next2, nullptr) << "the path is shorter";
    P(kE)->NetworkGetNextOnPath_Test(P(kMovePointA), &next, &next2);
    EXPECT_EQ(next, nullptr) << "no path back";
    EXPECT_EQ(next2, nullptr);
    // A was a working start in the first search, so switching it off is the only change that can
    // explain the empty result.
    zEntEvent(P(kMovePointA), 0x0014D3DF /* Off */, nullptr);
    P(kMovePointA)->NetworkGetNextOnPath_Test(P(kE), &next, &next2);
    EXPECT_EQ(next, nullptr) << "an off start finds nothing";
    for (uint64_t id : {kMovePointA, kMovePointB, kMovePointC, kD, kE}) {
        EXPECT_EQ(P(id)->visited, 0) << id;
        EXPECT_EQ(P(id)->listNext, nullptr) << id;
        EXPECT_EQ(P(id)->traversalParent, nullptr) << id;
    }
}

TEST_F(xMovePointTest, ThePriorityListPutsANewPointBeforeEqualOnes) {
    // The list needs nothing but the points themselves, so the setup step is left out.
    ASSERT_TRUE(Load({{kMovePointA, {0, 0, 0}, {}}, {kMovePointB, {0, 0, 0}, {}}, {kMovePointC, {0, 0, 0}, {}}}));
    xMovePointPriorityList list;
    // The lowest value goes to the front. C ties with A at 2 and was inserted later, so it stands
    // before A: B, C, A.
    list.Insert(P(kMovePointA), 2.0f);
    list.Insert(P(kMovePointB), 1.0f);
    list.Insert(P(kMovePointC), 2.0f);
    std::vector<uint64_t> order;
    // The list is threaded through the points' own listNext and ends at the marker returned by
    // xMovePointListEnd, so the walk compares with that marker and does not test for null.
    for (xMovePoint* p = list.head; p != xMovePointListEnd(); p = p->listNext) order.push_back(p->id);
    EXPECT_EQ(order, (std::vector<uint64_t>{kMovePointB, kMovePointC, kMovePointA}));
    list.Insert(P(kMovePointB), 3.0f); // moved, not duplicated
    order.clear();
    for (xMovePoint* p = list.head; p != xMovePointListEnd(); p = p->listNext) order.push_back(p->id);
    EXPECT_EQ(order, (std::vector<uint64_t>{kMovePointC, kMovePointA, kMovePointB}));
    // The points outlive the local list, so their links are cleared by hand to leave none of them
    // looking like a member of a list.
    for (uint64_t id : {kMovePointA, kMovePointB, kMovePointC}) P(id)->listNext = nullptr;
}

TEST_F(xMovePointTest, EventsSwitchAndResetAPoint) {
    ASSERT_TRUE(LoadAndSetUp({{kMovePointA, {1, 2, 3}, {}}}));
    xMovePoint* a = P(kMovePointA);
    zEntEvent(a, 0x0014D3DF /* Off */, nullptr);
    EXPECT_EQ(a->on, 0);
    zEntEvent(a, 0x000028BB /* On */, nullptr);
    EXPECT_EQ(a->on, 1);
    zEntEvent(a, 0x0014D3DF /* Off */, nullptr);
    // The point is both off and moved away, so the reset has two things to undo: it must switch
    // the point on and bring back the loaded position.
    a->pos = {9, 9, 9};
    zEntEvent(a, kEventReset, nullptr);
    EXPECT_EQ(a->on, 1);
    EXPECT_FLOAT_EQ(a->pos.z, 3.0f);
    EXPECT_TRUE(a->baseFlags & kBaseInitialised);
}


TEST_F(xMovePointTest, AShiftedPositionLiesAcrossThePathThroughThePoint) {
    // Variance 2 and 50 percent: one unit to the side, on the left of the walking direction.
    const float c4 = std::cos(4.0f * 3.14159265f / 180.0f), s4 = std::sin(4.0f * 3.14159265f / 180.0f);
    const float c6 = std::cos(6.0f * 3.14159265f / 180.0f), s6 = std::sin(6.0f * 3.14159265f / 180.0f);
    // Walking directions of 0 and 4 degrees blend to 2 degrees. A quarter turn of (c2, 0, s2) to
    // the left is (-s2, 0, c2), which the blended case expects. At 6 degrees the two are no longer
    // blended and the way in alone decides.
    const float c2 = std::cos(2.0f * 3.14159265f / 180.0f), s2 = std::sin(2.0f * 3.14159265f / 180.0f);
    ASSERT_TRUE(LoadAndSetUp({{kMovePointA, {0, 0, 0}, {}, 1, Zozu::kMovePointOn, 2.0f},
                              {kMovePointB, {-10, 0, 0}, {}},
                              {kMovePointC, {0, 0, 10}, {}},
                              {kD, {10 * c4, 0, 10 * s4}, {}},
                              {kE, {10 * c6, 0, 10 * s6}, {}}}));
    const xVec3 behind{-10, 0, 0}, ahead{10, 0, 0};
    struct Case {
        const char* what;
        const xVec3* prevPos;
        // An id of 0 stands for no point and is passed on as null.
        uint64_t prevMP;
        const xVec3* nextPos;
        uint64_t nextMP;
        float percent;
        xVec3 expected;
    };
    // The shift is variance times percent: 2 * 50% = 1, and -100% gives 2 to the right. Walking
    // along +x, left is +z; walking along +z, left is -x. In the case with both a position and a
    // point, the position alone would reverse the walk and give z = -1, so the expected z = 1
    // shows that the point takes precedence.
    const Case cases[] = {
        {"no shift", &behind, 0, &ahead, 0, 0.0f, {0, 0, 0}},
        {"straight on", &behind, 0, &ahead, 0, 50.0f, {0, 0, 1}},
        {"other lane", &behind, 0, &ahead, 0, -100.0f, {0, 0, -2}},
        {"a point replaces the position", &ahead, kMovePointB, nullptr, 0, 50.0f, {0, 0, 1}},
        {"only the way out", nullptr, 0, nullptr, kMovePointC, 50.0f, {-1, 0, 0}},
        {"neither way", nullptr, 0, nullptr, 0, 50.0f, {0, 0, 0}},
        {"previous on the point", &g_O3, 0, nullptr, 0, 50.0f, {0, 0, 0}},
        {"a right angle keeps the way in", nullptr, kMovePointB, nullptr, kMovePointC, 50.0f, {0, 0, 1}},
        {"4 degrees are blended", nullptr, kMovePointB, nullptr, kD, 50.0f, {-s2, 0, c2}},
        {"6 degrees keep the way in", nullptr, kMovePointB, nullptr, kE, 50.0f, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const xVec3 got = P(kMovePointA)->GetPosShifted(c.prevPos, c.prevMP ? P(c.prevMP) : nullptr, c.nextPos,
                                               c.nextMP ? P(c.nextMP) : nullptr, c.percent);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
        EXPECT_FLOAT_EQ(got.y, c.expected.y);
        EXPECT_NEAR(got.z, c.expected.z, 1e-5f);
    }
    // Without path variance no shift moves the point.
    const xVec3 still = P(kMovePointB)->GetPosShifted(&behind, nullptr, nullptr, P(kMovePointA), 100.0f);
    // B keeps the default variance of 0, and 100 percent of nothing leaves it at its own position.
    EXPECT_FLOAT_EQ(still.x, -10.0f);
    EXPECT_FLOAT_EQ(still.z, 0.0f);
}

TEST_F(xMovePointTest, LanesSpreadEvenlyFromLeftToRight) {
    // Three lanes lie 200 / 2 = 100 apart, and from the fourth number on the lanes repeat, so 3
    // gives -100 again.
    const float three[] = {-100, 0, 100, -100, 0};
    for (uint32_t n = 0; n < 5; ++n) EXPECT_FLOAT_EQ(xMovePointLaneShiftPercent(3, n), three[n]) << n;
    EXPECT_FLOAT_EQ(xMovePointLaneShiftPercent(2, 0), -100.0f);
    EXPECT_FLOAT_EQ(xMovePointLaneShiftPercent(2, 1), 100.0f);
    // One lane has no neighbour to spread from, and zero lanes cannot wrap a number; both would
    // divide by zero in the even spacing, so the expected shift is 0.
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_FLOAT_EQ(xMovePointLaneShiftPercent(0, n), 0.0f);
        EXPECT_FLOAT_EQ(xMovePointLaneShiftPercent(1, n), 0.0f);
    }
}

} // namespace
