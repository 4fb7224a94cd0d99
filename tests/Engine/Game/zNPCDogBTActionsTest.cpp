// The dog's actions: circling the player, the charge's target past him, guard turning with its
// hysteresis, the charge's stall rate and wall stop, letting go of the player, the recovery, the
// balloon's rise and the hit's knockback and ragdoll recovery.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zNPCDogBTAttackPrepareAction.h"
#include "Engine/Game/zNPCDogBTAttackRunAction.h"
#include "Engine/Game/zNPCDogBTAttackStandActions.h"
#include "Engine/Game/zNPCDogBTAttackStepActions.h"
#include "Engine/Game/zNPCDogBTFloatOffScreenAction.h"
#include "Engine/Game/zNPCDogBTHitAction.h"
#include "Engine/Game/zNPCNinjaManager.h"
#include "Engine/Game/zNPCSteeringCollisionHandler.h"
#include "Engine/Schema/NPCActions.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Engine/Game/zNPCBTChooseTestSupport.h"

#include <cmath>
#include <string>

namespace {

using namespace NPCChooseTest;

// Builds each action from its type name and record and drives Begin(), Update() and End() by hand,
// with the steering and the player owned by the fixture. Nothing moves between calls unless a test
// moves it, so positions, velocities and times are exactly those the test sets.
class zNPCDogBTActionsTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        npc_.npcSteering = &steering_;
        Start();
        // The index picks the player's slot in the ninja manager. The test of letting go looks at
        // slot 0 for this reason.
        player_.playerIndex = 0;
        SetPlayers({&player_});
    }
    // Takes back the pointer to the fixture's steering and undoes the physics type, which the
    // ragdoll test sets by hand, before the base class tears the entity down.
    void TearDown() override {
        npc_.npcSteering = nullptr;
        entity_.physicsObject.physicsObjectType = xHavokPhysicsObject::NONE;
        Fixture::TearDown();
    }
    // Sets the blackboard variable from which the actions take their player. Null stands for
    // having no current player.
    void Current(zPlayer* p) { ASSERT_TRUE(Board().Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, p)); }
    template <typename T>
    T* Make(const char* name, const void* record) {
        // The cast is unchecked, so `T` must be the class that `name` builds.
        return static_cast<T*>(Build(name, record));
    }

    ChooseSteering steering_;
    Player player_;
};

TEST_F(zNPCDogBTActionsTest, PrepareCirclesOnThePlayersSideWithinItsRadiusLeadingByOneFramesTurn) {
    const Zozu::Action_NPC_MoveTo move{};
    // One pass for each side: a player on +X is circled with orbitLeft false, one on -X with
    // orbitLeft true.
    for (const float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        // The dog faces +Z with +X to its right; the player stands 4 to one side.
        Place(player_, {4.0f * side, 0.0f, 0.0f}, 7);
        Current(&player_);
        auto* prepare = Make<zNPCDogBTAttackPrepareAction>("Action_NPC_Dog_AttackPrepare", &move);
        prepare->Begin();
        EXPECT_EQ(prepare->orbitLeft, side < 0.0f);
        EXPECT_GE(prepare->orbitRadius, 3.0f);
        EXPECT_LT(prepare->orbitRadius, 5.0f);
        EXPECT_GE(prepare->orbitExpireTime, 5.0f);
        EXPECT_LT(prepare->orbitExpireTime, 10.0f);
        EXPECT_EQ(prepare->Update(0.25f), eTaskState_Complete) << "the dog has no orbit animation to play";
        // From the player the dog lies along -side·X; a quarter second leads it a quarter turn.
        const xVec3 goal = *prepare->moveToControl.destination.pDest;
        const float r = prepare->orbitRadius;
        // With the player at x = 4 and the dog at the origin, a quarter turn about the player ends
        // at (4, 0, ±r). The distance is the drawn radius, not the present 4, and either sign of z
        // is accepted.
        EXPECT_NEAR(goal.x, 4.0f * side, 1e-4f);
        EXPECT_NEAR(std::fabs(goal.z), r, 1e-4f);
        EXPECT_NEAR(goal.y, 0.0f, 1e-6f);
        prepare->End();
    }
}

TEST_F(zNPCDogBTActionsTest, PrepareWithoutAPlayerFails) {
    const Zozu::Action_NPC_MoveTo move{};
    auto* prepare = Make<zNPCDogBTAttackPrepareAction>("Action_NPC_Dog_AttackPrepare", &move);
    // Begin() has to get by without a player. The failure is reported by the first Update().
    prepare->Begin();
    EXPECT_EQ(prepare->Update(1.0f / 60.0f), eTaskState_Fail);
    prepare->End();
}

TEST_F(zNPCDogBTActionsTest, TheAttackDestinationLiesPastThePlayerAtHisHeight) {
    // The target extends the flat line from the dog at the origin through the player and keeps his
    // height: (0, 1, 4) with 2 past gives (0, 1, 6). With 0 past it is his own position. A player
    // straight overhead gives no flat direction, and the 3 past him then go along +Z.
    struct Case {
        xVec3 player;
        float past;
        xVec3 want;
    };
    for (const Case& c : {Case{{0.0f, 1.0f, 4.0f}, 2.0f, {0.0f, 1.0f, 6.0f}}, Case{{3.0f, 2.0f, 4.0f}, 0.0f, {3.0f, 2.0f, 4.0f}},
                          Case{{0.0f, 5.0f, 0.0f}, 3.0f, {0.0f, 5.0f, 3.0f}}}) {
        Place(player_, c.player, 7);
        Current(&player_);
        Zozu::Action_NPC_Write_AttackDestination rec{};
        rec.DistancePastPlayer = c.past;
        rec.PlayerVariable = kUidVar; // holds no player: the current one is taken
        EXPECT_EQ(Build("Action_NPC_Write_AttackDestination", &rec)->Update(0.0f), eTaskState_Complete);
        const xVec3 got = Read<xVec3>(NPC_VAR_CURRENT_DESTINATION);
        EXPECT_NEAR(got.x, c.want.x, 1e-5f);
        EXPECT_NEAR(got.y, c.want.y, 1e-5f);
        EXPECT_NEAR(got.z, c.want.z, 1e-5f);
    }
    Current(nullptr);
    // The nines are a marker: a failed action must leave the destination as it was.
    Board().Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, {9.0f, 9.0f, 9.0f});
    Zozu::Action_NPC_Write_AttackDestination rec{};
    EXPECT_EQ(Build("Action_NPC_Write_AttackDestination", &rec)->Update(0.0f), eTaskState_Fail);
    EXPECT_EQ(Read<xVec3>(NPC_VAR_CURRENT_DESTINATION).x, 9.0f) << "unchanged";
}

TEST_F(zNPCDogBTActionsTest, GuardStartsTurningBelowCos0999AndKeepsTurningUntil09999) {
    // Places the player 10 away so that the angle between +Z and the direction to him has the
    // given cosine. The sine comes from the square root of 1 - cosine²: 0.998 gives about 0.063,
    // so he stands about 0.63 to the side.
    const auto at = [&](float cosine) {
        const float s = std::sqrt(1.0f - cosine * cosine);
        Place(player_, {10.0f * s, 0.0f, 10.0f * cosine}, 7);
    };
    // 0.9995 lies between the two bounds, so it says nothing by itself: a dog at rest stays still
    // here, and one already turning goes on. The test returns to this value later to show the
    // second half.
    at(0.9995f);
    Current(&player_);
    const Zozu::Action_NPC_Dog_AttackIdle rec{};
    auto* idle = Make<zNPCDogBTAttackIdleAction>("Action_NPC_Dog_AttackIdle", &rec);
    idle->Begin();
    EXPECT_FALSE(idle->rotating) << "within the start bound";
    EXPECT_STREQ(idle->idleAnimName, "ATTACK_IDLE");
    EXPECT_STREQ(idle->rotateAnimName, "ATTACK_IDLE_ROTATE");
    EXPECT_EQ(steering_.turnSpringK, 5.0f);
    EXPECT_EQ(steering_.control, &idle->stopControl);
    at(0.998f);
    EXPECT_EQ(idle->Update(0.1f), eTaskState_Running);
    EXPECT_TRUE(idle->rotating);
    EXPECT_EQ(idle->stopControl.headingCalcType, eHeadingCalcType_UseCustomDir);
    at(0.9995f);
    idle->Update(0.1f);
    EXPECT_TRUE(idle->rotating) << "a started turn runs on";
    // 0.99995 is past the upper bound of 0.9999, and only this ends the turn. With a single bound
    // the dog would flicker between idling and turning whenever the player stood near it.
    at(0.99995f);
    idle->Update(0.1f);
    EXPECT_FALSE(idle->rotating);
    idle->End();
    EXPECT_EQ(steering_.control, nullptr);
}

TEST_F(zNPCDogBTActionsTest, BeginAndGuardWithoutAPlayerDoNotTurn) {
    const Zozu::Action_NPC_Dog_AttackIdle rec{};
    auto* idle = Make<zNPCDogBTAttackIdleAction>("Action_NPC_Dog_AttackIdle", &rec);
    // With no player there is no direction to face, so neither action may switch its stop control
    // to a custom heading.
    idle->Begin();
    idle->Update(0.1f);
    EXPECT_FALSE(idle->rotating);
    EXPECT_NE(idle->stopControl.headingCalcType, eHeadingCalcType_UseCustomDir);
    auto* begin = Make<zNPCDogBTAttackBeginAction>("Action_NPC_Dog_AttackBegin", nullptr);
    begin->Begin();
    begin->Update(0.1f);
    EXPECT_NE(begin->stopControl.headingCalcType, eHeadingCalcType_UseCustomDir);
}

TEST_F(zNPCDogBTActionsTest, TheChargeStallsOutIn095SecondsAndStopsTheFrameAfterAWallOrANetEdge) {
    const Zozu::Action_NPC_MoveTo move{};
    Board().Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, {0.0f, 0.0f, 50.0f});
    entity_.owner = &npc_;
    // The dog never moves in this test, so the stall alone ends the first charge.
    auto* run = Make<zNPCDogBTAttackRunAction>("Action_NPC_Dog_AttackRun", &move);
    run->Begin();
    EXPECT_EQ(run->stuckRangeMultiplier.multiplierRate, 20.0f);
    EXPECT_EQ(entity_.collisionListeners[0], &run->collisionListener);
    EXPECT_EQ(run->collisionListener.npc, &npc_);
    int frames = 0;
    while (run->Update(0.05f) == eTaskState_Running && frames < 100) ++frames;
    // At a rate of 20 per second each 0.05 s frame adds 1 to a multiplier that starts at 1. It
    // reaches 20 on the 19th update, and that update no longer returns Running, so 18 are counted.
    // The limit of 100 in the loop only keeps a charge that never stalls from hanging the test.
    EXPECT_EQ(frames, 18) << "the multiplier reaches 20 after 0.95 s at a standstill";
    run->End();
    // End() must take the listener off the entity and clear its NPC, as the listener is part of
    // the action and goes with it.
    EXPECT_EQ(entity_.collisionListeners[0], nullptr);
    EXPECT_EQ(run->collisionListener.npc, nullptr);

    run = Make<zNPCDogBTAttackRunAction>("Action_NPC_Dog_AttackRun", &move);
    run->Begin();
    // Set by hand in place of a contact. The flag is read by the next Update(), which ends the
    // charge long before the stall could.
    run->collided = true;
    EXPECT_EQ(run->Update(0.05f), eTaskState_Complete);
    run->End();
    zNPCSteeringCollisionHandler handler;
    handler.collidedWithWallnetEdge = true;
    // The second way to stop early: the flag comes from the steering's collision handler and not
    // from the action's own listener. The handler is a local, so the steering's pointer to it is
    // cleared before the test returns.
    steering_.steeringCollisionListener = &handler;
    run = Make<zNPCDogBTAttackRunAction>("Action_NPC_Dog_AttackRun", &move);
    run->Begin();
    EXPECT_EQ(run->Update(0.05f), eTaskState_Complete);
    run->End();
    steering_.steeringCollisionListener = nullptr;
    entity_.owner = nullptr;
}

TEST_F(zNPCDogBTActionsTest, LettingGoDelaysTheSlotsReleaseOnlyForItsHolderAndTellsThePlayer) {
    // In the first pass the dog holds the attack slot, in the second another NPC does. Only the
    // release delay differs: the events and the cleared player are the same in both.
    for (const bool holds : {true, false}) {
        SCOPED_TRACE(holds);
        // The manager is global, so each pass starts it afresh. The first pass leaves a delay of
        // 2.0 in slot 0, where the second expects 0.
        gNPCNinjaManager.ModulePrepUse();
        zNPCBase other;
        gNPCNinjaManager.curAttacker[0] = holds ? &npc_ : &other;
        Place(player_, {0.0f, 0.0f, 3.0f}, 7);
        Current(&player_);
        Received().clear();
        const Zozu::Action_NPC_CleanupCombat rec{1};
        EXPECT_EQ(Build("Action_NPC_CleanupCombat", &rec)->Update(0.0f), eTaskState_Complete);
        EXPECT_EQ(gNPCNinjaManager.delayReleaseTime[0], holds ? 2.0f : 0.0f);
        // Both events go to the player placed with id 7, and the comparison also fixes their
        // order.
        EXPECT_EQ(Received(), (std::vector<std::string>{"0x825BBF6A@7", "0xBACE84F5@7"}));
        EXPECT_EQ(Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER), nullptr);
    }
    gNPCNinjaManager.ModulePrepUse();
    Received().clear();
    EXPECT_EQ(Build("Action_NPC_CleanupCombat", nullptr)->Update(0.0f), eTaskState_Complete) << "no player: nothing to let go";
    EXPECT_TRUE(Received().empty());
}

TEST_F(zNPCDogBTActionsTest, TheBalloonLiftsTheDogUntil15AboveItsStartEvenWithoutABalloonModel) {
    // The start height is 2, so the limit lies at 2 + 15 = 17. The comparison is strict: 17 keeps
    // running and 17.01 completes. Update() does not move the dog here, so the test raises it
    // itself.
    frame_.mat.pos = {1.0f, 2.0f, 3.0f};
    auto* floatOff = Make<zNPCDogBTFloatOffScreenAction>("Action_NPC_Dog_FloatOffScreen", nullptr);
    floatOff->Begin();
    EXPECT_EQ(floatOff->balloonModel, nullptr);
    EXPECT_EQ(steering_.control, &floatOff->floatControl);
    EXPECT_EQ(floatOff->floatControl.floatAcc.y, 20.0f);
    EXPECT_EQ(floatOff->Update(1.0f), eTaskState_Running);
    frame_.mat.pos.y = 17.0f;
    EXPECT_EQ(floatOff->Update(1.0f), eTaskState_Running) << "exactly 15 up is not yet past";
    frame_.mat.pos.y = 17.01f;
    EXPECT_EQ(floatOff->Update(1.0f), eTaskState_Complete);
    floatOff->End();
    EXPECT_EQ(steering_.control, nullptr);
    floatOff->Cleanup();
}

TEST_F(zNPCDogBTActionsTest, AHitWithoutARagdollPushesBackOnceAfterTheDelay) {
    frame_.mat.at = {0.0f, 1.0f, 0.0f}; // facing straight up: the push falls back to +X
    // The first value is the delay in seconds, the second the speed of the push.
    const Zozu::Action_NPC_Dog_Hit rec{0.5f, 3.0f};
    auto* hit = Make<zNPCDogBTHitAction>("Action_NPC_Dog_Hit", &rec);
    hit->Begin();
    EXPECT_EQ(hit->stopControl.headingCalcType, eHeadingCalcType_UsePreviousFrameHeading);
    // Gives the dog a velocity to lose: when the push is applied, its old motion is wiped and does
    // not add to the push.
    frame_.vel = {1.0f, 1.0f, 1.0f};
    // Quarter seconds add up exactly in floating point, so the second update stands at 0.5
    // precisely and the strict comparison holds the push back. The third, at 0.75, applies it, and
    // the fourth must leave 3 and not 6.
    hit->Update(0.25f);
    hit->Update(0.25f);
    EXPECT_FALSE(hit->knockbackApplied) << "0.5 s is not past the delay";
    hit->Update(0.25f);
    EXPECT_TRUE(hit->knockbackApplied);
    EXPECT_EQ(steering_.externalVelocityAccum.x, 3.0f);
    EXPECT_EQ(frame_.vel.x, 0.0f);
    hit->Update(0.25f);
    EXPECT_EQ(steering_.externalVelocityAccum.x, 3.0f) << "pushed once";
    steering_.externalVelocityAccum = {0.0f, 0.0f, 0.0f};
    hit->End();
}

TEST_F(zNPCDogBTActionsTest, ARagdollDogRecoversOnceOnTheFirstUpdatePastFourSecondsAndAnAbortDropsTheListener) {
    // The physics type alone decides that the hit takes the ragdoll path. Begin() then starts the
    // ragdoll and registers the action as the entity's listener.
    entity_.physicsObject.physicsObjectType = xHavokPhysicsObject::SYSTEM;
    const Zozu::Action_NPC_Dog_Hit rec{0.0f, 3.0f};
    auto* hit = Make<zNPCDogBTHitAction>("Action_NPC_Dog_Hit", &rec);
    hit->Begin();
    EXPECT_EQ(entity_.GetRagdollState(), RAGDOLL_TRANSITION_ON);
    EXPECT_EQ(entity_.ragdollListener, static_cast<RagdollCallbackListener*>(hit));
    // Sixteen quarter seconds make exactly 4.0, which is not yet past the limit. The 17th update,
    // at 4.25, starts the recovery.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(hit->Update(0.25f), eTaskState_Running);
    EXPECT_EQ(entity_.GetRagdollState(), RAGDOLL_TRANSITION_ON) << "4.0 s is not past";
    EXPECT_EQ(hit->Update(0.25f), eTaskState_Running);
    EXPECT_EQ(entity_.GetRagdollState(), RAGDOLL_TRANSITION_OFF);
    // A marker value: starting the recovery again would overwrite the blend-out time, so a
    // surviving 9 shows that it was not restarted.
    entity_.ragdollTotalBlendOutTime = 9.0f;
    EXPECT_EQ(hit->Update(0.25f), eTaskState_Running);
    EXPECT_EQ(entity_.ragdollTotalBlendOutTime, 9.0f) << "the recovery starts only once";
    // Nothing here plays out the blend, so the test switches the ragdoll off itself. The action
    // runs on until it sees this state, however much time has passed.
    entity_.ragdollState = RAGDOLL_OFF;
    EXPECT_EQ(hit->Update(0.25f), eTaskState_Complete);
    hit->End();

    hit = Make<zNPCDogBTHitAction>("Action_NPC_Dog_Hit", &rec);
    hit->Begin();
    // Aborts at 1 s, well before the recovery is due. End() must then start the recovery itself,
    // or the dog would stay a ragdoll, and must also remove the listener pointer to the action.
    hit->Update(1.0f);
    hit->End();
    EXPECT_EQ(entity_.ragdollListener, nullptr) << "a freed action hears no more";
    EXPECT_EQ(entity_.GetRagdollState(), RAGDOLL_TRANSITION_OFF);
    entity_.ragdollState = RAGDOLL_OFF;
}

/// The dog with a model whose animation table holds the states a test names.
class zNPCDogBTAnimTest : public zNPCDogBTActionsTest {
protected:
    void TearDown() override {
        // The model is a member of this fixture, so the entity lets go of it before the base
        // teardown.
        entity_.ogModel = nullptr;
        zNPCDogBTActionsTest::TearDown();
    }
    /// States that play once; a name starting with '!' is barred by user flag 0x40000000.
    void GiveStates(std::initializer_list<const char*> names) {
        table_ = xAnimTableNew("dog", 0, nullptr, nullptr);
        ASSERT_NE(table_, nullptr);
        for (const char* name : names) {
            const bool barred = name[0] == '!';
            xAnimState* s = xAnimTableNewState(table_, barred ? name + 1 : name, 0, barred ? 0x40000000u : 0u, 1.0f, nullptr, nullptr, 0.0f,
                                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
            ASSERT_NE(s, nullptr);
            // All states share one file, so its duration of 1 second is the end time of each of
            // them.
            s->Data = &file_;
        }
        file_.Duration = 1.0f;
        // Links model, play, single and table by hand, as the actions reach the current state
        // through the entity's model. A test may call this again to swap in a new table on the
        // same model.
        play_.NumSingle = 1;
        play_.Single = &single_;
        play_.Table = table_;
        single_.Play = &play_;
        model_.Anim = &play_;
        entity_.ogModel = &model_;
    }
    /// The state `name` has played to its end.
    void Played(const char* name) {
        // Puts the single at the end of its file and stops it. The action is not told: it notices
        // on its next Update(), so a test calls this first and updates afterwards.
        single_.State = xAnimTableGetState(table_, name);
        single_.Time = file_.Duration;
        single_.CurrentSpeed = 0.0f;
    }

    World::xOGModel model_;
    xAnimTable* table_ = nullptr;
    xAnimFile file_{};
    xAnimSingle single_{};
    xAnimPlay play_{};
};

TEST_F(zNPCDogBTAnimTest, TheFloatStartsOnceThenAlternatesFidgetAndFloatEachTimeOneStops) {
    GiveStates({"FLOAT_START", "FLOAT", "FLOAT_FIDGET"});
    auto* floatOff = Make<zNPCDogBTFloatOffScreenAction>("Action_NPC_Dog_FloatOffScreen", nullptr);
    floatOff->Begin();
    EXPECT_STREQ(floatOff->actionAnim.animationName, "FLOAT_START");
    EXPECT_EQ(floatOff->state, 0u);
    // Each pass finishes the current animation and expects the next one. `state` goes from 0 to 1
    // when the start ends and stays at 1 while the two loop animations take turns.
    for (const char* next : {"FLOAT_FIDGET", "FLOAT", "FLOAT_FIDGET"}) {
        Played(floatOff->actionAnim.animationName);
        floatOff->Update(1.0f / 60.0f);
        EXPECT_STREQ(floatOff->actionAnim.animationName, next);
        EXPECT_EQ(floatOff->state, 1u);
    }
    floatOff->End();
    floatOff->Cleanup();

    GiveStates({"!FLOAT_START", "FLOAT", "FLOAT_FIDGET"});
    floatOff = Make<zNPCDogBTFloatOffScreenAction>("Action_NPC_Dog_FloatOffScreen", nullptr);
    floatOff->Begin();
    // With the start barred, Begin() goes straight to the fidget and to state 1, the same point an
    // allowed start reaches after its first end.
    EXPECT_STREQ(floatOff->actionAnim.animationName, "FLOAT_FIDGET") << "a barred start is skipped";
    EXPECT_EQ(floatOff->state, 1u);
    floatOff->End();
}

TEST_F(zNPCDogBTAnimTest, TheRecoveryPlaysItsSecondAnimationOnlyWhereTheTableAllowsIt) {
    // Three tables: the second animation allowed, present but barred, and absent, with "NONE" as
    // an unrelated state in its place. In the last two cases the action completes on the update
    // that finds the first animation finished.
    for (const char* second : {"ATTACK_END2", "!ATTACK_END2", "NONE"}) {
        SCOPED_TRACE(second);
        GiveStates({"ATTACK_END1", second});
        auto* end = Make<zNPCDogBTAttackEndAction>("Action_NPC_Dog_AttackEnd", nullptr);
        end->Begin();
        EXPECT_EQ(steering_.control, &end->stopControl);
        Played("ATTACK_END1");
        if (std::string(second) == "ATTACK_END2") {
            EXPECT_EQ(end->Update(0.1f), eTaskState_Running);
            EXPECT_EQ(end->attackEndState, 1u);
            EXPECT_STREQ(end->actionAnim.animationName, "ATTACK_END2");
            EXPECT_EQ(end->Update(0.1f), eTaskState_Running) << "still playing";
            Played("ATTACK_END2");
        }
        EXPECT_EQ(end->Update(0.1f), eTaskState_Complete);
        end->End();
        EXPECT_EQ(steering_.control, nullptr);
    }
}

constexpr uint64_t kDogRunRoom = 0x5800;

/// A room of the level without a model, from its record.
TestRecord DogRunRoom() {
    return {kDogRunRoom, "BSP", 1,
            "u8 1 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0 0 0\n  f32 0 0 0\n  f32 1 1 1\n  pad 12\n  pad 64\n  u64 0\n  pad 84\n  pad 12\n  u8 0 0\n  "
            "pad 6\n  u64 0",
            "", {}, ""};
}

/// The dog's body with a proxy phantom, and a piece of level and a player that own bodies.
class zNPCDogBTRunContactTest : public zNPCDogBTActionsTest {
protected:
    // The physics must be started before shapes, phantom or bodies are created. Each body's user
    // data holds the address of what owns it, index 0 the room and index 1 the player, which is
    // how a contact can be traced back to what was hit.
    void SetUp() override {
        zNPCDogBTActionsTest::SetUp();
        Physics::HavokStartup();
        ASSERT_TRUE(LoadRecords({DogRunRoom()})) << Captured();
        things_[0] = Find<xBase>(kDogRunRoom);
        ASSERT_NE(things_[0], nullptr) << Captured();
        things_[1] = &player_;
        ball_ = PhysicsKit::PhysicsShape::createSphere(0.5f);
        phantom_ = PhysicsKit::PhysicsPhantom::createShape(ball_, PhysicsKit::Transform{}, PhysicsKit::PhysicsFilter::calcFilterInfo(eNPCLayer));
        // The cast to xBase comes before the one to an integer, so the stored address is that of
        // the xBase part and can be read back as such.
        phantom_->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&entity_)));
        entity_.pPhantomObject = phantom_;
        entity_.owner = &npc_;
        for (int i = 0; i < 2; ++i) {
            PhysicsKit::BodyInfo info;
            info.shape = ball_;
            info.motionType = PhysicsKit::MotionType::Fixed;
            bodies_[i] = PhysicsKit::PhysicsBody::create(info);
            bodies_[i]->setUserData(reinterpret_cast<uintptr_t>(things_[i]));
        }
    }
    void TearDown() override {
        // The entity drops its pointers before the phantom is released, and the references go
        // before the physics shuts down. The null checks matter because this also runs when an
        // ASSERT ends SetUp() halfway.
        entity_.pPhantomObject = nullptr;
        entity_.owner = nullptr;
        for (PhysicsKit::PhysicsBody* b : bodies_)
            if (b) b->removeReference();
        if (phantom_) phantom_->removeReference();
        if (ball_) ball_->removeReference();
        Physics::HavokShutdown();
        zNPCDogBTActionsTest::TearDown();
    }
    /// A contact of the dog's phantom with thing `i` at `at`, its normal pointing from the thing to the dog.
    PhysicsKit::CdPoint Touch(int i, PhysicsKit::Vec3 at, PhysicsKit::Vec3 normal) const {
        // The dog's phantom comes first and the thing touched second.
        return {at, normal, 0.0f, &phantom_->collidable(), &bodies_[i]->collidable(), 0xFFFFFFFF};
    }
    // The collision layer sits in the low five bits of the filter info, and 31 masks out the rest.
    uint32_t Layer() const { return phantom_->filterInfo() & 31u; }

    PhysicsKit::PhysicsShape* ball_ = nullptr;
    PhysicsKit::PhysicsPhantom* phantom_ = nullptr;
    PhysicsKit::PhysicsBody* bodies_[2] = {};
    xBase* things_[2] = {};
};

TEST_F(zNPCDogBTRunContactTest, OnlyALevelWallAheadFacingTheRunWithin60DegreesStopsTheCharge) {
    // The run goes along +Z, and the normals and positions below are to be read against it.
    frame_.vel = {0.0f, 0.0f, 5.0f};
    struct Case {
        const char* what;
        PhysicsKit::CdPoint point;
        bool stops;
    };
    // Cosine and sine of 120 degrees. A wall 60 degrees off head-on has a normal whose z is -0.5,
    // and the case below shifts it to -0.501 to land just inside the limit.
    const float n120 = -0.5f, s120 = 0.8660254f;
    // Each refused case fails on one point. The floor's normal has z = -0.66 and would pass the
    // angle limit, so its upward 0.75 must rule it out. The wall behind faces the run but its
    // contact lies at z = -1. The player has the geometry of the head-on wall and differs only in
    // what owns the body.
    const Case cases[] = {
        {"a wall head-on", Touch(0, {0, 0, 1}, {0, 0, -1}), true},
        {"a wall at 60 degrees", Touch(0, {0, 0, 1}, {s120 - 0.001f, 0, n120 - 0.001f}), true},
        {"a wall along the run", Touch(0, {0, 0, 1}, {1, 0, 0}), false},
        {"a floor", Touch(0, {0, -1, 0.5f}, {0, 0.75f, -0.66f}), false},
        {"a wall behind", Touch(0, {0, 0, -1}, {0, 0, -1}), false},
        {"a player", Touch(1, {0, 0, 1}, {0, 0, -1}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The listener is set up by hand and the run is never begun, so `collided` can only come
        // from the one contact passed in.
        zNPCDogAttackRunCollisionListener listener;
        auto* run = Make<zNPCDogBTAttackRunAction>("Action_NPC_Dog_AttackRun", nullptr);
        listener.npc = &npc_;
        listener.action = run;
        Physics::CharacterProxySolver solver;
        listener.processConstraintsCallback(nullptr, &c.point, 1, solver);
        EXPECT_EQ(run->collided, c.stops);
    }
}

TEST_F(zNPCDogBTRunContactTest, TheChargeRunsOnTheNoPlayerLayerAndAnAbortRestoresTheNPCLayer) {
    // The trace prints a line for each change of layer, and the capture starts before Begin() so
    // that the first change is included.
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Npc));
    const Zozu::Action_NPC_MoveTo move{};
    testing::internal::CaptureStdout();
    auto* run = Make<zNPCDogBTAttackRunAction>("Action_NPC_Dog_AttackRun", &move);
    run->Begin();
    // The phantom was created on the NPC layer, 10. The charge moves it to 17 and End() has to put
    // it back, even though no update came between.
    EXPECT_EQ(Layer(), 17u);
    run->End(); // the tree aborts the charge before its first update
    EXPECT_EQ(Layer(), 10u);
    run->Cleanup();
    auto* floatOff = Make<zNPCDogBTFloatOffScreenAction>("Action_NPC_Dog_FloatOffScreen", nullptr);
    floatOff->Begin();
    floatOff->End(); // cut short before the collision went off: the layer is set, but does not change
    EXPECT_EQ(Layer(), 10u);
    // Exactly two lines: the charge's switch to 17 and its return to 10. The float's End() sets
    // the layer the phantom already has, which must print nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "npc 0x00000000000000C0 layer 17\nnpc 0x00000000000000C0 layer 10\n");
    // The harness is shared with other tests, so the trace is switched off again.
    Host::GetHarness().SetTraces(0);
}

} // namespace
