// The wasp's actions: the circle's radius and legs, its end on a change of player, hover heights
// over a sloped net, the attack's points, layers and braking, the hit's push and the chase's exit.
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zNPCWaspBTAttackActions.h"
#include "Engine/Game/zNPCWaspBTAttackOrbitAction.h"
#include "Engine/Game/zNPCWaspBTReactionActions.h"
#include "Engine/Game/zWallNet.h"
#include "Engine/Schema/NPCActions.h"
#include "Engine/Schema/NPCCombatRecords.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "tests/Engine/Core/x/RandFeed.h"
#include "tests/Engine/Game/zNPCBTChooseTestSupport.h"
#include "tools/WallNetDescription.h"

#include <cmath>
#include <numbers>

namespace {

using namespace NPCChooseTest;

constexpr float kWaspTestPi = std::numbers::pi_v<float>;

// Every test calls Begin first. It starts the board, adds the hover offset and makes player_ the
// current player, while the steering stub set up here receives the controls and pushes that the
// actions hand over.
class zNPCWaspBTActionsTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        npc_.npcSteering = &steering_;
    }
    void TearDown() override {
        // The pointer is cleared before the base teardown, so npc_ holds no steering while the
        // base fixture takes it apart.
        npc_.npcSteering = nullptr;
        Fixture::TearDown();
    }
    /// Loads a net whose surface rises with x (height = x over 0..10 in x and z), when asked, then
    /// the variables, with the wasp's hover offset 0.5.
    void Begin(bool withNet) {
        if (withNet) {
            std::string blob, error;
            ASSERT_TRUE(WallNetTool::BuildWallNetBlob("wallnet 9\nflags 1\ntolerance 0.5 0.25\nvertex 0 0 0\nvertex 10 10 0\nvertex 10 10 10\n"
                                                      "vertex 0 0 10\nbound 0 4\ntriangle 0 1 2\ntriangle 0 2 3\n",
                                                      "net", blob, error))
                << error;
            StartWithBlobs(blob);
            // The 9 is the id given in the description's "wallnet 9" line, so the two have to
            // change together. The steering gets the net before any action is built.
            steering_.wallNet = Find<zWallNet>(9);
            ASSERT_NE(steering_.wallNet, nullptr);
        } else {
            Start();
        }
        // The variable can be added only once Start or StartWithBlobs has run, and it has to be
        // there before an action works out a hover height.
        Board().AddVariable<float>(NPC_VAR_WASP_Y_OFFSET, 0.5f);
        player_.playerIndex = 0;
        player_.registry = &registry_;
        SetPlayers({&player_});
        Current(&player_);
    }
    // This goes through the board's Write, which is what notifies observers. Assigning the value
    // in some other way would not exercise the player-change tests below.
    void Current(zPlayer* p) { ASSERT_TRUE(Board().Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, p)); }
    template <typename T>
    T* Make(const char* name, const void* record) {
        // The cast is unchecked, so T has to be the class that the task name builds, and the
        // record has to be the type that name expects.
        return static_cast<T*>(Build(name, record));
    }
    // The destination is held by pointer and moves with the action. Returning a copy lets a test
    // keep an earlier point and compare it with a later one. Call it after the action's Begin.
    xVec3 Dest(const zNPCBTMoveToAction& a) const { return *a.moveToControl.destination.pDest; }

    ChooseSteering steering_;
    NPCChooseTest::Player player_;
    zVyrnCombat registry_;
};

// The radius is Radius plus RadiusIncrement for each registered enemy other than this wasp. With 4
// and 1.5, two others give 4 + 2 * 1.5 = 7, whether or not the wasp itself is registered, and an
// empty registry gives 4.
TEST_F(zNPCWaspBTActionsTest, TheCircleWidensByTheIncrementForEachOtherEnemyEngagingThePlayer) {
    Begin(false);
    xBase others[2]{};
    struct Case {
        const char* what;
        bool withMe;
        int others;
        float radius;
    };
    for (const Case& c : {Case{"three enemies with this wasp", true, 2, 7.0f}, Case{"none", false, 0, 4.0f}, Case{"two others", false, 2, 7.0f}}) {
        SCOPED_TRACE(c.what);
        // A fresh registry for each case keeps the enemies of the previous one out of the count.
        registry_ = zVyrnCombat{};
        if (c.withMe) registry_.EnemyAdd(&npc_);
        for (int i = 0; i < c.others; ++i) registry_.EnemyAdd(&others[i]);
        Zozu::Action_NPC_Wasp_AttackOrbit rec{};
        rec.Radius = 4.0f;
        rec.RadiusIncrement = 1.5f;
        auto* orbit = Make<zNPCWaspBTAttackOrbitAction>("Action_NPC_Wasp_AttackOrbit", &rec);
        orbit->Begin();
        // Exact comparison works because 4, 1.5 and 7 are all exact in binary floating point.
        EXPECT_EQ(orbit->orbitRadius, c.radius);
        orbit->End();
    }
}

// The circle is flown by moving a destination around the player, while the wasp's own position
// changes only where the test sets it. The test can therefore tell the destination reaching its
// goal (destAtGoalDest) from the wasp reaching the destination (idling).
TEST_F(zNPCWaspBTActionsTest, TheFirstLegIsAQuarterCircleInHalfASecondThenAHoverThenAHalfCircleTheOtherWay) {
    Begin(false);
    Place(player_, {0.0f, 0.0f, 0.0f}, 7);
    frame_.mat.pos = {5.0f, 3.0f, 0.0f}; // facing +Z: the player lies to its left
    Zozu::Action_NPC_Wasp_AttackOrbit rec{};
    rec.MoveTo.MovementData.ArriveTolerance = 0.5f;
    rec.MoveTo.UsePathFinding = 1; // the orbit plans no paths whatever the record says
    rec.Radius = 4.0f;
    rec.IdleTime = 0.0f;
    // The fed random value sets the variation of the leg's angle: 0 gives 0.1 less than the
    // quarter circle, and the largest value, fed further down, gives 0.1 more than the half
    // circle. It has to be queued before Begin, which draws it.
    Feed({0u});
    auto* orbit = Make<zNPCWaspBTAttackOrbitAction>("Action_NPC_Wasp_AttackOrbit", &rec);
    orbit->Begin();
    EXPECT_TRUE(orbit->orbitLeft);
    EXPECT_FALSE(orbit->pathFinderSetupDone);
    EXPECT_FALSE(orbit->moveToControl.ignoreYComponent) << "it flies";
    EXPECT_EQ(orbit->moveToControl.headingCalcType, eHeadingCalcType_UseVel);
    EXPECT_EQ(steering_.control, &orbit->moveToControl);
    EXPECT_NEAR(orbit->goalDestOffsetAngle, kWaspTestPi / 2.0f - 0.1f, 1e-5f);
    // The first destination lies on the circle in the wasp's direction from the player. The wasp
    // is 5 away along +X and the radius is 4, so the point is x = 4, z = 0.
    const xVec3 start = Dest(*orbit);
    EXPECT_NEAR(start.x, 4.0f, 1e-5f);
    EXPECT_NEAR(start.y, 3.0f, 1e-5f) << "no net: its own height";
    EXPECT_NEAR(start.z, 0.0f, 1e-5f);
    int updates = 0;
    while (!orbit->destAtGoalDest) {
        // One step turns the destination by 0.05 * pi = 0.157 rad. The leg of 1.471 rad takes 9.36
        // steps, so the goal is reached on the tenth.
        orbit->Update(0.05f); // the wasp has no orbit animation: each update reports it stopped, the test flies on
        ASSERT_LE(++updates, 10);
        if (!orbit->destAtGoalDest) {
            EXPECT_EQ(orbit->moveToControl.arriveToDest, 0) << "flies through";
        }
    }
    EXPECT_EQ(updates, 10) << "pi/2 - 0.1 at pi rad/s";
    // Arriving is switched on only at the goal, so the wasp brakes at the end of the leg and not
    // at the points along it.
    EXPECT_EQ(orbit->moveToControl.arriveToDest, 1);
    const xVec3 end = Dest(*orbit);
    EXPECT_NEAR(std::hypot(end.x, end.z), 4.0f, 1e-4f);
    // The player stands at the origin, so the dot product of the two points divided by the radius
    // squared (16) is the cosine of the angle swept.
    EXPECT_NEAR((start.x * end.x + start.z * end.z) / 16.0f, std::cos(kWaspTestPi / 2.0f - 0.1f), 1e-4f);
    orbit->Update(0.05f);
    EXPECT_FALSE(orbit->idling) << "not there yet";
    // Moving the wasp onto the destination brings it within ArriveTolerance, which is what lets
    // the next update turn to idling.
    frame_.mat.pos = end;
    orbit->Update(0.05f);
    EXPECT_TRUE(orbit->idling);
    // The next leg's angle is drawn by the update that ends the idling, so the value is queued
    // just before it.
    Feed({0xFFFFFFFFu});
    orbit->Update(0.05f);
    EXPECT_FALSE(orbit->idling) << "an IdleTime of 0 starts the next leg at once";
    EXPECT_FALSE(orbit->orbitLeft);
    // The angle is a positive size for either direction; orbitLeft alone tells which way the leg
    // goes.
    EXPECT_NEAR(orbit->goalDestOffsetAngle, kWaspTestPi + 0.1f, 1e-4f);
    updates = 0;
    while (!orbit->destAtGoalDest) {
        orbit->Update(0.05f);
        // 3.242 rad at 0.157 a step is 20.6 steps, hence 21. The update that started the leg is
        // not among them.
        ASSERT_LE(++updates, 21);
    }
    EXPECT_EQ(updates, 21) << "pi + 0.1 at pi rad/s";
    const xVec3 back = Dest(*orbit);
    // A cosine is the same for both directions, so this checks the size of the turn only. The
    // looser tolerance leaves room for the rounding of 21 steps.
    EXPECT_NEAR((back.x * end.x + back.z * end.z) / 16.0f, std::cos(kWaspTestPi + 0.1f), 1e-3f);
    orbit->End();
    EXPECT_EQ(steering_.control, nullptr);
}

// The circle's observer reacts to the write itself, not to a changed value, while the chase
// retargets on a write and fails only when ExitOnPlayerChange is set.
TEST_F(zNPCWaspBTActionsTest, AnyWriteOfTheCurrentPlayerFailsTheCircleButTheChaseOnlyWhenAsked) {
    Begin(false);
    Zozu::Action_NPC_Wasp_AttackOrbit rec{};
    rec.Radius = 4.0f;
    auto* orbit = Make<zNPCWaspBTAttackOrbitAction>("Action_NPC_Wasp_AttackOrbit", &rec);
    orbit->Begin();
    orbit->Update(0.05f);
    EXPECT_FALSE(orbit->forceExit);
    Current(&player_); // the same player again
    EXPECT_EQ(orbit->Update(0.05f), eTaskState_Fail);
    orbit->End();
    // The flag is still set from the write above, so it is cleared by hand to show that a write
    // after End no longer raises it.
    orbit->forceExit = false;
    Current(&player_);
    EXPECT_FALSE(orbit->forceExit) << "End took the observer off";

    NPCChooseTest::Player other;
    Place(other, {1.0f, 0.0f, 0.0f}, 8);
    for (const bool exits : {false, true}) {
        SCOPED_TRACE(exits);
        // The previous round leaves the variable empty, so the player is put back before the next
        // chase begins.
        Current(&player_);
        Zozu::Action_NPC_Wasp_FollowPlayer follow{};
        follow.ExitOnPlayerChange = exits;
        auto* chase = Make<zNPCWaspBTFollowPlayerAction>("Action_NPC_Wasp_FollowPlayer", &follow);
        chase->Begin();
        EXPECT_EQ(chase->player, &player_) << "PlayerVariable 0 follows the current player";
        Current(&other);
        // The new target is in place before any Update, because the observer changes it during the
        // write.
        EXPECT_EQ(chase->player, &other);
        // The comparison gives a bool, so one line covers both rounds: Fail when exits is true,
        // some other state when it is false.
        EXPECT_EQ(chase->Update(0.05f) == eTaskState_Fail, exits);
        Current(nullptr);
        EXPECT_EQ(chase->player, &other) << "kept while the variable holds nobody";
        chase->End();
    }
}

// The attack point lies on the line from the wasp through the player, DistancePastPlayer beyond
// him. From x = 1 past a player at x = 5 it is x = 7, where the net is 7 high and the offset makes
// 7.5. Past x = 15 it is x = 17, beyond the net's edge at 10, so the wasp's height of 9 is used.
TEST_F(zNPCWaspBTActionsTest, PointsHoverAboveTheNetsPlaneByTheOffsetAndOffItAtTheWaspsOwnHeight) {
    Begin(true);
    frame_.mat.pos = {1.0f, 9.0f, 5.0f};
    Zozu::Action_NPC_Write_AttackDestination rec{};
    rec.DistancePastPlayer = 2.0f;
    struct Case {
        xVec3 player;
        xVec3 want;
    };
    for (const Case& c : {Case{{5.0f, 0.0f, 5.0f}, {7.0f, 7.5f, 5.0f}}, Case{{15.0f, 0.0f, 5.0f}, {17.0f, 9.0f, 5.0f}}}) {
        Place(player_, c.player, 7);
        EXPECT_EQ(Build("Action_NPC_Wasp_Write_AttackDestination", &rec)->Update(0.0f), eTaskState_Complete);
        const xVec3 got = Read<xVec3>(NPC_VAR_CURRENT_DESTINATION);
        EXPECT_NEAR(got.x, c.want.x, 1e-4f);
        EXPECT_NEAR(got.y, c.want.y, 1e-4f);
        EXPECT_NEAR(got.z, c.want.z, 1e-4f);
    }
    // The retreat: DistanceFromPlayer 0 is his own XZ at hover height; without a target, where it is.
    Place(player_, {3.0f, 0.0f, 5.0f}, 7);
    Zozu::Action_NPC_Wasp_AttackEnd end{};
    auto* retreat = Make<zNPCWaspBTAttackEndAction>("Action_NPC_Wasp_AttackEnd", &end);
    retreat->Begin();
    EXPECT_NEAR(Dest(*retreat).x, 3.0f, 1e-5f);
    EXPECT_NEAR(Dest(*retreat).y, 3.5f, 1e-5f);
    EXPECT_TRUE(retreat->endWhenArrived);
    EXPECT_FALSE(retreat->moveToControl.ignoreYComponent);
    EXPECT_EQ(retreat->actionAnim.animStateID, xStrHash("ATTACK_END"));
    retreat->End();
    Current(nullptr);
    EXPECT_EQ(Build("Action_NPC_Wasp_Write_AttackDestination", &rec)->Update(0.0f), eTaskState_Fail);
    // A distance other than 0 shows that it plays no part without a target: the point keeps the
    // wasp's x of 1. The height comes from the net there, 1 + 0.5, and not from the wasp's 9.
    end.DistanceFromPlayer = 4.0f;
    auto* stay = Make<zNPCWaspBTAttackEndAction>("Action_NPC_Wasp_AttackEnd", &end);
    stay->Begin();
    EXPECT_NEAR(Dest(*stay).x, 1.0f, 1e-5f);
    EXPECT_NEAR(Dest(*stay).y, 1.5f, 1e-5f) << "the net under the wasp";
    stay->End();
}

// A hit adds its push to the steering's external velocity. With a current player it points away
// from him; without one it points against the wasp's facing.
TEST_F(zNPCWaspBTActionsTest, TheStrikeBrakesAt50TheHitPushesAt50AwayFromTheAttackerOrBackwardsAndAStunDrops) {
    Begin(false);
    auto* strike = Make<zNPCWaspBTAttackAction>("Action_NPC_Wasp_Attack", nullptr);
    strike->Begin();
    EXPECT_EQ(strike->stopControl.maxAcc, 50.0f);
    EXPECT_EQ(strike->stopControl.accLimiter.limitV.y, 50.0f);
    EXPECT_EQ(strike->stopControl.accLimiter.isSphere, 0);
    EXPECT_EQ(strike->stopControl.headingCalcType, eHeadingCalcType_UsePreviousFrameHeading);
    EXPECT_EQ(steering_.control, &strike->stopControl);
    strike->End();

    Place(player_, {0.0f, 0.0f, 4.0f}, 7); // in front of the wasp
    Zozu::Action_NPC_Wasp_Hit rec{};
    auto* hit = Make<zNPCWaspBTHitAction>("Action_NPC_Wasp_Hit", &rec);
    hit->Begin();
    EXPECT_EQ(hit->knockbackVel, 50.0f);
    EXPECT_NEAR(steering_.externalVelocityAccum.z, -50.0f, 1e-4f);
    EXPECT_TRUE(hit->stopControl.forceApplyGravity);
    hit->End();
    // Pushes add up in this vector, so the first hit's -50 is cleared before the second is
    // measured.
    steering_.externalVelocityAccum = {0.0f, 0.0f, 0.0f};
    frame_.mat.at = {1.0f, 0.0f, 0.0f};
    Current(nullptr);
    auto* blind = Make<zNPCWaspBTHitAction>("Action_NPC_Wasp_Hit", &rec);
    blind->Begin();
    EXPECT_NEAR(steering_.externalVelocityAccum.x, -50.0f, 1e-4f) << "backwards along its facing";
    blind->End();

    // Both the current and the previous velocity start with a y of 2, so a sum of 0 after Begin
    // shows that neither kept its vertical part.
    frame_.vel = frame_.oldvel = {1.0f, 2.0f, 3.0f};
    auto* stun = Make<zNPCWaspBTStunAction>("Action_NPC_Wasp_Stun", nullptr);
    stun->Begin();
    EXPECT_TRUE(stun->stopControl.forceApplyGravity) << "a stunned wasp drops";
    EXPECT_EQ(frame_.vel.y + frame_.oldvel.y, 0.0f);
    stun->End();
}

// Adds a real physics phantom to the entity, since the dive changes the collision layer held in
// the phantom's filter info.
class zNPCWaspBTDiveTest : public zNPCWaspBTActionsTest {
protected:
    void SetUp() override {
        zNPCWaspBTActionsTest::SetUp();
        // Havok has to be running before the shape and phantom are created, and the teardown
        // releases both before shutting it down.
        Physics::HavokStartup();
        ball_ = PhysicsKit::PhysicsShape::createSphere(0.5f);
        phantom_ = PhysicsKit::PhysicsPhantom::createShape(ball_, PhysicsKit::Transform{}, PhysicsKit::PhysicsFilter::calcFilterInfo(eNPCLayer));
        entity_.pPhantomObject = phantom_;
    }
    void TearDown() override {
        // The entity lets go of the phantom before the reference is dropped, so it is not left
        // pointing at a released object.
        entity_.pPhantomObject = nullptr;
        phantom_->removeReference();
        ball_->removeReference();
        Physics::HavokShutdown();
        zNPCWaspBTActionsTest::TearDown();
    }
    PhysicsKit::PhysicsShape* ball_ = nullptr;
    PhysicsKit::PhysicsPhantom* phantom_ = nullptr;
};

TEST_F(zNPCWaspBTDiveTest, TheDiveFliesOnTheNoPlayerLayerUntilItsEnd) {
    Begin(false);
    Zozu::Action_NPC_MoveTo move{};
    move.MovementData.MoveType = Zozu::eNPCMoveType_Sprint; // a move type without a state of its own
    auto* dive = Make<zNPCWaspBTAttackRunAction>("Action_NPC_Wasp_AttackRun", &move);
    dive->Begin();
    // The mask keeps the low five bits, which hold the layer: 17 while the dive flies and 10 once
    // End has run.
    EXPECT_EQ(phantom_->filterInfo() & 31u, 17u);
    EXPECT_FALSE(dive->moveToControl.ignoreYComponent);
    EXPECT_EQ(dive->actionAnim.animStateID, xStrHash("ATTACK_RUN")) << "the dive's fall-back";
    dive->End();
    EXPECT_EQ(phantom_->filterInfo() & 31u, 10u);
}

} // namespace
