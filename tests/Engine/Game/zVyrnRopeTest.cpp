// The mass-spring rope: its layout, pins, the inner step and its adaptation, sleeping, the owner's
// added force and mass, and the queries along it.
#include "Engine/Game/zVyrnRope.h"
#include "Platform/Host/Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Builds small ropes, writes straight into their vertices and pivots as an owner would, and reads
// the same fields back after Update. Setup must succeed first; a refused rope has no vertices and
// ignores later calls. Update banks the frame time in m_fCurrentLeftDt and spends it in steps of
// m_MinRopeDt, a length that adapts as it goes. m_TimeSpeedLow counts the time at rest, and past
// half a second Update does nothing, so tests that need motion may have to reset it.
constexpr float kRopeFrame = 1.0f / 60.0f;

// Five vertices hanging straight down, pinned at the top or not at all; -1 means no pin. The check
// is EXPECT, since ASSERT can't be used in a function that returns a value.
zVyrnRope HangingRope(bool pinTop = true) {
    zVyrnRope rope;
    EXPECT_TRUE(rope.Setup({0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 5, false, pinTop ? 0 : -1, -1));
    return rope;
}

// The spacing is the distance divided by the vertex count, not by the gaps between them: 10 / 5 =
// 2. The last vertex therefore hangs at 2 rather than 0, and the rope's own length is four gaps,
// 8.
TEST(zVyrnRopeTest, FiveVerticesFromTenDownToZeroHangEveryTwoUnitsShortOfTheEnd) {
    zVyrnRope rope = HangingRope();
    ASSERT_EQ(rope.numberOfVertices, 5);
    const float heights[] = {10.0f, 8.0f, 6.0f, 4.0f, 2.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(rope.m_aRopeVertices[i].m_Position.y, heights[i]) << i;
        EXPECT_FLOAT_EQ(rope.m_aRopeVertices[i].m_Mass, 0.05f);
        // The rest distance is measured from the first vertex, not from the neighbour: 0, 2, 4, 6,
        // 8.
        EXPECT_FLOAT_EQ(rope.m_aRopeVertices[i].m_InitialDeltaLength, 2.0f * static_cast<float>(i));
    }
    EXPECT_FLOAT_EQ(rope.GetInitialLength(), 8.0f);
    EXPECT_FLOAT_EQ(rope.initialSegmentLength, 2.0f);
    EXPECT_EQ(rope.m_PivotOne.m_PivotId, 0);
    EXPECT_FLOAT_EQ(rope.m_PivotOne.m_vRelativeNodePos.y, 10.0f);
    EXPECT_EQ(rope.m_PivotTwo.m_PivotId, -1);
}

// The counts sit on both sides of the range, with 21 the first one too many. Afterwards
// numberOfVertices is 0, and the queries must cope with that instead of reading vertices.
TEST(zVyrnRopeTest, VertexCountsOutsideOneToTwentyAreRefusedAndLeaveARopeThatDoesNothing) {
    for (int segs : {0, -3, 21, 1000}) {
        zVyrnRope rope;
        EXPECT_FALSE(rope.Setup({0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, segs, true, 0, segs - 1)) << segs;
        EXPECT_EQ(rope.numberOfVertices, 0);
        rope.Update(kRopeFrame);
        // Sevens mark the output: a rope without vertices must leave it as it was, so callers have
        // to give it a usable value beforehand.
        xVec3 out{7.0f, 7.0f, 7.0f};
        rope.GetPositionOnRope(1.0f, out);
        EXPECT_EQ(out.x, 7.0f);
        EXPECT_EQ(rope.GetClosestNode({0.0f, 0.0f, 0.0f}), -1);
    }
    // Twenty is still accepted, and its last vertex, 19, can be pinned.
    zVyrnRope twenty;
    EXPECT_TRUE(twenty.Setup({0.0f, 20.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 20, false, 0, 19));
    EXPECT_EQ(twenty.m_PivotTwo.m_PivotId, 19);
}

TEST(zVyrnRopeTest, TheFirstStepIsPointTwoOverRootKAndDriftsTowardRootOfHalfTheMassOverK) {
    zVyrnRope rope = HangingRope();
    // With k = 500 this is 0.2 / 22.36 = 0.0089443.
    EXPECT_NEAR(rope.m_MinRopeDt, 0.0089443f, 1e-7f);
    // A new rope starts with one whole step already banked, so even a very short first frame would
    // move it. Tests that count steps set this to 0 first.
    EXPECT_NEAR(rope.m_fCurrentLeftDt, 0.0089443f, 1e-7f);
    // A swinging rope keeps forces on it: every step moves toward the fixed point.
    rope.m_aRopeVertices[4].m_Position.x = 3.0f;
    rope.Update(kRopeFrame);
    // Being strictly below 0.9 of the start takes more than one shrink, so the length must adapt
    // between the steps inside a single frame.
    EXPECT_LT(rope.m_MinRopeDt, 0.0089443f * 0.9f) << "too long a step for k = 500 shrinks at once";
    for (int f = 0; f < 120; ++f) {
        // Holding the rest timer at zero keeps the rope awake; once asleep it would take no more
        // steps and its length would stop adapting.
        rope.m_TimeSpeedLow = 0.0f;
        rope.Update(kRopeFrame);
    }
    // Shrinking by 0.9 and growing by 1.01 around the fixed point keep it within one shrink.
    EXPECT_NEAR(rope.m_MinRopeDt, 0.0070711f, 0.0070711f * 0.1f);
}

TEST(zVyrnRopeTest, AFrameShorterThanTheStepOnlyAccumulatesAndTheNextFrameSimulatesTheSum) {
    zVyrnRope rope = HangingRope();
    // Removes the step banked by Setup, without which the first short frame would already
    // simulate.
    rope.m_fCurrentLeftDt = 0.0f;
    const float start = rope.m_aRopeVertices[4].m_Position.y;
    // 0.005 is below the step of 0.0089 and must leave the vertex exactly where it was. The second
    // frame brings the sum to 0.010, which is enough for a step.
    rope.Update(0.005f);
    EXPECT_FLOAT_EQ(rope.m_fCurrentLeftDt, 0.005f);
    EXPECT_EQ(rope.m_aRopeVertices[4].m_Position.y, start);
    rope.Update(0.005f);
    EXPECT_LT(rope.m_aRopeVertices[4].m_Position.y, start) << "one step of gravity";
    EXPECT_LT(rope.m_fCurrentLeftDt, rope.m_MinRopeDt);
}

TEST(zVyrnRopeTest, ARopeAtRestSleepsAfterHalfASecondUntilTheOwnerWakesIt) {
    zVyrnRope rope;
    // Both ends pinned on a taut line: the springs balance gravity within the rest threshold.
    ASSERT_TRUE(rope.Setup({0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, 2, false, 0, 1));
    int frames = 0;
    // The cap of 100 frames keeps a rope that never comes to rest from hanging the test. At 60
    // frames a second, half a second is 30 frames.
    while (rope.m_TimeSpeedLow <= 0.5f && frames < 100) {
        rope.Update(kRopeFrame);
        ++frames;
    }
    ASSERT_LT(frames, 100);
    EXPECT_GE(frames, 30) << "half a second of simulated time";
    const float left = rope.m_fCurrentLeftDt;
    // A force alone does not wake the rope, however large. An owner that pushes a sleeping rope
    // has to reset m_TimeSpeedLow as well, as is done below.
    rope.m_aRopeVertices[0].m_AddedForce = {0.0f, 100.0f, 0.0f};
    rope.Update(kRopeFrame);
    EXPECT_EQ(rope.m_fCurrentLeftDt, left) << "asleep: not even the time is counted";
    rope.m_TimeSpeedLow = 0.0f;
    rope.Update(kRopeFrame);
    EXPECT_NE(rope.m_fCurrentLeftDt, left);
}

TEST(zVyrnRopeTest, AnAddedForceActsInOneStepAndAnAddedMassForTheWholeFrame) {
    zVyrnRope rope = HangingRope();
    rope.m_fCurrentLeftDt = 0.0f;
    // Read before Update, because the step length changes while the rope runs.
    const float step = rope.m_MinRopeDt;
    rope.m_aRopeVertices[2].m_AddedForce = {1.0f, 0.0f, 0.0f};
    rope.m_aRopeVertices[3].m_AddedMass = 0.05f;
    rope.m_aRopeVertices[4].m_AddedMass = 0.05f;
    // Two and a half steps of time, so the frame is sure to hold more than one step and can tell a
    // per-step effect from a per-frame one.
    rope.Update(step * 2.5f);
    // The first step gives vertex 2 a speed of F·h/m sideways; the second pulls it back only by springs.
    EXPECT_GT(rope.m_aRopeVertices[2].m_Position.x, 0.0f);
    EXPECT_EQ(rope.m_aRopeVertices[2].m_AddedForce.x, 0.0f);
    EXPECT_EQ(rope.m_aRopeVertices[3].m_AddedMass, 0.0f) << "cleared after the frame";
    // The added mass on the last vertex stays from frame to frame, so its owner must set it back
    // to 0 to take the load off.
    EXPECT_EQ(rope.m_aRopeVertices[4].m_AddedMass, 0.05f) << "but on the last vertex";
}

// The pin is moved one unit sideways and one up. Exact equality and a speed of 0 show that a
// pinned vertex is placed at its pivot, not integrated toward it.
TEST(zVyrnRopeTest, PinnedVerticesStayWhereTheOwnerHoldsThem) {
    zVyrnRope rope = HangingRope();
    rope.m_PivotOne.m_vRelativeNodePos = {1.0f, 11.0f, 0.0f};
    for (int f = 0; f < 10; ++f) rope.Update(kRopeFrame);
    EXPECT_EQ(rope.m_aRopeVertices[0].m_Position.x, 1.0f);
    EXPECT_EQ(rope.m_aRopeVertices[0].m_Position.y, 11.0f);
    EXPECT_EQ(rope.m_aRopeVertices[0].m_Speed.y, 0.0f);
    EXPECT_GT(rope.m_aRopeVertices[1].m_Position.x, 0.0f) << "the rest follows";
}

// The same rope without the weight serves as the yardstick, since gravity lowers both. The
// fraction is dropped, so 3.7 starts at vertex 3 and also loads vertex 4.
TEST(zVyrnRopeTest, TheDeadWeightPullsFromItsVertexDown) {
    zVyrnRope rope = HangingRope();
    rope.deadWeight = true;
    rope.deadWeightNode = 3.7f;
    zVyrnRope plain = HangingRope();
    rope.Update(kRopeFrame);
    plain.Update(kRopeFrame);
    EXPECT_LT(rope.m_aRopeVertices[3].m_Position.y, plain.m_aRopeVertices[3].m_Position.y) << "3.7 acts from vertex 3";
    EXPECT_LT(rope.m_aRopeVertices[4].m_Position.y, plain.m_aRopeVertices[4].m_Position.y);
}

TEST(zVyrnRopeTest, PositionsAlongTheRopeAndTheNearestVertex) {
    zVyrnRope rope = HangingRope();
    struct Case {
        float distance;
        float y;
    };
    // A distance of 5 falls halfway between the vertices at 6 and 4, giving 5. Distances below
    // zero or past the length of 8 both give the last vertex at 2, so a negative one does not
    // clamp to the top.
    const Case cases[] = {{0.0f, 10.0f}, {1.0f, 9.0f}, {5.0f, 5.0f}, {7.999f, 2.001f}, {8.0f, 2.0f}, {-0.5f, 2.0f}, {12.0f, 2.0f}};
    for (const Case& c : cases) {
        xVec3 out{};
        rope.GetPositionOnRope(c.distance, out);
        EXPECT_NEAR(out.y, c.y, 1e-4f) << c.distance;
    }
    EXPECT_EQ(rope.GetClosestNode({0.0f, 7.0f, 0.0f}), 1) << "8 and 6 are as near: the lower index";
    EXPECT_EQ(rope.GetClosestNode({0.0f, -5.0f, 0.0f}), 4);
}

TEST(zVyrnRopeTest, AResetLaysTheRopeOutAgainAndRestsItButKeepsThePins) {
    zVyrnRope rope = HangingRope();
    rope.m_PivotOne.m_vRelativeNodePos = {2.0f, 10.0f, 0.0f};
    for (int f = 0; f < 10; ++f) rope.Update(kRopeFrame);
    // Works with a null asset, because the layout comes from what Setup stored. Vertex 2 returns
    // to its height of 6 at rest, while the pin keeps the x of 2 given by the owner.
    rope.ResetValuesFromAsset(nullptr);
    EXPECT_EQ(rope.m_aRopeVertices[2].m_Position.y, 6.0f);
    EXPECT_EQ(rope.m_aRopeVertices[2].m_Speed.y, 0.0f);
    EXPECT_EQ(rope.m_PivotOne.m_vRelativeNodePos.x, 2.0f);
    EXPECT_FLOAT_EQ(rope.GetInitialLength(), 8.0f);
}

TEST(zVyrnRopeTest, ASegmentIsAQuadAcrossTheCameraTwiceTexturedAlongIt) {
    Zozu::ImmediateVertex v[4];
    zVyrnRope::QuadVertices({0.0f, 10.0f, 0.0f}, {0.0f, 8.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.08f, v);
    struct Corner {
        float x, y, u, v;
    };
    // The half width of 0.08 is applied to both sides, making the quad 0.16 wide. The corners run
    // round its edge, not in strip order, and the second texture coordinate reaches 2 at the lower
    // end.
    const Corner expected[4] = {{-0.08f, 10.0f, 0.0f, 0.0f}, {-0.08f, 8.0f, 0.0f, 2.0f}, {0.08f, 8.0f, 1.0f, 2.0f}, {0.08f, 10.0f, 1.0f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].x.Get(), expected[i].x) << i;
        EXPECT_FLOAT_EQ(v[i].y.Get(), expected[i].y) << i;
        EXPECT_EQ(v[i].tu.Get(), expected[i].u) << i;
        EXPECT_EQ(v[i].tv.Get(), expected[i].v) << i;
        EXPECT_EQ(v[i].color.Get(), 0xFFFFFFFFu);
    }
}

} // namespace

namespace {

TEST(zVyrnRopeTest, AVineWhoseDrawModelIsNotLoadedSaysSoOnce) {
    Host::Harness& harness = Host::GetHarness();
    harness.ClearCaptured();
    harness.SetCapture(true);
    zVyrnRope vine;
    EXPECT_TRUE(vine.Setup({0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 5, true, 0, -1));
    // The second call succeeds too, but must add nothing to the captured text compared below.
    EXPECT_TRUE(vine.Setup({0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 5, true, 0, -1));
    // Copied before the harness is cleared, and capture is switched off before the checks so that
    // other tests keep their normal output.
    const std::string captured = harness.Captured();
    harness.ClearCaptured();
    harness.SetCapture(false);
    EXPECT_EQ(vine.hoseIM, nullptr);
    EXPECT_EQ(captured, "rope: no draw model \"VineImmModel_reference\" is loaded; the rope is not drawn\n");
}

} // namespace
