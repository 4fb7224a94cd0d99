// The NPC move-to action: its construction values, the movement settings it takes from its record,
// arrival by the body's horizontal radius, braking on arrival, the stuck multiplier's timing and
// the builder's table of the movement actions.
#include "Engine/Game/zNPCBTMoveToAction.h"

#include "Engine/Game/zBTActionConstant.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zNPCBTBuilders.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSingleSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Schema/WmlTypeID.h"
#include "tests/Engine/Game/zBTLeafTestSupport.h"

#include <cmath>

namespace {

// Adds nothing to the base action, so what the tests observe is the base's own behaviour.
class MoveTo final : public zNPCBTMoveToAction {};

/// An NPC with a body at the origin facing +Z, single steering and a blackboard destination.
class NPCMoveTest : public zBTLeafTest {
protected:
    void SetUp() override {
        zBTLeafTest::SetUp();
        ASSERT_TRUE(client.blackboard.AddVariable(NPC_VAR_CURRENT_DESTINATION, xVec3{0.0f, 0.0f, 0.0f}));
        frame.mat.right = {1.0f, 0.0f, 0.0f};
        frame.mat.up = {0.0f, 1.0f, 0.0f};
        frame.mat.at = {0.0f, 0.0f, 1.0f};
        body.frame = &frame;
        body.collisionType = eNPCEntityCollType_None;
        body.pflags = kEntMovesByFrame | kEntIntegratesVel;
        // Upright with equal x and z, this body has a horizontal radius of 0.5, the R on which the
        // walking and stalling tests base their numbers.
        body.npcBound.extent = {0.5f, 1.0f, 0.5f};
        npc.npcEntity = &body;
        npc.npcSteering = &steering;
        steering.owner = &npc;
    }
    // The body, frame and steering belong to this fixture, so the NPC is cut loose from them
    // before the base tears down.
    void TearDown() override {
        body.frame = nullptr;
        npc.npcEntity = nullptr;
        npc.npcSteering = nullptr;
        zBTLeafTest::TearDown();
    }
    // Brings an action to the point where Begin may be called. The client, record and NPC are in
    // place before Initialize and Setup run, and Initialize switches endWhenArrived on, so a test
    // that wants it off must change it afterwards.
    void Bind(zNPCBTAction& action, const void* record) {
        action.SetBTClient(&client);
        action.SetAsset(static_cast<const Zozu::ActionBase*>(record));
        action.npcBase = &npc;
        action.Initialize();
        action.Setup(action.actionAsset);
    }
    void Destination(const xVec3& at) { ASSERT_TRUE(client.blackboard.Write(NPC_VAR_CURRENT_DESTINATION, at)); }
    /// Updates until the action ends or `seconds` pass; the body moves unless `still`.
    eTaskState Run(zNPCBTAction& action, float seconds, float dt = 1.0f / 60.0f, bool still = false) {
        // The update that ends the action returns before the counter is raised, so `updates` holds
        // only the updates that left it running. Steering moves the body after each of those, and
        // with `still` the body never gains speed, which is how a stalled NPC is produced.
        for (float t = 0.0f; t < seconds; t += dt) {
            frame.oldvel = frame.vel; // as the entity starts its frame
            const eTaskState state = action.Update(dt);
            if (state != eTaskState_Running) return state;
            if (!still) steering.PostUpdate(dt);
            ++updates;
        }
        return eTaskState_Running;
    }

    xEntFrame frame{};
    zNPCEntity body;
    zNPCBase npc;
    zNPCSingleSteering steering;
    // Run adds to this and never resets it, so a test that calls Run twice must clear it in
    // between.
    int updates = 0;
};

class MoveToTest : public NPCMoveTest {
protected:
    void SetUp() override {
        NPCMoveTest::SetUp();
        record = Zeroed<Zozu::Action_NPC_MoveTo>();
        record.MovementData.MoveType = Zozu::eNPCMoveType_Custom;
        record.MovementData.Custom.MaxSpeed = 4.0f;
        record.MovementData.Custom.MaxAcceleration = 16.0f;
        // A negative spring means that the steering keeps the one it has.
        record.MovementData.Custom.TurnSpring = -1.0f;
        record.MovementData.Heading = eHeadingCalcType_UseVel;
    }
    void Begin() {
        Bind(action, &record);
        action.Begin();
    }

    Zozu::Action_NPC_MoveTo record;
    MoveTo action;
};

TEST_F(MoveToTest, ConstructionValues) {
    // Read before Initialize or any record has touched the action, so these are the constructor's
    // values alone.
    const zNPCSteeringMoveToControl& c = action.moveToControl;
    EXPECT_FALSE(c.wanderData.enabled);
    EXPECT_EQ(c.wanderData.prevWanderDir.z, 1.0f);
    EXPECT_EQ(c.wanderData.wanderAcc, 5.0f);
    EXPECT_EQ(c.wanderData.wanderFOV, 0.5f);
    EXPECT_EQ(c.wanderData.wanderJitterPerSec, 10.0f);
    EXPECT_TRUE(c.wanderData.ignoreY);
    EXPECT_TRUE(c.wallAvoidanceData.enabled);
    EXPECT_EQ(c.wallAvoidanceData.avoidanceMaxAcc, 24.0f);
    EXPECT_EQ(c.wallAvoidanceData.avoidanceTime, 1.0f);
    EXPECT_EQ(c.wallAvoidanceData.avoidanceMinDist, 0.0f);
    EXPECT_FALSE(c.playerAvoidanceData.enabled);
    EXPECT_EQ(c.playerAvoidanceData.avoidanceAcc, 20.0f);
    EXPECT_EQ(c.playerAvoidanceData.avoidanceMaxAcc, 30.0f);
    EXPECT_EQ(c.playerAvoidanceData.avoidanceMaxDist, 3.0f);
    EXPECT_TRUE(c.playerAvoidanceData.ignoreY);
    EXPECT_FALSE(c.objectAvoidanceData.enabled);
    EXPECT_EQ(c.objectAvoidanceData.avoidanceMaxAcc, 20.0f);
    EXPECT_EQ(c.objectAvoidanceData.avoidanceTime, 1.0f);
    EXPECT_EQ(c.destination.pDest, nullptr);
    EXPECT_FALSE(c.wallNetDestination.isValid);
    EXPECT_EQ(c.arriveToDest, 0);
    EXPECT_EQ(c.maxAcc, 16.0f);
    EXPECT_EQ(c.accLimiter.isSphere, 1);
    EXPECT_EQ(c.accLimiter.limitV.x, 16.0f);
    // The tolerance is kept squared: 0.01 stands for a distance of 0.1.
    EXPECT_EQ(c.arriveTolerance2, 0.01f);
    EXPECT_TRUE(c.useWallNet);
    EXPECT_EQ(c.pidController.kP, 2.5f);
    EXPECT_EQ(c.pidController.kI, 2.0f);
    EXPECT_EQ(c.pidController.kD, 1.0f);
    EXPECT_EQ(action.actionAnim.blendTime, 0.2f);
    EXPECT_TRUE(action.actionAnim.enabled);
    EXPECT_EQ(action.stuckRangeMultiplier.stuckVel2, 0.1f);
    EXPECT_EQ(action.stuckRangeMultiplier.multiplierRate, 2.0f);
    EXPECT_EQ(action.stuckRangeMultiplier.maxMultiplier, 20.0f);
    EXPECT_EQ(action.stuckRangeMultiplier.curMultiplier, 1.0f);
    // endWhenArrived is checked only after this call, because Initialize sets it.
    action.Initialize();
    EXPECT_TRUE(action.endWhenArrived);
}

TEST_F(MoveToTest, MovementSettingsFromTheCustomRecord) {
    struct Case {
        float speed, acc, radius, spring;
        float maxAcc;
        xVec3 limit;
        float springK;
    } cases[] = {
        {4.0f, 5.0f, 0.0f, -1.0f, 5.0f, {5.0f, 5.0f, 5.0f}, 10.0f}, // no turning radius: a box of the acceleration
        {4.0f, 3.0f, 2.0f, 7.0f, 8.0f, {8.0f, 3.0f, 3.0f}, 7.0f},   // turn 4²/2 = 8 wins
        {4.0f, 0.0f, 8.0f, -1.0f, 16.0f, {2.0f, 16.0f, 16.0f}, 10.0f}, // turn 2 against the current 16
    };
    // The turning acceleration is speed squared over radius and limits x, while the plain
    // acceleration limits y and z; maxAcc takes the larger. In the second case 16/2 = 8 beats 3.
    // In the third an acceleration of 0 keeps the constructed 16, and 16/8 = 2 limits x alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        // A new action for each case, because the third one depends on the constructed maximum of
        // 16 and would otherwise see the 8 left by the second.
        MoveTo fresh;
        record.MovementData.Custom.MaxSpeed = c.speed;
        record.MovementData.Custom.MaxAcceleration = c.acc;
        record.MovementData.Custom.TurningRadius = c.radius;
        record.MovementData.Custom.TurnSpring = c.spring;
        // Reset for each case, as the second one overwrites the spring with 7.
        steering.turnSpringK = 10.0f;
        Bind(fresh, &record);
        fresh.Begin();
        EXPECT_EQ(fresh.moveToControl.speedLimitXZ, c.speed);
        EXPECT_FLOAT_EQ(fresh.moveToControl.maxAcc, c.maxAcc);
        EXPECT_EQ(fresh.moveToControl.accLimiter.isSphere, 0);
        EXPECT_FLOAT_EQ(fresh.moveToControl.accLimiter.limitV.x, c.limit.x);
        EXPECT_FLOAT_EQ(fresh.moveToControl.accLimiter.limitV.y, c.limit.y);
        EXPECT_FLOAT_EQ(fresh.moveToControl.accLimiter.limitV.z, c.limit.z);
        EXPECT_EQ(steering.turnSpringK, c.springK);
        fresh.End();
    }
}

TEST_F(MoveToTest, BeginInstallsTheControlAimedAtTheBlackboardDestination) {
    // Stored squared by Begin, so 0.5 is expected back as 0.25.
    record.MovementData.ArriveTolerance = 0.5f;
    record.MovementData.Arrive = 1;
    Destination({3.0f, 0.0f, 4.0f});
    Begin();
    EXPECT_EQ(steering.curControl, &action.moveToControl);
    ASSERT_NE(action.moveToControl.destination.pDest, nullptr);
    EXPECT_EQ(action.moveToControl.destination.pDest->z, 4.0f);
    EXPECT_EQ(action.moveToControl.arriveTolerance2, 0.25f);
    EXPECT_EQ(action.moveToControl.arriveToDest, 1);
    EXPECT_EQ(action.moveToControl.headingCalcType, eHeadingCalcType_UseVel);
    EXPECT_FALSE(action.moveToControl.wallAvoidanceData.enabled) << "wall-net edges are off in the record";
    EXPECT_FALSE(action.moveToControl.useWallNet);
    action.End();
    // End must remove the control from the steering, which would otherwise go on pointing into an
    // action that has ended.
    EXPECT_EQ(steering.curControl, nullptr);
}

TEST_F(MoveToTest, ArrivalUsesTheBodysHorizontalRadiusWhateverTheHeight) {
    struct Case {
        xVec3 extent;
        xVec3 destination;
        bool arrived;
    } cases[] = {
        {{1.0f, 2.0f, 0.5f}, {0.0f, 5.0f, 0.99f}, true}, // upright: R = max(1, 0.5)
        {{1.0f, 2.0f, 0.5f}, {0.0f, 0.0f, 1.01f}, false},
        {{2.0f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.99f}, true}, // lying: R = min(2, 1)
        {{2.0f, 0.5f, 1.0f}, {0.0f, 0.0f, 1.5f}, false},
    };
    // The first target is 5 units up but only 0.99 away on the ground, so height must not count.
    // In the last case 1.5 would lie within the longer half-extent of 2, but the shorter one, 1,
    // decides for a lying body.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination.z);
        body.npcBound.extent = c.extent;
        Destination(c.destination);
        MoveTo fresh;
        Bind(fresh, &record);
        fresh.Begin();
        EXPECT_EQ(fresh.IsArrived(), c.arrived);
        fresh.End();
    }
}

TEST_F(MoveToTest, WalksThereAndBrakesOnlyWhenTheRecordSaysArrive) {
    for (const uint8_t arrive : {uint8_t{1}, uint8_t{0}}) {
        SCOPED_TRACE(arrive);
        // The previous pass walked the body to its target, so place and speed are put back before
        // the next one.
        frame.mat.pos = {0.0f, 0.0f, 0.0f};
        frame.vel = {0.0f, 0.0f, 0.0f};
        record.MovementData.Arrive = arrive;
        Destination({0.0f, 0.0f, 6.0f});
        MoveTo fresh;
        Bind(fresh, &record);
        fresh.Begin();
        ASSERT_EQ(Run(fresh, 10.0f), eTaskState_Complete);
        // Arrival is declared once the centre is within R = 0.5 of the target, so the body may
        // stop as early as z = 5.5.
        EXPECT_NEAR(frame.mat.pos.z, 6.0f, 0.5f + 1e-4f);
        // Squared speed right after completion: braking leaves exactly zero, while without it the
        // NPC keeps more than 1 unit per second.
        const float speed2 = xVec3Dot(frame.vel, frame.vel);
        if (arrive) EXPECT_EQ(speed2, 0.0f);
        else EXPECT_GT(speed2, 1.0f);
        fresh.End();
    }
}

TEST_F(MoveToTest, AStalledNPCFailsNearItsTargetAtOnceAndFarAwayAfterNineAndAHalfSeconds) {
    // 1.5 R away (R = 0.5): the multiplier must pass 1.5, which takes 0.25 s at 2 per second.
    Destination({0.0f, 0.0f, 0.75f});
    Begin();
    // On the 16th update the multiplier is 1 + 2 · 16/60 ≈ 1.533, which stretches R to about
    // 0.767, past the 0.75 to the target. The stall then counts as a failure and not as an
    // arrival.
    ASSERT_EQ(Run(action, 1.0f, 1.0f / 60.0f, true), eTaskState_Fail);
    EXPECT_EQ(updates, 15) << "1 + 2·15/60 = 1.5 is not past 1.5; the 16th update fails";
    action.End();

    updates = 0;
    Destination({0.0f, 0.0f, 100.0f});
    // A second action starts again from a multiplier of 1, as the first one's has already grown.
    MoveTo far;
    Bind(far, &record);
    far.Begin();
    // At this distance the stretched radius never reaches the target, so the cap decides: 1 + 2 ·
    // 0.5 · 19 = 20 on the 19th update, after 9.5 seconds.
    ASSERT_EQ(Run(far, 20.0f, 0.5f, true), eTaskState_Fail);
    EXPECT_EQ(updates, 18) << "the 19th half-second update reaches 20";
    far.End();
}

TEST_F(MoveToTest, WithoutEndWhenArrivedItNeitherCompletesNorFailsByStalling) {
    // At 0.1 the target already lies within R = 0.5, so the first update would complete if arrival
    // could end the action.
    Destination({0.0f, 0.0f, 0.1f});
    Begin();
    action.endWhenArrived = false;
    // Twelve seconds at a standstill outlast the 9.5 after which the multiplier reaches its cap,
    // so the failure by stalling is covered as well.
    EXPECT_EQ(Run(action, 12.0f, 0.5f, true), eTaskState_Running);
    action.End();
}

TEST_F(MoveToTest, PathFindingWithoutAWallNetSteersStraightAndArrives) {
    zBTFactory::SceneInit();
    record.UsePathFinding = 1;
    record.MovementData.Arrive = 1;
    Destination({4.0f, 0.0f, 0.0f});
    Begin();
    EXPECT_TRUE(action.pathFinderSetupDone);
    ASSERT_EQ(Run(action, 10.0f), eTaskState_Complete);
    EXPECT_EQ(action.finalDest.x, 4.0f);
    // The path evaluation gives no usable path, yet the action has completed: it steered straight
    // for the final destination instead of failing.
    EXPECT_NE(action.pathResult, ePathEvalResult_Ok);
    action.End();
    // Cleanup comes after End and before the factory's scene is closed.
    action.Cleanup();
    zBTFactory::SceneExit();
}

TEST_F(MoveToTest, TheBuilderMakesEachMovementClassFromItsTypeId) {
    zBTFactory::SceneInit();
    zNPCBTActionBuilder builder;
    builder.client = &client;
    builder.npcBase = &npc;
    // One zeroed record serves all three ids. The actions are only built and destroyed, never
    // begun, so the test covers class choice and wiring and not movement.
    const Zozu::Action_NPC_PathThruMPsShifted shifted = Zeroed<Zozu::Action_NPC_PathThruMPsShifted>();
    for (const auto& [name, id] : {std::pair{"Action_NPC_MoveTo", 0xEE05B233u}, std::pair{"Action_NPC_PathThruMPsShifted", 0x90416D1Cu},
                                   std::pair{"Action_NPC_PathFollowMP", 0x3DE3F5BCu}}) {
        SCOPED_TRACE(name);
        // Ties the literal id to the name, so a mistyped number shows up here and not as a
        // puzzling builder result.
        EXPECT_EQ(Zozu::WmlTypeID(name), id);
        zBTAction* built = builder.Build(static_cast<int>(id), reinterpret_cast<const Zozu::ActionBase*>(&shifted));
        // The builder answers an id it cannot make with this shared action and not with null, so
        // the pointer has to be compared with its address.
        ASSERT_NE(built, static_cast<zBTAction*>(&zBTAction::gActionAlwaysFail));
        EXPECT_EQ(built->GetTypeID(), id);
        EXPECT_EQ(static_cast<zNPCBTAction*>(built)->npcBase, &npc);
        // Each built action is destroyed before SceneExit closes the factory.
        zBTAction::Destroy(built);
    }
    zBTFactory::SceneExit();
}

} // namespace
