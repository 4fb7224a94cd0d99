// A swarm's move-point and circle paths: the legs each member follows, where a run starts and what
// it leaves for the next, and the shared circle.
#include "Engine/Core/x/xSpline.h"
#include "Engine/Game/zNPCBTSwarmPathActions.h"
#include "Engine/Schema/NPCSwarmActionRecords.h"
#include "tests/Engine/Game/zNPCBTSwarmTestSupport.h"

#include <cmath>

namespace {

using namespace SwarmActionTest;

// Fixture for the move-point and circle paths. A test places the members, and for a move-point
// path sets the swarm's starting point, before it begins the action, because Begin hands the
// steering one control per member. It then moves the bodies by hand through Pos() and calls Update
// to see which leg each path is on. The test itself destroys the action, which also takes the
// controls off the steering.
class zNPCBTSwarmPathActionsTest : public SwarmFixture {
protected:
    // Returns an action that has already begun and that the caller must destroy. A second call
    // overwrites record_, so the tests destroy the earlier run first.
    zNPCBTSwarmPathFollowMPAction* BeginMP(float pathWidth, float maxSpeed) {
        record_ = Zeroed<Zozu::Action_NPC_SwarmPathFollowMP>();
        record_.PathWidth = pathWidth;
        record_.MaxSpeed = maxSpeed;
        auto* action = static_cast<zNPCBTSwarmPathFollowMPAction*>(Build("Action_NPC_SwarmPathFollowMP", &record_));
        // static_cast checks nothing at run time; the type ID is what shows that Build made the
        // expected action.
        EXPECT_EQ(action->GetTypeID(), 0xCC3A4DFEu);
        action->Begin();
        return action;
    }
    // Checks that the path is on a straight leg and that its ray covers from..to. From (-4, 0, 3)
    // to the origin, max_t is 5 and the direction (0.8, 0, -0.6). The end is worked out as origin
    // + dir * max_t, so a direction that is not of unit length fails too. The ASSERT leaves only
    // this helper; the calling test goes on.
    static void ExpectLeg(const zSteeringPathMovePoints& path, xVec3 from, xVec3 to) {
        ASSERT_EQ(path.currPath, &path.linePath);
        const xRay3& line = path.linePath.line;
        const float length = xVec3Difference(to, from).length();
        EXPECT_NEAR(line.origin.x, from.x, 1e-4f);
        EXPECT_NEAR(line.origin.z, from.z, 1e-4f);
        EXPECT_NEAR(line.max_t, length, 1e-4f);
        EXPECT_NEAR(line.origin.x + line.dir.x * line.max_t, to.x, 1e-4f);
        EXPECT_NEAR(line.origin.z + line.dir.z * line.max_t, to.z, 1e-4f);
    }

    Zozu::Action_NPC_SwarmPathFollowMP record_{};
};

TEST_F(zNPCBTSwarmPathActionsTest, MembersRunFromWhereTheyStandToTheStartThenOnAlongTheChainAndStayAtItsEnd) {
    Start({{0x51, {0, 0, 0}, {0x52}}, {0x52, {10, 0, 0}, {0x53}}, {0x53, {10, 0, 10}, {}}});
    swarm_.npcMovePoint = MP(0x51);
    // Both members stand away from M1, on different sides, so their first legs must differ.
    Members(2, {{-4, 0, 3}, {2, 0, -2}});
    auto* run = BeginMP(2.0f, 5.0f);
    ASSERT_EQ(steering_.n, 2);
    zSteeringPathMovePoints& path = *run->paths[0];
    EXPECT_FLOAT_EQ(path.halfWidth, 1.0f);
    EXPECT_FLOAT_EQ(path.halfWidthSqr, 1.0f);
    auto* control = static_cast<zNPCSteeringFollowPathControl*>(run->followControls[0]);
    EXPECT_EQ(control->path, &path);
    EXPECT_FLOAT_EQ(control->speedLimitXZ, 5.0f);
    EXPECT_TRUE(control->wanderData.enabled);
    // currMP is the point the member is heading for, not the one it last left.
    EXPECT_EQ(path.currMP, MP(0x51));
    ExpectLeg(path, {-4, 0, 3}, {0, 0, 0});
    ExpectLeg(*run->paths[1], {2, 0, -2}, {0, 0, 0});

    // 0.11 away horizontally: not there yet; 0.09 away and 0.5 below: there.
    Pos(0) = {0.11f, 0, 0};
    EXPECT_EQ(run->Update(0.1f), eTaskState_Running);
    EXPECT_EQ(path.currMP, MP(0x51));
    // Height does not count towards arrival: with it the distance would be about 0.51, well
    // outside the limit.
    Pos(0) = {0.09f, -0.5f, 0};
    EXPECT_EQ(run->Update(0.1f), eTaskState_Running);
    EXPECT_EQ(path.currMP, MP(0x52));
    // The new leg starts at M1 itself, not at the member's position 0.09 away.
    ExpectLeg(path, {0, 0, 0}, {10, 0, 0});
    Pos(0) = {10, 0, 0};
    run->Update(0.1f);
    EXPECT_EQ(path.currMP, MP(0x53));
    Pos(0) = {10, 0, 10};
    EXPECT_EQ(run->Update(0.1f), eTaskState_Running);
    EXPECT_EQ(path.currMP, MP(0x53)) << "no child: the member lingers at M3";
    EXPECT_EQ(run->paths[1]->currMP, MP(0x51)) << "member 1 has not reached M1";

    // The run ends: member 0's move point starts the next run for every member.
    run->End();
    EXPECT_EQ(Read<xMovePoint*>(NPC_VAR_TARGET_MP), MP(0x53));
    zBTAction::Destroy(run);
    // RecordingSteering forgets its controls only when it gets the same array back, so null shows
    // that the action removed what it had set.
    EXPECT_EQ(steering_.controls, nullptr);
    // swarm_.npcMovePoint is still M1, so starting at M3 shows that the point left in
    // NPC_VAR_TARGET_MP goes first.
    auto* next = BeginMP(1.0f, 1.0f);
    EXPECT_EQ(next->paths[0]->currMP, MP(0x53));
    EXPECT_EQ(next->paths[1]->currMP, MP(0x53));
    zBTAction::Destroy(next);
}

TEST_F(zNPCBTSwarmPathActionsTest, MembersSplitAtAPointWithTwoChildren) {
    Start({{0x61, {0, 0, 0}, {0x62, 0x63}}, {0x62, {5, 0, 0}, {}}, {0x63, {-5, 0, 0}, {}}});
    swarm_.npcMovePoint = MP(0x61);
    // With no positions given, all members stand on M1, so a single Update brings each of them to
    // the choice.
    Members(kSwarmTestMembers);
    auto* run = BeginMP(1.0f, 1.0f);
    run->Update(0.1f);
    int toEast = 0;
    for (int i = 0; i < kSwarmTestMembers; ++i) {
        ASSERT_TRUE(run->paths[i]->currMP == MP(0x62) || run->paths[i]->currMP == MP(0x63));
        if (run->paths[i]->currMP == MP(0x62)) ++toEast;
    }
    // Between 5 and 27 of the 32 must go east. SetUp seeds the generator, so the split is the same
    // on each run.
    EXPECT_GT(toEast, 4);
    EXPECT_LT(toEast, kSwarmTestMembers - 4);
    zBTAction::Destroy(run);
}

TEST_F(zNPCBTSwarmPathActionsTest, ASplineLegEndsAtTheChainsFirstEndPointAndAClosedChainOfControlPointsStillEnds) {
    Start({{0x71, {0, 0, 0}, {0x72}}, {0x72, {1, 0, 0}, {0x73}}, {0x73, {2, 0, 0}, {0x72}}});
    xSpline3 spline{};
    xMovePoint* start = MP(0x71);
    start->spl = &spline;
    MP(0x72)->bezIndex = 1;
    swarm_.npcMovePoint = start;
    Members(1);
    // M1 itself ends the spline leg: its index is 0.
    auto* run = BeginMP(1.0f, 1.0f);
    EXPECT_EQ(run->paths[0]->currPath, &run->paths[0]->splinePath);
    EXPECT_EQ(run->paths[0]->splinePath.spline, &spline);
    EXPECT_EQ(run->paths[0]->currMP, start);
    zBTAction::Destroy(run);
    // M2 and M3 are control points that lead to each other for ever: the walk still stops.
    MP(0x73)->bezIndex = 2;
    // No point in the chain has index 0 any more, so nothing ends the leg. A walk without a stop
    // of its own would hang in BeginMP rather than fail an expectation.
    start->bezIndex = 3;
    run = BeginMP(1.0f, 1.0f);
    EXPECT_EQ(run->paths[0]->currPath, &run->paths[0]->splinePath);
    zBTAction::Destroy(run);
}

TEST_F(zNPCBTSwarmPathActionsTest, CircleMembersShareOneCentreNearMemberZeroAndGoBothWays) {
    Start();
    Members(kSwarmTestMembers, {{3, 2, 1}});
    auto record = Zeroed<Zozu::Action_NPC_SwarmPathFollowCircle>();
    record.offset[0] = 1.0f;
    record.offset[1] = 0.5f;
    record.offset[2] = -2.0f;
    record.radius = 4.0f;
    record.PathWidth = 3.0f;
    record.MaxSpeed = 2.5f;
    auto* circle = static_cast<zNPCBTSwarmPathFollowCircleAction*>(Build("Action_NPC_SwarmPathFollowCircle", &record));
    EXPECT_EQ(circle->GetTypeID(), 0xA1CEE0D3u);
    circle->Begin();
    Pos(0) = {50, 50, 50}; // the circle does not follow member 0
    ASSERT_EQ(steering_.n, kSwarmTestMembers);
    int clockwise = 0;
    for (int i = 0; i < kSwarmTestMembers; ++i) {
        const zSteeringPathCircle& path = *circle->paths[i];
        // Member 0's position at Begin plus the offset: (3, 2, 1) + (1, 0.5, -2) = (4, 2.5, -1).
        EXPECT_EQ(path.center.x, 4.0f);
        EXPECT_EQ(path.center.y, 2.5f);
        EXPECT_EQ(path.center.z, -1.0f);
        EXPECT_EQ(path.plane.norm.y, 1.0f);
        // With an upright normal, the plane's distance is just the centre's height.
        EXPECT_EQ(path.plane.d, 2.5f);
        EXPECT_EQ(path.radius, 4.0f);
        EXPECT_FLOAT_EQ(path.halfWidth, 1.5f);
        EXPECT_FLOAT_EQ(path.halfWidthSqr, 2.25f);
        EXPECT_FLOAT_EQ(circle->followControls[i]->speedLimitXZ, 2.5f);
        clockwise += path.clockwise ? 1 : 0;
    }
    EXPECT_GT(clockwise, 4);
    EXPECT_LT(clockwise, kSwarmTestMembers - 4);
    EXPECT_EQ(circle->Update(0.1f), eTaskState_Running);
    // One Update steers once for the whole swarm, not once per member.
    EXPECT_EQ(steering_.applied, 1);
    zBTAction::Destroy(circle);
    EXPECT_EQ(steering_.controls, nullptr);
}

} // namespace
