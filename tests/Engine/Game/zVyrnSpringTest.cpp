// The spring string: its set-up and layout, relaxation with a fixed end, the attached object's reach
// and the ribbon's samples.
#include "Engine/Game/zVyrnSpring.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Exercises a string of nodes whose spacing is restored by repeated relaxation, then the curve and
// ribbon drawn from it. Setup fixes the node count and segment length, the root is written
// directly, Align lays out the starting line, and Update relaxes it while holding the root and, if
// asked, the last node. An attached object is read and slowed through its interface during Update.
// SampleCurve and RibbonVertices are static, so they are checked on plain points without a string.
float StringDistance(const xVec3& a, const xVec3& b) {
    const xVec3 d = xVec3Difference(a, b);
    return std::sqrt(xVec3Dot(d, d));
}

TEST(zVyrnSpringTest, SetupGivesHalfASegmentAndRefusesCountsOutsideTwoToTwenty) {
    zVyrnSpring s;
    EXPECT_TRUE(s.Setup(3.0f, 4, {0.0f, 1.0f, 0.0f}, 5));
    // Four nodes have three gaps, so a length of 3 gives segments of 1 and a half of 0.5.
    EXPECT_FLOAT_EQ(s.halfSpringLength, 0.5f);
    EXPECT_EQ(s.numNodes, 4);
    EXPECT_EQ(s.timesRefined, 5u);
    // One node has no gap to divide the length by, 21 is the first count past the array, and 255
    // is the largest the type can hold.
    for (unsigned char n : {0, 1, 21, 255}) {
        zVyrnSpring bad;
        EXPECT_FALSE(bad.Setup(3.0f, n, {0.0f, 0.0f, 0.0f}, 5)) << int{n};
        EXPECT_EQ(bad.numNodes, 0) << "off: no division by zero, no node past the twenty";
        bad.Update(0.1f);
    }
}

TEST(zVyrnSpringTest, AlignLaysTheNodesEvenlyAndAlongPlusYTowardTheRootItself) {
    zVyrnSpring s;
    ASSERT_TRUE(s.Setup(4.0f, 5, {0.0f, 0.0f, 0.0f}, 1));
    s.root = {1.0f, 0.0f, 0.0f};
    // The index 99 is held to the last node, 4. The distance of 4 over four gaps puts the nodes
    // one unit apart.
    s.Align({1.0f, 4.0f, 0.0f}, 99);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(s.springNodes[i].y, static_cast<float>(i)) << i;
    s.springNodes[4] = {9.0f, 9.0f, 9.0f};
    // The target equals the root, so there is no direction to normalise; nodes 1 and 2 go a tiny
    // way upward instead. Node 4 carries a marker to show that the layout stops at node 2.
    s.Align({1.0f, 0.0f, 0.0f}, 2);
    EXPECT_FLOAT_EQ(s.springNodes[1].y, 0.005f) << "no direction: along +y";
    EXPECT_EQ(s.springNodes[4].x, 9.0f) << "behind the last node laid: kept";
}

TEST(zVyrnSpringTest, RelaxationPutsNeighboursOneSegmentApartAndHoldsRootAndFixedEnd) {
    zVyrnSpring s;
    ASSERT_TRUE(s.Setup(3.0f, 4, {0.0f, 2.0f, 0.0f}, 10));
    s.root = {0.0f, 0.0f, 0.0f};
    // Lays three segments over a distance of 2, about 0.67 each, so the relaxation has real
    // stretching to do to reach 1.
    s.Align({0.0f, 2.0f, 0.0f}, 3);
    for (int f = 0; f < 4; ++f) s.Update(0.1f);
    // The last pass leaves every pair but the root's one segment apart; the root's gives way to the drift.
    for (int i = 2; i < 4; ++i) EXPECT_NEAR(StringDistance(s.springNodes[i - 1], s.springNodes[i]), 1.0f, 0.02f) << i;
    EXPECT_NEAR(StringDistance(s.springNodes[0], s.springNodes[1]), 1.0f, 0.05f);
    EXPECT_NEAR(s.springNodes[3].y, 3.0f, 0.06f) << "the drift straightens it upward";
    EXPECT_EQ(s.springNodes[0].y, 0.0f);
    s.doFixedEnd = true;
    // The point is about 2.24 from the root, within the string's length of 3, so both ends can be
    // held exactly. The loop checks this after each update, not just at the end.
    s.last = {2.0f, 1.0f, 0.0f};
    for (int f = 0; f < 3; ++f) {
        s.Update(0.1f);
        EXPECT_EQ(s.springNodes[3].x, 2.0f);
        EXPECT_EQ(s.springNodes[3].y, 1.0f);
        EXPECT_EQ(s.springNodes[0].y, 0.0f);
    }
}

/// An object on the string that moves at its velocity and records what the string takes from it.
class StringRider : public zVyrnSpring::AttachedObject {
public:
    void GetPosition(xVec3& out) override { out = position; }
    void GetVelocity(xVec3& out) override { out = velocity; }
    // The string passes a change, not a new velocity, so it takes speed away by passing a negative
    // part.
    void AdjustVelocityBy(xVec3& delta) override { velocity = xVec3Sum(velocity, delta); }

    xVec3 position{0.0f, 0.0f, 0.0f};
    xVec3 velocity{0.0f, 0.0f, 0.0f};
};

// With steps of 0.1, a speed of 10 would carry the object from 2 to 3, past the reach of 2.4, so
// its y speed goes to 0. The sideways speed of 1 is across the string and stays. A speed of 3 ends
// at 2.3, and the inward one at 1, so both are left alone.
TEST(zVyrnSpringTest, AnObjectLeavingTheReachLosesItsVelocityAlongTheStringAndOneInsideKeepsIt) {
    struct Case {
        xVec3 position, velocity, expected;
    };
    // Two segments of 1: the reach of the last node is 2 + 0.4 from the root at the origin.
    const Case cases[] = {
        {{0.0f, 2.0f, 0.0f}, {1.0f, 10.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},  // ends the frame 3 out
        {{0.0f, 2.0f, 0.0f}, {0.0f, -10.0f, 0.0f}, {0.0f, -10.0f, 0.0f}}, // back toward the root
        {{0.0f, 2.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, {0.0f, 3.0f, 0.0f}},   // 2.3: inside
    };
    for (const Case& c : cases) {
        zVyrnSpring s;
        ASSERT_TRUE(s.Setup(2.0f, 3, {0.0f, 0.0f, 0.0f}, 4));
        s.Align({0.0f, 2.0f, 0.0f}, 2);
        StringRider o;
        o.position = c.position;
        o.velocity = c.velocity;
        s.pAttachedObject = &o;
        s.Update(0.1f);
        EXPECT_TRUE(s.doControlNode);
        // Update picks the node by itself; for this object it is the last one.
        EXPECT_EQ(s.controlNodeIndx, 2u);
        EXPECT_NEAR(o.velocity.x, c.expected.x, 1e-5f) << c.velocity.y;
        EXPECT_NEAR(o.velocity.y, c.expected.y, 1e-5f) << c.velocity.y;
    }
}

TEST(zVyrnSpringTest, TheRibbonOfThreeNodesHasTwentyNineSamplesThroughItsNodes) {
    const xVec3 points[3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 0.0f}};
    xVec3 out[64];
    // Two spans of 14 samples plus the closing point make 29, so node n sits at sample 14 * n. Two
    // nodes give 15, and a single node has no span and gives 0.
    ASSERT_EQ(zVyrnSpring::SampleCurve(points, 3, zVyrnSpring::kSegments, out, 64), 29);
    for (int node = 0; node < 3; ++node) {
        EXPECT_FLOAT_EQ(out[node * 14].x, points[node].x) << node;
        EXPECT_FLOAT_EQ(out[node * 14].y, points[node].y) << node;
    }
    EXPECT_EQ(zVyrnSpring::SampleCurve(points, 1, zVyrnSpring::kSegments, out, 64), 0);
    // Room for 28 is one short, and the call refuses the whole curve instead of cutting it off.
    EXPECT_EQ(zVyrnSpring::SampleCurve(points, 3, zVyrnSpring::kSegments, out, 28), 0) << "no room: nothing written";
    EXPECT_EQ(zVyrnSpring::SampleCurve(points, 2, zVyrnSpring::kSegments, out, 64), 15);
}

// The given vector is the direction across the ribbon, with 0.04 to either side. Vertices
// alternate sides, as a triangle strip needs; tu advances from sample to sample while tv tells the
// two sides apart.
TEST(zVyrnSpringTest, EachRibbonSampleGivesTwoVerticesAcrossTheCamera) {
    const xVec3 samples[2] = {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    Zozu::ImmediateVertex v[4];
    zVyrnSpring::RibbonVertices(samples, 2, {0.0f, 0.0f, 1.0f}, v);
    const float z[4] = {-0.04f, 0.04f, -0.04f, 0.04f};
    const float tu[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float tv[4] = {1.0f, 0.0f, 1.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].z.Get(), z[i]) << i;
        EXPECT_EQ(v[i].y.Get(), i < 2 ? 0.0f : 1.0f) << i;
        EXPECT_EQ(v[i].tu.Get(), tu[i]) << i;
        EXPECT_EQ(v[i].tv.Get(), tv[i]) << i;
        EXPECT_EQ(v[i].color.Get(), 0xFFFFFFFFu);
    }
}

} // namespace
