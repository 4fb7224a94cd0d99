// The NPC path-following actions on move points loaded into a scene. Path follow: where it starts,
// how it ends at a point without children, the hand-over of the last point, and a request naming no
// move point. Shifted path: lanes, waypoints shifted into the lane and the walk to the destination.
#include "Engine/Game/zNPCBTPathFollowMPAction.h"
#include "Engine/Game/zNPCBTPathThruMPsShiftedAction.h"

#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSingleSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zVariable.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "tests/Engine/Game/zBTLeafTestSupport.h"

#include <sstream>

namespace {

constexpr uint64_t kPointA = 0xA1, kPointB = 0xB1, kPointC = 0xC1, kCounter = 0xD1;
// The request test puts this key into the record's MovementVariable, which is how the action finds
// the request on the blackboard.
const uint32_t kRequestVariable = 0x7E57F011;

/// A switched-on move point of weight 1 whose path variance is 1.
TestRecord PathPoint(uint64_t id, const xVec3& pos, const std::vector<uint64_t>& children) {
    // The record is written as text: the fixed fields, then the child list. Point 0xA1 with child
    // 0xB1 ends in "u32 1" and "ptr kids161", and its tail holds "label kids161" followed by "u64
    // 177", since the stream prints ids in decimal.
    std::ostringstream before;
    before << "f32 " << pos.x << " " << pos.y << " " << pos.z << "\n  u16 1 " << Zozu::kMovePointOn << "\n  f32 0 1\n  u8 0 0 0 0\n  f32 0 0 0 0 0\n  ";
    std::string tail;
    if (children.empty()) {
        // Without children the count is 0 and a plain zero stands where the pointer would be, so
        // no label is needed.
        before << "u32 0 0";
    } else {
        // The id is part of the label name, which keeps the child lists of several points in one
        // load apart.
        before << "u32 " << children.size() << "\n  ptr kids" << id;
        tail = "label kids" + std::to_string(id) + "\n  u64";
        for (uint64_t c : children) tail += " " + std::to_string(c);
    }
    return {id, "MovePoint", 1, before.str(), "", {}, tail};
}

class PathFollowTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        ASSERT_TRUE(client.blackboard.Setup(zBTClient::kBlackboardSlots));
        // AddVariable takes its type from the argument, so the null has to be a typed xMovePoint
        // pointer; a bare nullptr would give the variable another type.
        xMovePoint* none = nullptr;
        ASSERT_TRUE(client.blackboard.AddVariable(NPC_VAR_TARGET_MP, none));
        ASSERT_TRUE(client.blackboard.AddVariable(kRequestVariable, zVariableEventData{}));
        ASSERT_TRUE(client.blackboard.AddVariable(NPC_VAR_CURRENT_DESTINATION, xVec3{0.0f, 0.0f, 0.0f}));
        ASSERT_TRUE(client.blackboard.AddVariable(NPC_VAR_PATH_SHIFT_PERCENT, 0.0f));
        frame.mat.right = {1.0f, 0.0f, 0.0f};
        frame.mat.up = {0.0f, 1.0f, 0.0f};
        frame.mat.at = {0.0f, 0.0f, 1.0f};
        body.frame = &frame;
        body.collisionType = eNPCEntityCollType_None;
        body.pflags = kEntMovesByFrame | kEntIntegratesVel;
        // The distances expected below build on this 0.5: a body heading for z = 12 is done at
        // about 11.5.
        body.npcBound.extent = {0.5f, 1.0f, 0.5f};
        npc.npcEntity = &body;
        npc.npcSteering = &steering;
        steering.owner = &npc;
        record = Zeroed<Zozu::Action_NPC_PathFollowMP>();
        // A width of 1 gives the half width of 0.5 that Begin is expected to leave in the path.
        record.PathWidth = 1.0f;
        record.MovementData.MoveType = Zozu::eNPCMoveType_Custom;
        record.MovementData.Custom.MaxSpeed = 4.0f;
        record.MovementData.Custom.MaxAcceleration = 16.0f;
        record.MovementData.Custom.TurnSpring = -1.0f;
        record.MovementData.ArriveTolerance = 0.3f;
    }
    void TearDown() override {
        // The linked objects are members of the fixture, so the pointers are cleared before the
        // base teardown and the destructors.
        body.frame = nullptr;
        npc.npcEntity = nullptr;
        npc.npcSteering = nullptr;
        LogicTest::TearDown();
    }
    /// A to B to C along +Z, 6 apart; C has no children.
    bool LoadChain() {
        if (!LoadRecords({PathPoint(kPointA, {0, 0, 0}, {kPointB}), PathPoint(kPointB, {0, 0, 6}, {kPointC}), PathPoint(kPointC, {0, 0, 12}, {}),
                          Counter(kCounter, 1)}))
            return false;
        // This works on the scene's move points, so it comes after the load has succeeded.
        xSceneMovePointSetup(globals.sceneCur);
        return true;
    }
    // The action keeps a pointer to the record, so a test changes the record's fields before it
    // calls this.
    void Begin() {
        action.SetBTClient(&client);
        action.SetAsset(reinterpret_cast<const Zozu::ActionBase*>(&record));
        action.npcBase = &npc;
        action.Begin();
    }
    eTaskState Run(float seconds) { return Run(action, seconds); }
    // Steps the action and then the steering at 60 frames per second and hands back the first
    // state that is not Running. The ending frame returns before PostUpdate, so the body stays
    // where the action judged it. Running as the result means that the time ran out. The parameter
    // hides the fixture's own action, which lets the shifted tests use the same loop.
    eTaskState Run(zNPCBTAction& action, float seconds) {
        const float dt = 1.0f / 60.0f;
        for (float t = 0.0f; t < seconds; t += dt) {
            frame.oldvel = frame.vel; // as the entity starts its frame
            const eTaskState state = action.Update(dt);
            if (state != eTaskState_Running) return state;
            steering.PostUpdate(dt);
        }
        return eTaskState_Running;
    }
    static xMovePoint* P(uint64_t id) { return Find<xMovePoint>(id); }

    zBTLeafTestClient client;
    xEntFrame frame{};
    zNPCEntity body;
    zNPCBase npc;
    zNPCSingleSteering steering;
    Zozu::Action_NPC_PathFollowMP record;
    zNPCBTPathFollowMPAction action;
};

// Begin is not called here, so these are the values from construction. Each squared half width has
// to match its plain one, 0.5 and 0.25, in the path as well as in its line and spline parts.
TEST_F(PathFollowTest, ConstructionValues) {
    EXPECT_EQ(action.path.halfWidth, 0.5f);
    EXPECT_EQ(action.path.halfWidthSqr, 0.25f);
    EXPECT_EQ(action.path.linePath.halfWidth, 0.5f);
    EXPECT_EQ(action.path.splinePath.halfWidthSqr, 0.25f);
    EXPECT_EQ(action.path.currMP, nullptr);
    EXPECT_EQ(action.path.arriveTol2, 0.001f);
    EXPECT_EQ(action.stuckRangeMultiplier.maxMultiplier, 20.0f);
    EXPECT_EQ(action.actionAnim.blendTime, 0.2f);
}

TEST_F(PathFollowTest, WalksTheChainAndFailsAtThePointWithoutChildrenHandingOverTheLastPassed) {
    ASSERT_TRUE(LoadChain());
    // NPC_VAR_TARGET_MP still holds null, so the start comes from the NPC's own move point: A
    // counts as passed and its child B is the first target.
    npc.npcMovePoint = P(kPointA);
    Begin();
    EXPECT_EQ(action.path.prevMP, P(kPointA));
    EXPECT_EQ(action.path.currMP, P(kPointB));
    EXPECT_EQ(action.path.halfWidth, 0.5f);
    // The tolerance is kept squared: 0.3 in the record becomes 0.09.
    EXPECT_EQ(action.arriveTol2, 0.3f * 0.3f);
    EXPECT_TRUE(action.followControl.wanderData.enabled);
    EXPECT_EQ(action.followControl.wanderData.wanderFOV, 1.0f);
    EXPECT_EQ(steering.curControl, &action.followControl);
    // The chain is 12 long, about 3 seconds at speed 4, so 20 seconds leave ample room. Fail is
    // the normal end here, because C has no child to go on to.
    ASSERT_EQ(Run(20.0f), eTaskState_Fail);
    EXPECT_EQ(action.path.currMP, P(kPointC));
    EXPECT_GT(frame.mat.pos.z, 11.0f) << "it came within the body's radius of C";
    action.End();
    EXPECT_EQ(steering.curControl, nullptr);
    xMovePoint* handed = nullptr;
    ASSERT_TRUE(client.blackboard.Read(NPC_VAR_TARGET_MP, handed));
    // End hands over the last point passed, B, although the action was already heading for C.
    EXPECT_EQ(handed, P(kPointB));
}

TEST_F(PathFollowTest, FromAPointWithoutChildrenItSteersToItAndFailsWithinTheRadius) {
    ASSERT_TRUE(LoadChain());
    frame.mat.pos = {0.0f, 0.0f, 9.0f};
    // The NPC has no move point of its own in this test, so the variable alone supplies the start.
    ASSERT_TRUE(client.blackboard.Write(NPC_VAR_TARGET_MP, P(kPointC)));
    Begin();
    EXPECT_EQ(action.path.currMP, P(kPointC));
    // With no child to walk to, the start point itself becomes the target and there is no point
    // behind it.
    EXPECT_EQ(action.path.prevMP, nullptr);
    ASSERT_EQ(Run(10.0f), eTaskState_Fail);
    // C lies at 12 and the body's extent is 0.5, which gives 11.5; the small term allows for
    // rounding.
    EXPECT_GT(frame.mat.pos.z, 11.5f - 1e-3f);
    action.End();
}

TEST_F(PathFollowTest, ARequestStartsAtItsMovePointAndFailsWhenItNamesSomethingElse) {
    ASSERT_TRUE(LoadChain());
    record.MovementVariable = kRequestVariable;
    zVariableEventData request;
    request.eventID = kNPCEventFollowPath;
    // The parameters are written straight into the request's own buffer, so changing them through
    // params later changes the same request.
    auto* params = reinterpret_cast<Zozu::EventActionFollowPath*>(request.eventDataBuffer);
    params->moveType = Zozu::eNPCMoveType_Walk;
    params->paramWidgetAssetID = kPointB;
    // The pointer refers to the buffer inside this local request, so the local has to stay alive
    // while the actions may follow it. It does so until the end of the test.
    request.dataPointer = reinterpret_cast<Zozu::EventAny*>(request.eventDataBuffer);
    ASSERT_TRUE(client.blackboard.Write(kRequestVariable, request));
    // A is set as a rival start. The expectations of B and C show that the request goes before the
    // NPC's own move point.
    npc.npcMovePoint = P(kPointA);
    Begin();
    EXPECT_EQ(action.path.prevMP, P(kPointB));
    EXPECT_EQ(action.path.currMP, P(kPointC));
    EXPECT_STREQ(action.actionAnim.animationName, "WALK") << "the request's move type";
    action.End();

    // The counter is in the scene but is no move point, so the id can be found and still has to be
    // turned down. The changed request must be written to the blackboard again before the next
    // Begin.
    params->paramWidgetAssetID = kCounter;
    ASSERT_TRUE(client.blackboard.Write(kRequestVariable, request));
    zNPCBTPathFollowMPAction other;
    other.SetBTClient(&client);
    other.SetAsset(reinterpret_cast<const Zozu::ActionBase*>(&record));
    other.npcBase = &npc;
    other.Begin();
    // Begin returns nothing, so a start that went wrong shows up as Fail from the first Update.
    EXPECT_EQ(other.Update(1.0f / 60.0f), eTaskState_Fail);
    other.End();
}

// Builds on the path-follow fixture for its body, blackboard and chain, but brings its own record,
// because the movement settings sit inside the nested MoveTo part. Path finding stays zero there,
// so the action steers directly at whatever NPC_VAR_CURRENT_DESTINATION holds. The tests watch
// that variable and the shift to see what the action decided.
class ShiftedPathTest : public PathFollowTest {
protected:
    void SetUp() override {
        PathFollowTest::SetUp();
        shiftedRecord = Zeroed<Zozu::Action_NPC_PathThruMPsShifted>();
        shiftedRecord.MoveTo.MovementData.MoveType = Zozu::eNPCMoveType_Custom;
        shiftedRecord.MoveTo.MovementData.Custom.MaxSpeed = 4.0f;
        shiftedRecord.MoveTo.MovementData.Custom.MaxAcceleration = 16.0f;
        shiftedRecord.MoveTo.MovementData.Custom.TurnSpring = -1.0f;
        shiftedRecord.LaneMax = 3;
    }
    // Hides the Begin of the base fixture. Unlike that one it also calls Initialize and Setup, in
    // this order, after the client, asset and NPC are set.
    void Begin(zNPCBTPathThruMPsShiftedAction& shifted) {
        shifted.SetBTClient(&client);
        shifted.SetAsset(reinterpret_cast<const Zozu::ActionBase*>(&shiftedRecord));
        shifted.npcBase = &npc;
        shifted.Initialize();
        shifted.Setup(shifted.actionAsset);
        shifted.Begin();
    }
    float Shift() {
        float shift = 0.0f;
        // A failed read would return 0, which is also a real lane, so the read itself is checked.
        EXPECT_TRUE(client.blackboard.Read(NPC_VAR_PATH_SHIFT_PERCENT, shift));
        return shift;
    }
    xVec3 Destination() {
        xVec3 at{};
        EXPECT_TRUE(client.blackboard.Read(NPC_VAR_CURRENT_DESTINATION, at));
        return at;
    }

    Zozu::Action_NPC_PathThruMPsShifted shiftedRecord;
};

TEST_F(ShiftedPathTest, SuccessiveRunsTakeTheLanesInTurn) {
    // Three lanes: -100, 0, +100 and round again; the count goes on from earlier runs.
    float shifts[4];
    for (float& shift : shifts) {
        // A new action is made for each run, so a count that carries on cannot live in the action
        // object.
        zNPCBTPathThruMPsShiftedAction shifted;
        Begin(shifted);
        shift = Shift();
        shifted.End();
    }
    const float lanes[] = {-100.0f, 0.0f, 100.0f};
    // Earlier tests may have moved the count on, so the first lane is looked up instead of
    // assumed. With first = 2 the four shifts are 100, -100, 0 and 100.
    int first = 0;
    while (first < 3 && lanes[first] != shifts[0]) ++first;
    ASSERT_LT(first, 3) << shifts[0];
    for (int i = 1; i < 4; ++i) EXPECT_EQ(shifts[i], lanes[(first + i) % 3]) << i;

    // A single lane has nothing to spread over, so it lies in the middle with a shift of 0.
    shiftedRecord.LaneMax = 1;
    zNPCBTPathThruMPsShiftedAction single;
    Begin(single);
    EXPECT_EQ(Shift(), 0.0f);
    single.End();
}

TEST_F(ShiftedPathTest, WithoutAMovePointItIsAPlainMoveToAfterChoosingALane) {
    ASSERT_TRUE(client.blackboard.Write(NPC_VAR_CURRENT_DESTINATION, xVec3{0.0f, 0.0f, 5.0f}));
    // 55 is none of the three lanes, so any lane the action writes is sure to differ from it.
    ASSERT_TRUE(client.blackboard.Write(NPC_VAR_PATH_SHIFT_PERCENT, 55.0f));
    zNPCBTPathThruMPsShiftedAction shifted;
    Begin(shifted);
    EXPECT_TRUE(shifted.initialized);
    EXPECT_NE(Shift(), 55.0f) << "a lane was written";
    // With no move point there is no waypoint to shift, and the destination must stay as the test
    // wrote it.
    EXPECT_EQ(Destination().z, 5.0f);
    ASSERT_EQ(Run(shifted, 10.0f), eTaskState_Complete);
    EXPECT_GT(frame.mat.pos.z, 4.5f - 1e-4f);
    shifted.End();
}

TEST_F(ShiftedPathTest, WalksTheNetworkInItsLaneAndEndsAtTheDestination) {
    ASSERT_TRUE(LoadChain());
    npc.npcMovePoint = P(kPointA);
    ASSERT_TRUE(client.blackboard.Write(NPC_VAR_CURRENT_DESTINATION, xVec3{0.0f, 0.0f, 13.0f}));
    zNPCBTPathThruMPsShiftedAction shifted;
    Begin(shifted);
    ASSERT_TRUE(shifted.initialized);
    // C is the point nearest the destination at z = 13: 1 away, against 7 for B and 13 for A.
    EXPECT_EQ(shifted.target, P(kPointC));
    EXPECT_EQ(shifted.current, P(kPointA));
    // Heading +Z out of A: the lane lies along -X by shift% of the variance 1.
    const float s = 0.01f * Shift();
    EXPECT_FLOAT_EQ(Destination().x, -s);
    EXPECT_FLOAT_EQ(Destination().z, 0.0f);
    float laneX[3] = {};
    int waypoints = 0;
    eTaskState state = eTaskState_Running;
    for (int frameNo = 0; frameNo < 1200 && state == eTaskState_Running; ++frameNo) {
        // The destination is read on both sides of Update, because a change there is how the test
        // notices that the action went on to its next waypoint.
        const xVec3 before = Destination();
        frame.oldvel = frame.vel;
        state = shifted.Update(1.0f / 60.0f);
        steering.PostUpdate(1.0f / 60.0f);
        const xVec3 after = Destination();
        // In the middle lane x stays 0 throughout, so z has to be compared too. The limit of 3
        // protects laneX.
        if (state == eTaskState_Running && (after.x != before.x || after.z != before.z) && waypoints < 3) laneX[waypoints++] = after.x;
    }
    ASSERT_EQ(state, eTaskState_Complete);
    ASSERT_EQ(waypoints, 3) << "B and C in the lane, then the destination itself";
    EXPECT_FLOAT_EQ(laneX[0], -s);
    EXPECT_FLOAT_EQ(laneX[1], -s);
    // The last leg drops the lane: the destination is written back as given, with x = 0.
    EXPECT_EQ(laneX[2], 0.0f);
    EXPECT_GT(frame.mat.pos.z, 12.5f - 1e-3f);
    EXPECT_EQ(shifted.current, nullptr);
    shifted.End();
}

TEST_F(ShiftedPathTest, AMissingDestinationVariableFailsTheAction) {
    zBTLeafTestClient bare;
    // The blackboard gets its slots but no variables, so the look-up of the destination has
    // nothing to find.
    ASSERT_TRUE(bare.blackboard.Setup(zBTClient::kBlackboardSlots));
    zNPCBTPathThruMPsShiftedAction shifted;
    shifted.SetBTClient(&bare);
    shifted.SetAsset(reinterpret_cast<const Zozu::ActionBase*>(&shiftedRecord));
    shifted.npcBase = &npc;
    shifted.Initialize();
    shifted.Setup(shifted.actionAsset);
    shifted.Begin();
    EXPECT_FALSE(shifted.initialized);
    // Begin cannot report the failure itself; it leaves initialized false and the next Update
    // turns that into Fail.
    EXPECT_EQ(shifted.Update(1.0f / 60.0f), eTaskState_Fail);
    shifted.End();
}

} // namespace
