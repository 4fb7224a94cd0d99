// The NPC actions that write a player, a move point or a position, and the small movement actions:
// every type id builds its class, and each action's main paths and failures.
#include "Engine/Game/zNPCBTFaceFromEventAction.h"
#include "Engine/Game/zNPCBTJumpAction.h"
#include "Engine/Game/zNPCBTStopAction.h"
#include "Engine/Game/zNPCBTTeleportAction.h"
#include "Engine/Game/zNPCBTWriteMovePointActions.h"
#include "Engine/Schema/NPCChooseRecords.h"
#include "tests/Engine/Game/zNPCBTChooseTestSupport.h"

#include <cmath>

namespace {

using namespace NPCChooseTest;

// Uids of the move points the tests place, and of a counter that serves as a scene object of
// another kind.
constexpr uint64_t kChooseA = 0x41, kChooseB = 0x42, kChooseC = 0x43, kChooseD = 0x44, kChooseCounter = 0x50;

// Runs the leaves against an NPC with a recording steering component. Inputs come from a record,
// the blackboard, the NPC's move point or a held event; results are read back from the blackboard,
// the frame or the steering.
class zNPCBTChooseActionsTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        npc_.npcSteering = &steering_;
    }
    void TearDown() override {
        npc_.npcSteering = nullptr;
        Fixture::TearDown();
    }
    // Builds a new action and gives it one update, with neither Begin nor End. Anything that must
    // carry over from one call to the next therefore has to live outside the action: on the
    // blackboard, in the NPC or in a static.
    eTaskState Once(const char* name, const void* record = kZeroRecord) { return Build(name, record)->Update(0.1f); }
    xVec3 Destination() const { return Read<xVec3>(NPC_VAR_CURRENT_DESTINATION); }
    static void ExpectAt(const xVec3& got, const xVec3& want) {
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
    }

    // A record in which every field reads as zero, used where a test wants the action's behaviour
    // without settings.
    static constexpr unsigned char kZeroRecord[64] = {};
    ChooseSteering steering_;
};

TEST_F(zNPCBTChooseActionsTest, EveryTypeIdBuildsItsNPCAction) {
    Start();
    // The ids are written out as numbers and not computed from the names, so a change in either
    // the naming or the hashing shows up here.
    const struct {
        const char* name;
        uint32_t id;
    } cases[] = {
        {"Action_NPC_Write_LockedPlayer", 0x9F954932},
        {"Action_NPC_Write_ClosestPlayer", 0x75A4F8D7},
        {"Action_NPC_Write_TargetPlayer", 0x46B1E1A5},
        {"Action_NPC_Reset_CurrentPlayer", 0x6D7B2193},
        {"Action_NPC_Set_NeedCombatCleanup", 0xE7F37266},
        {"Action_NPC_Set_NeedCombatTargetingCleanup", 0x003D16CD},
        {"Action_NPC_Write_PatrolMovePoint", 0xBD13F938},
        {"Action_NPC_Write_PatrolMovePointShifted", 0xD3DBCD1D},
        {"Action_NPC_Write_NetworkMovePoint", 0x2F5C488C},
        {"Action_NPC_Write_ChildMovePoint", 0x4AA40A6E},
        {"Action_NPC_Write_WanderPosition", 0x1B9BE8AD},
        {"Action_NPC_Write_PlayerPosition", 0xB4B6E161},
        {"Action_NPC_Write_TrapPosition", 0x457818A1},
        {"Action_NPC_Write_CurrentPosition", 0xBBFADCF3},
        {"Action_NPC_Write_BlackboardUidPosition", 0x5272A24B},
        {"Action_NPC_Stop", 0x96D19EED},
        {"Action_NPC_FaceFromEvent", 0xA5B7D8C8},
        {"Action_NPC_Jump", 0x959D267D},
        {"Action_NPC_Teleport", 0x3CF0C7FE},
        {"Action_NPC_SetFlying", 0x725C0C42},
        {"Action_NPC_Flutter", 0xD9EFDBC9},
        {"Action_NPC_Orbit", 0xE6C57417},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zBTAction* action = Build(c.name, kZeroRecord);
        ASSERT_FALSE(action->IsShared()) << "not the always-fail stand-in";
        EXPECT_EQ(action->GetBTFamily(), eBT_NPC_FAMILY);
        EXPECT_EQ(action->GetTypeID(), c.id);
        // Each action must be tied to the NPC it was built for, since later updates reach the
        // blackboard and the frame through it.
        EXPECT_EQ(static_cast<zNPCBTAction*>(action)->npcBase, &npc_);
        zBTAction::Destroy(action);
    }
}

TEST_F(zNPCBTChooseActionsTest, ThePlayerActionsTakeTheNearestHumanAndWriteTheirVariables) {
    Start();
    // The near and tie players are both two units away, on opposite sides along y. The one listed
    // first must win, so a later player at an equal distance does not replace it. The AI player at
    // half a unit is passed over.
    Player ai, far, near, tie;
    ai.ai = true;
    Place(ai, {0.5f, 0, 0}, 1);
    Place(far, {0, 0, 4}, 2);
    Place(near, {0, 2, 0}, 3);
    Place(tie, {0, -2, 0}, 4);
    SetPlayers({&ai, &far, &near, &tie});
    EXPECT_EQ(Once("Action_NPC_Write_LockedPlayer"), eTaskState_Complete);
    EXPECT_EQ(Read<zPlayer*>(NPC_VAR_LOCKED_PLAYER), &near) << "the AI player is nearer but not a person's";
    EXPECT_EQ(Once("Action_NPC_Write_ClosestPlayer"), eTaskState_Complete);
    EXPECT_EQ(Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER), &near);
    EXPECT_EQ(Once("Action_NPC_Reset_CurrentPlayer"), eTaskState_Complete);
    EXPECT_EQ(Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER), nullptr);
    // With the AI player alone in the party there is no candidate, and the action fails where it
    // completed before.
    SetPlayers({&ai});
    EXPECT_EQ(Once("Action_NPC_Write_ClosestPlayer"), eTaskState_Fail);

    // The first byte of the record is the value to write. The two actions share this layout but
    // write different variables, which is why the second variable is checked to be still 0 in
    // between.
    const unsigned char on[4] = {1};
    EXPECT_EQ(Once("Action_NPC_Set_NeedCombatCleanup", on), eTaskState_Complete);
    EXPECT_EQ(Read<int>(NPC_VAR_NEED_COMBAT_CLEANUP), 1);
    EXPECT_EQ(Read<int>(NPC_VAR_NEED_COMBAT_TARGETING_CLEANUP), 0);
    EXPECT_EQ(Once("Action_NPC_Set_NeedCombatTargetingCleanup", on), eTaskState_Complete);
    EXPECT_EQ(Read<int>(NPC_VAR_NEED_COMBAT_TARGETING_CLEANUP), 1);
}

TEST_F(zNPCBTChooseActionsTest, APatrolStartsAtTheNPCsPointAndFollowsTheChildrenToTheEnd) {
    Start({{kChooseA, {0, 0, 0}, {kChooseB}}, {kChooseB, {4, 0, 0}, {kChooseC}}, {kChooseC, {4, 0, 4}, {}}});
    EXPECT_EQ(Once("Action_NPC_Write_PatrolMovePoint"), eTaskState_Fail) << "no move point, none chosen";
    npc_.npcMovePoint = MP(kChooseA);
    // With no target yet the NPC's own point A is taken, and from then on the current target's
    // child. The position in the patrol is kept in NPC_VAR_TARGET_MP, as a new action is built
    // each time. C has no children, so the fourth run stays on C and still completes.
    const uint64_t expected[] = {kChooseA, kChooseB, kChooseC, kChooseC};
    const xVec3 at[] = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {4, 0, 4}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Once("Action_NPC_Write_PatrolMovePoint"), eTaskState_Complete);
        EXPECT_EQ(Read<xMovePoint*>(NPC_VAR_TARGET_MP), MP(expected[i]));
        ExpectAt(Destination(), at[i]);
    }
}

TEST_F(zNPCBTChooseActionsTest, ShiftedPatrolsTakeLanesInTurnAndShiftEveryDestination) {
    // Path variance 2: lane -100 is two units to the right of the way, +100 two to the left.
    Start({{kChooseA, {0, 0, 0}, {kChooseB}, 2.0f}, {kChooseB, {0, 0, 10}, {kChooseC}, 2.0f}, {kChooseC, {10, 0, 10}, {}}});
    npc_.npcMovePoint = MP(kChooseA);
    frame_.mat.pos = {0, 0, -10};
    // The lane counter is static and shared by all actions of the class, so it is set to a known
    // value before the expected order of lanes can be relied on.
    zNPCBTWritePatrolMovePointShiftedAction::laneNumber = 0;
    auto lanes3 = Zeroed<Zozu::Action_NPC_Write_PatrolMovePointShifted>();
    lanes3.LaneMax = 3;
    const auto* three = &lanes3;
    // Three lanes spread evenly over -100 to 100 percent, and the fourth run wraps round to the
    // first. The shift is the percentage of the point's variance: 100 percent of 2 is two units.
    // The NPC stands at z = -10, so its way to A runs along +z and the lanes differ in x.
    const float lanes[] = {-100, 0, 100, -100};
    const xVec3 first[] = {{2, 0, 0}, {0, 0, 0}, {-2, 0, 0}, {2, 0, 0}};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        // Clearing the target makes the run a new start of the patrol, and a start is what takes
        // the next lane.
        Board().Write<xMovePoint*>(NPC_VAR_TARGET_MP, nullptr);
        EXPECT_EQ(Once("Action_NPC_Write_PatrolMovePointShifted", three), eTaskState_Complete);
        EXPECT_EQ(Read<float>(NPC_VAR_PATH_SHIFT_PERCENT), lanes[n]);
        EXPECT_EQ(Read<xMovePoint*>(NPC_VAR_NEXT_TARGET_MP), MP(kChooseB));
        ExpectAt(Destination(), first[n]);
    }
    // At B the path turns a right angle: the lane is taken across the way in.
    EXPECT_EQ(Once("Action_NPC_Write_PatrolMovePointShifted", three), eTaskState_Complete);
    EXPECT_EQ(Read<xMovePoint*>(NPC_VAR_TARGET_MP), MP(kChooseB));
    EXPECT_EQ(Read<xMovePoint*>(NPC_VAR_NEXT_TARGET_MP), MP(kChooseC));
    // The target was not cleared, so this run keeps lane -100 from the last start. The way from A
    // to B runs along +z, which moves B at {0, 0, 10} two units in x, as it did A.
    ExpectAt(Destination(), {2, 0, 10});
    // C has no path variance and no children.
    EXPECT_EQ(Once("Action_NPC_Write_PatrolMovePointShifted", three), eTaskState_Complete);
    // The lane is still -100, but a variance of 0 leaves nothing to shift, so the destination is C
    // itself.
    ExpectAt(Destination(), {10, 0, 10});
    EXPECT_EQ(Read<xMovePoint*>(NPC_VAR_NEXT_TARGET_MP), nullptr);
    // A marker value that no point in the scene has, so that a destination left unwritten can be
    // told from one written again.
    Board().Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, {7, 7, 7});
    EXPECT_EQ(Once("Action_NPC_Write_PatrolMovePointShifted", three), eTaskState_Complete);
    ExpectAt(Destination(), {7, 7, 7}); // the end of the path writes nothing

    // One lane or none: no shift.
    auto lanes1 = Zeroed<Zozu::Action_NPC_Write_PatrolMovePointShifted>();
    lanes1.LaneMax = 1;
    const auto* one = &lanes1;
    Board().Write<xMovePoint*>(NPC_VAR_TARGET_MP, nullptr);
    EXPECT_EQ(Once("Action_NPC_Write_PatrolMovePointShifted", one), eTaskState_Complete);
    // The target is cleared again so that this is a fresh start, which must also overwrite the
    // -100 left from the earlier lanes. The run after it does the same with a lane count of 0,
    // where spreading lanes over a range would have nothing to divide by.
    EXPECT_EQ(Read<float>(NPC_VAR_PATH_SHIFT_PERCENT), 0.0f);
    Board().Write<xMovePoint*>(NPC_VAR_TARGET_MP, nullptr);
    EXPECT_EQ(Once("Action_NPC_Write_PatrolMovePointShifted"), eTaskState_Complete);
    EXPECT_EQ(Read<float>(NPC_VAR_PATH_SHIFT_PERCENT), 0.0f);
}

TEST_F(zNPCBTChooseActionsTest, AChildIsDrawnByCountingDownAndPointsNearThePlayerAreLeftOut) {
    Start({{kChooseA, {0, 0, 0}, {kChooseB, kChooseC, kChooseD}}, {kChooseB, {1, 0, 0}, {}}, {kChooseC, {2, 0, 0}, {}}, {kChooseD, {3, 0, 0}, {}}});
    // The children are those of the NPC's own move point, not of the current target: after the
    // first case the target is B, which has no children, and the next draw still gives C.
    npc_.npcMovePoint = MP(kChooseA);
    Player player;
    Place(player, {100, 0, 0}, 1);
    SetPlayers({&player});
    struct Case {
        uint32_t draw;
        float exclude;
        uint64_t chosen;
    };
    // Draw mod 3 picks the child; with B near the player a draw of B moves on to C.
    const Case cases[] = {{0, 0, kChooseB}, {1, 0, kChooseC}, {5, 0, kChooseD}, {3, 0, kChooseB}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        Feed({c.draw});
        auto record = Zeroed<Zozu::Action_NPC_Write_ChildMovePoint>();
        record.ExcludeRadius = c.exclude;
        EXPECT_EQ(Once("Action_NPC_Write_ChildMovePoint", &record), eTaskState_Complete);
        EXPECT_EQ(Read<xMovePoint*>(NPC_VAR_TARGET_MP), MP(c.chosen));
        ExpectAt(Destination(), MP(c.chosen)->pos);
    }
    // B is 0.2 from the player and inside the radius of 1, while C is 1.2 away and D 2.2. A draw
    // of 0 would pick B, so the choice moves on to C.
    Place(player, {0.8f, 0, 0}, 1);
    auto excludingRecord = Zeroed<Zozu::Action_NPC_Write_ChildMovePoint>();
    excludingRecord.ExcludeRadius = 1.0f;
    const auto* excluding = &excludingRecord;
    Feed({0});
    EXPECT_EQ(Once("Action_NPC_Write_ChildMovePoint", excluding), eTaskState_Complete);
    EXPECT_EQ(Read<xMovePoint*>(NPC_VAR_TARGET_MP), MP(kChooseC));
    // Now D, 0.2 from the player, is the one left out. The draw is reduced by all three children
    // and not by the two that remain: 2 mod 2 would be 0 and give B, whereas 2 mod 3 runs past B
    // and C and settles on C.
    Feed({2});
    Place(player, {3.2f, 0, 0}, 1);
    EXPECT_EQ(Once("Action_NPC_Write_ChildMovePoint", excluding), eTaskState_Complete);
    EXPECT_EQ(Read<xMovePoint*>(NPC_VAR_TARGET_MP), MP(kChooseC)) << "past the draw the last eligible child";

    // The first byte of the record makes the action keep a target that is already set. D stays
    // although the NPC's children would allow another choice.
    const unsigned char stopOnFirst[8] = {1};
    Board().Write<xMovePoint*>(NPC_VAR_TARGET_MP, MP(kChooseD));
    EXPECT_EQ(Once("Action_NPC_Write_ChildMovePoint", stopOnFirst), eTaskState_Complete);
    EXPECT_EQ(Read<xMovePoint*>(NPC_VAR_TARGET_MP), MP(kChooseD));

    Player second;
    SetPlayers({&player, &second});
    EXPECT_EQ(Once("Action_NPC_Write_ChildMovePoint", excluding), eTaskState_Fail) << "two players and a radius";
}

TEST_F(zNPCBTChooseActionsTest, AUidGivesAPositionOnlyWhenItNamesAMovePoint) {
    // The counter has a valid uid but is no move point, so the lookup must check the kind of what
    // it finds and not just that it finds something.
    Start({{kChooseA, {1, 2, 3}, {}}}, {Counter(kChooseCounter, 0)});
    auto uidRecord = Zeroed<Zozu::Action_NPC_Write_BlackboardUidPosition>();
    uidRecord.UidVariable = kUidVar;
    const auto* record = &uidRecord;
    EXPECT_EQ(Once("Action_NPC_Write_BlackboardUidPosition", record), eTaskState_Fail) << "uid 0";
    Board().Write<uint64_t>(kUidVar, 0x9999);
    EXPECT_EQ(Once("Action_NPC_Write_BlackboardUidPosition", record), eTaskState_Fail) << "nothing has that uid";
    Board().Write<uint64_t>(kUidVar, kChooseCounter);
    EXPECT_EQ(Once("Action_NPC_Write_BlackboardUidPosition", record), eTaskState_Fail) << "not a move point";
    // The same variable and record as in the failing cases; what changes is the uid, so the
    // earlier failures came from the uid and not from the setup.
    Board().Write<uint64_t>(kUidVar, kChooseA);
    EXPECT_EQ(Once("Action_NPC_Write_BlackboardUidPosition", record), eTaskState_Complete);
    ExpectAt(Destination(), {1, 2, 3});
}

TEST_F(zNPCBTChooseActionsTest, PositionsComeFromAPlayerTheNPCOrATrapWithOffsetsInTheirFrames) {
    Start();
    // The NPC faces +x: its right axis is -z.
    frame_.mat.right = {0, 0, -1};
    frame_.mat.at = {1, 0, 0};
    frame_.mat.pos = {1, 5, 1};
    Player player;
    Place(player, {3, 1, 2}, 1);
    Board().Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, &player);
    auto playerRecord = Zeroed<Zozu::Action_NPC_Write_PlayerPosition>();
    playerRecord.PlayerVariable = NPC_VAR_CURRENT_PLAYER;
    // An offset of one to the right and two forward, used in each frame in turn, so that a swapped
    // axis gives a different point.
    playerRecord.Offset.x = 1.0f;
    playerRecord.Offset.z = 2.0f;
    struct Case {
        uint32_t type;
        bool ignoreHeight;
        xVec3 expected;
    };
    // For the NPC's frame, 1 * {0, 0, -1} + 2 * {1, 0, 0} = {2, 0, -1}, and added to the player at
    // {3, 1, 2} that is {5, 1, 1}. With type None the offset is dropped. In the last case
    // IgnoreHeight replaces the player's y of 1 with the NPC's 5.
    const Case cases[] = {
        {Zozu::eOffsetType_None, false, {3, 1, 2}},
        {Zozu::eOffsetType_Absolute, false, {4, 1, 4}},
        {Zozu::eOffsetType_NPCFrame, false, {5, 1, 1}},
        {Zozu::eOffsetType_PlayerFrame, true, {4, 5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        playerRecord.OffsetType = c.type;
        playerRecord.IgnoreHeight = c.ignoreHeight;
        EXPECT_EQ(Once("Action_NPC_Write_PlayerPosition", &playerRecord), eTaskState_Complete);
        ExpectAt(Destination(), c.expected);
    }
    Board().Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, nullptr);
    EXPECT_EQ(Once("Action_NPC_Write_PlayerPosition", &playerRecord), eTaskState_Fail);

    auto current = Zeroed<Zozu::Action_NPC_Write_CurrentPosition>();
    // The offset is always in the NPC's frame here: two units forward is +x, so {1, 5, 1} becomes
    // {3, 5, 1}.
    current.Offset.z = 2.0f;
    EXPECT_EQ(Once("Action_NPC_Write_CurrentPosition", &current), eTaskState_Complete);
    ExpectAt(Destination(), {3, 5, 1});
    // Asking for a constraint that cannot be met fails the action; it does not fall back to the
    // unconstrained point.
    current.ConstrainToWallnet = 1;
    EXPECT_EQ(Once("Action_NPC_Write_CurrentPosition", &current), eTaskState_Fail) << "no wall net";

    Board().Write<xVec3>(NPC_VAR_TRAP_POS, {9, 8, 7});
    EXPECT_EQ(Once("Action_NPC_Write_TrapPosition"), eTaskState_Complete);
    ExpectAt(Destination(), {9, 8, 7});
}

TEST_F(zNPCBTChooseActionsTest, WanderingWithoutAWallNetGoesAheadOrAroundTheMovePoint) {
    Start({{kChooseA, {20, 0, 20}, {}}});
    // The position is random, so the limits are tested over twenty draws. Without a radius in the
    // record or a move point, the distance from the NPC lies between 1 and 5.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Once("Action_NPC_Write_WanderPosition"), eTaskState_Complete);
        const xVec3 d = Destination();
        const float dist = std::sqrt(d.x * d.x + d.z * d.z);
        EXPECT_GE(dist, 1.0f - 1e-4f);
        EXPECT_LE(dist, 5.0f + 1e-4f);
        EXPECT_GE(d.z, -1e-4f) << "within a half turn of straight ahead";
    }
    npc_.npcMovePoint = MP(kChooseA);
    auto radiusRecord = Zeroed<Zozu::Action_NPC_Write_WanderPosition>();
    // The record's radius replaces the upper limit of 5, while the lower limit of 1 stays. The
    // distance is now measured from the move point, not from the NPC.
    radiusRecord.WanderRadius = 3.0f;
    const auto* radius3 = &radiusRecord;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Once("Action_NPC_Write_WanderPosition", radius3), eTaskState_Complete);
        const xVec3 d = xVec3Difference(Destination(), MP(kChooseA)->pos);
        const float dist = std::sqrt(d.x * d.x + d.z * d.z);
        EXPECT_GE(dist, 1.0f - 1e-4f);
        EXPECT_LE(dist, 3.0f + 1e-4f);
    }
}

TEST_F(zNPCBTChooseActionsTest, StopBrakesWithTheRecordsAccelerationUntilAborted) {
    Start();
    auto record = Zeroed<Zozu::Action_NPC_Stop>();
    record.Acceleration = 7.0f;
    record.Heading = eHeadingCalcType_UseVel;
    auto* stop = static_cast<zNPCBTStopAction*>(Build("Action_NPC_Stop", &record));
    // Before Begin the control holds the constructor's defaults; the record's values must not
    // appear until Begin copies them in.
    EXPECT_EQ(stop->stopControl.maxAcc, 10.0f);
    EXPECT_EQ(stop->stopControl.headingCalcType, eHeadingCalcType_UsePreviousFrameHeading);
    stop->Begin();
    EXPECT_EQ(steering_.control, &stop->stopControl);
    EXPECT_EQ(stop->stopControl.maxAcc, 7.0f);
    // The limiter keeps its own copy of the limit, so Begin has to set it along with maxAcc;
    // otherwise the braking would still be held to the old value.
    EXPECT_EQ(stop->stopControl.accLimiter.limitV.y, 7.0f);
    EXPECT_EQ(stop->stopControl.accLimiter.isSphere, 0);
    EXPECT_EQ(stop->stopControl.headingCalcType, eHeadingCalcType_UseVel);
    // Stopping has no end of its own: it keeps running and applies its control once per update,
    // which the count of 3 confirms. Only End takes the control away from the steering.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stop->Update(0.1f), eTaskState_Running);
    EXPECT_EQ(steering_.applied, 3);
    stop->End();
    EXPECT_EQ(steering_.control, nullptr);
}

TEST_F(zNPCBTChooseActionsTest, TeleportKeepsTheRotationStopsTheNPCAndNeedsAMovePoint) {
    Start({{kChooseA, {6, 1, -2}, {}}});
    frame_.mat.right = {0, 0, -1};
    frame_.mat.at = {1, 0, 0};
    frame_.vel = {3, 0, 0};
    // End shows the NPC again only if it is active, so this has to be set for the first half of
    // the test.
    npc_.activated = true;
    auto eventRecord = Zeroed<Zozu::Action_NPC_Teleport>();
    eventRecord.DestinationVariable = kEventVar;
    const auto* fromEvent = &eventRecord;
    // The event carries the uid of the move point to go to; the action accepts it only if the
    // event is a teleport.
    HoldEvent(zNPCBTTeleportAction::kEventTeleport, kChooseA);
    entity_.visible = true;
    entity_.flags |= kEntVisible;
    zBTAction* teleport = Build("Action_NPC_Teleport", fromEvent);
    teleport->Begin();
    EXPECT_FALSE(entity_.visible) << "hidden while it goes";
    EXPECT_EQ(teleport->Update(0.1f), eTaskState_Complete);
    EXPECT_FALSE(entity_.visible);
    ExpectAt(frame_.mat.pos, {6, 1, -2});
    // The frame keeps its facing and takes nothing but the position from the move point. The
    // velocity is cleared too, or the NPC would drift on from where it arrives.
    ExpectAt(frame_.mat.at, {1, 0, 0});
    ExpectAt(frame_.vel, {0, 0, 0});
    // The steering is told about the jump in position once, during the update.
    EXPECT_EQ(steering_.snapped, 1);
    teleport->End();
    EXPECT_TRUE(entity_.visible) << "shown again at the end";
    // The first End left the entity visible, so finding it hidden below shows that Begin hid it
    // and End declined to undo that.
    npc_.activated = false;
    teleport->Begin();
    teleport->End();
    EXPECT_FALSE(entity_.visible) << "an NPC that is not active stays hidden";

    HoldEvent(zNPCBTTeleportAction::kEventTeleport, 0x9999);
    EXPECT_EQ(Once("Action_NPC_Teleport", fromEvent), eTaskState_Fail) << "not a move point";
    // The uid is good this time, but the event is a jump, and the action must refuse it by type.
    HoldEvent(zNPCBTJumpAction::kEventJump, kChooseA);
    EXPECT_EQ(Once("Action_NPC_Teleport", fromEvent), eTaskState_Fail) << "another event";

    // With no destination variable in the record, the target is the blackboard's current
    // destination.
    Board().Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, {1, 1, 1});
    EXPECT_EQ(Once("Action_NPC_Teleport"), eTaskState_Complete);
    ExpectAt(frame_.mat.pos, {1, 1, 1});
}

TEST_F(zNPCBTChooseActionsTest, SetFlyingWritesTheFlag) {
    Start();
    const unsigned char on[4] = {1};
    EXPECT_EQ(Once("Action_NPC_SetFlying", on), eTaskState_Complete);
    EXPECT_TRUE(npc_.flying);
    // An all-zero record clears the flag, so the action writes the value it is given and does not
    // merely switch flying on.
    EXPECT_EQ(Once("Action_NPC_SetFlying"), eTaskState_Complete);
    EXPECT_FALSE(npc_.flying);
}

TEST_F(zNPCBTChooseActionsTest, AJumpTakesItsArcFromTheRecordAndCompletesTheUpdateAfterLanding) {
    Start({{kChooseA, {5, 0, 5}, {}}});
    auto* jump = static_cast<zNPCBTJumpAction*>(Build("Action_NPC_Jump", kZeroRecord));
    // The defaults an action has before Begin, checked on one that is never begun.
    EXPECT_EQ(jump->jumpControl.apexHeight, 2.0f);
    EXPECT_EQ(jump->jumpControl.launchVelXZ, 5.0f);
    EXPECT_EQ(jump->jumpControl.maxLaunchVelY, 10.0f);
    EXPECT_EQ(jump->jumpControl.maxAcc, 16.0f);
    EXPECT_STREQ(jump->jumpAnimName, "JUMP");
    EXPECT_STREQ(jump->jumpStartAnimName, "JUMP_START");
    EXPECT_STREQ(jump->jumpEndAnimName, "JUMP_END");

    auto record = Zeroed<Zozu::Action_NPC_Jump>();
    record.DestinationVariable = kEventVar;
    record.VelocityXZ = 7.0f;
    record.MaxVelocityY = 12.0f;
    record.Height = 3.0f;
    // Selects the flat launch speed as what shapes the arc, so useHeight must end up false
    // although the record also gives a height.
    record.UseLaunchVelXZ = 1;
    record.CheckDestination = 1;
    HoldEvent(zNPCBTJumpAction::kEventJump, kChooseA);
    jump = static_cast<zNPCBTJumpAction*>(Build("Action_NPC_Jump", &record));
    jump->Begin();
    EXPECT_EQ(steering_.control, &jump->jumpControl);
    EXPECT_EQ(jump->jumpControl.launchVelXZ, 7.0f);
    EXPECT_FALSE(jump->jumpControl.useHeight);
    EXPECT_EQ(jump->jumpControl.maxLaunchVelY, 12.0f);
    // The destination is copied into the control and pointed to there, so the arc does not depend
    // on the event staying in its variable.
    ASSERT_EQ(jump->jumpControl.destination.pDest, &jump->jumpControl.destination.dest);
    ExpectAt(jump->jumpControl.destination.dest, {5, 0, 5});
    EXPECT_FALSE(jump->useJumpStartAnim);

    // A velocity that is not zero, so that its clearing on completion can be seen.
    frame_.vel = {1, 2, 3};
    EXPECT_EQ(jump->Update(0.1f), eTaskState_Running);
    EXPECT_EQ(jump->jumpState, 1u) << "no take-off animation";
    EXPECT_EQ(jump->Update(0.1f), eTaskState_Running);
    // The landing is faked by setting the floor contact. The update that notices it moves from
    // state 1 to 2 and still runs; the next one completes, as there is no landing animation to
    // wait for.
    entity_.floorCollision = true;
    EXPECT_EQ(jump->Update(0.1f), eTaskState_Running);
    EXPECT_EQ(jump->jumpState, 2u);
    EXPECT_EQ(jump->Update(0.1f), eTaskState_Complete);
    ExpectAt(frame_.vel, {0, 0, 0});
    jump->End();
    EXPECT_EQ(steering_.control, nullptr);

    // The other mode: the apex height shapes the arc. Begin still fills in the control although
    // the uid names nothing, and the failure is reported by the first update.
    record.UseLaunchVelXZ = 0;
    HoldEvent(zNPCBTJumpAction::kEventJump, 0x9999);
    jump = static_cast<zNPCBTJumpAction*>(Build("Action_NPC_Jump", &record));
    jump->Begin();
    EXPECT_EQ(jump->jumpControl.apexHeight, 3.0f);
    EXPECT_TRUE(jump->jumpControl.useHeight);
    EXPECT_EQ(jump->Update(0.1f), eTaskState_Fail) << "the event names no move point";
}

TEST_F(zNPCBTChooseActionsTest, FacingFailsWithoutAnAnimationStateToPlay) {
    Start();
    auto record = Zeroed<Zozu::Action_NPC_FaceFromEvent>();
    // An animation id for which this NPC has no state, which is what makes the update fail.
    record.Animation = 0x1234u;
    record.FaceEventVar = kEventVar;
    HoldEvent(zNPCBTFaceFromEventAction::kEventFaceNothing, 0);
    zBTAction* face = Build("Action_NPC_FaceFromEvent", &record);
    face->Begin();
    // Begin installs a stopping control before anything is known about the animation, so End must
    // remove it even after a failed update.
    EXPECT_EQ(steering_.control, &static_cast<zNPCBTFaceFromEventAction*>(face)->stopControl);
    EXPECT_EQ(face->Update(0.1f), eTaskState_Fail);
    face->End();
    EXPECT_EQ(steering_.control, nullptr);
}

} // namespace
