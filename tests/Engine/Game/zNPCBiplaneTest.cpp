// The enemy biplane: its damage stages, the list of active planes, its flight and its controls.
#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Game/zNPCBiplaneActiveArray.h"
#include "Engine/Game/zNPCBiplaneMoveToControl.h"
#include "Engine/Game/zNPCBiplaneSpecialControl.h"
#include "Engine/Game/zNPCBiplaneSteering.h"
#include "Engine/Game/zNPCCombat.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/EventAny.h"
#include "tests/PlatformTest.h"

#include <cmath>

namespace {

// A minimal entity whose frame is its own member: level, with its nose along +z and its right
// along +x. The expected values in the flight tests rest on this starting attitude.
struct BiplaneTestBody : zNPCEntity {
    xEntFrame place{};
    BiplaneTestBody() {
        frame = &place;
        place.mat.right = {1.0f, 0.0f, 0.0f};
        place.mat.up = {0.0f, 1.0f, 0.0f};
        place.mat.at = {0.0f, 0.0f, 1.0f};
    }
    // The member frame is destroyed before the base destructor runs, so the pointer is cleared
    // first to keep the base from seeing a dead frame.
    ~BiplaneTestBody() override { frame = nullptr; }
};

/// A plane with a body and its flight, unlisted.
class zNPCBiplaneTest : public PlatformTest {
protected:
    // Links plane, body and steering by hand. The plane isn't added to the active array; tests
    // that need it listed do so themselves and must remove it again.
    void SetUp() override {
        PlatformTest::SetUp();
        plane_.npcEntity = &body_;
        plane_.npcSteering = &steering_;
        steering_.owner = &plane_;
    }
    // The body and steering are fixture members that the plane merely borrows, so the links are
    // cut before anything is destroyed.
    void TearDown() override {
        plane_.npcEntity = nullptr;
        plane_.npcSteering = nullptr;
        PlatformTest::TearDown();
    }

    BiplaneTestBody body_;
    zNPCBiplaneSteering steering_;
    zNPCBiplane plane_;
};

// The stage follows from health before and after the hit, where before is remaining plus damage.
// With 45 left after 10 damage, health went from 55 to 45 and crossed 50, giving medium. With 10
// left after 5, it went from 15 to 10, and both thresholds were already behind it.
TEST(zNPCBiplaneDamageStageTest, StagesOnAHundredHitPoints) {
    struct Case {
        float remaining, damage;
        eBiplaneDamageStage stage;
    };
    const Case cases[] = {
        {90.0f, 10.0f, eBiplaneStageLight},  // the first hit from full health
        {80.0f, 10.0f, eBiplaneStageNone},   // later hits above half
        {45.0f, 10.0f, eBiplaneStageMedium}, // crossing 50
        {50.0f, 10.0f, eBiplaneStageMedium}, // landing on 50
        {20.0f, 10.0f, eBiplaneStageHeavy},  // crossing 25
        {20.0f, 80.0f, eBiplaneStageHeavy},  // from full health straight below a quarter: heavy only
        {10.0f, 5.0f, eBiplaneStageNone},    // below a quarter already
    };
    for (const Case& c : cases) EXPECT_EQ(zNPCBiplaneDamageStage(100.0f, c.remaining, c.damage), c.stage) << c.remaining << " " << c.damage;
    // No maximum: no fractions to cross, nothing divides.
    EXPECT_EQ(zNPCBiplaneDamageStage(0.0f, 0.0f, 10.0f), eBiplaneStageNone);
}

// Each hit carries its own remaining health, so the hits needn't add up: 100 to 90 is light, 55 to
// 45 medium, 30 to 20 heavy. The maximum of 100 comes from the combat component.
TEST_F(zNPCBiplaneTest, DamageClimbsTheLadder) {
    zNPCCombat combat;
    combat.baseCombat.maximumHitPoints = 100.0f;
    plane_.npcCombat = &combat;
    zNPCGetsDamageInfo hit{};
    hit.damageHP = 10.0f;
    hit.remainingHP = 90.0f;
    plane_.NPCGetsDamage(hit);
    EXPECT_EQ(plane_.DamageStage(), eBiplaneStageLight);
    hit.remainingHP = 45.0f;
    plane_.NPCGetsDamage(hit);
    EXPECT_EQ(plane_.DamageStage(), eBiplaneStageMedium);
    hit.remainingHP = 20.0f;
    plane_.NPCGetsDamage(hit);
    EXPECT_EQ(plane_.DamageStage(), eBiplaneStageHeavy);
    // The combat object is a local, so the plane must let go of it before the test returns.
    plane_.npcCombat = nullptr;
}

class zNPCBiplaneActiveArrayTest : public PlatformTest {};

// The array holds seven planes, so eight are made to have one that must be refused. It is shared
// static state, and every plane added has to be taken out again.
TEST_F(zNPCBiplaneActiveArrayTest, ActivationOrderGapsClosedEighthRefused) {
    zNPCBiplane planes[8];
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(zNPCBiplaneActiveArray::AddElement(&planes[i]));
    EXPECT_FALSE(zNPCBiplaneActiveArray::AddElement(&planes[1])) << "never listed twice";
    zNPCBiplaneActiveArray::RemoveElement(&planes[0]);
    EXPECT_EQ(zNPCBiplaneActiveArray::GetArray()->numActive, 1u);
    // Removing the first entry moves the second down to index 0, and reading past the count yields
    // null.
    EXPECT_EQ(zNPCBiplaneActiveArray::GetElement(0), &planes[1]);
    EXPECT_EQ(zNPCBiplaneActiveArray::GetElement(1), nullptr);
    zNPCBiplaneActiveArray::RemoveElement(&planes[0]);
    EXPECT_EQ(zNPCBiplaneActiveArray::GetCount(), 1u) << "a plane not listed leaves the list as it is";
    zNPCBiplaneActiveArray::RemoveElement(&planes[1]);
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(zNPCBiplaneActiveArray::AddElement(&planes[i]));
    EXPECT_FALSE(zNPCBiplaneActiveArray::AddElement(&planes[7]));
    EXPECT_NE(Captured().find("already active"), std::string::npos);
    EXPECT_EQ(zNPCBiplaneActiveArray::GetCount(), 7u);
    // The list keeps pointers to these locals, so it is emptied before they die. The eighth was
    // never listed, and removing it changes nothing.
    for (zNPCBiplane& plane : planes) zNPCBiplaneActiveArray::RemoveElement(&plane);
}

TEST_F(zNPCBiplaneTest, SpeedAndAttackEvents) {
    Zozu::EventActionOneFloat speed{};
    speed.param0 = 50.0f;
    // While attacking or evading, the plane ignores the requested 50 and stays at its starting 35;
    // the same event takes effect once it is patrolling.
    for (eBiplaneActionType doing : {eBiplaneActionAttacking, eBiplaneActionEvading}) {
        plane_.currentActionType = doing;
        plane_.SystemEvent(nullptr, &plane_, kBiplaneEventSetSpeed, &speed);
        EXPECT_FLOAT_EQ(steering_.currentSpeed, 35.0f) << doing;
    }
    plane_.currentActionType = eBiplaneActionPatrolling;
    plane_.SystemEvent(nullptr, &plane_, kBiplaneEventSetSpeed, &speed);
    EXPECT_FLOAT_EQ(steering_.currentSpeed, 50.0f);
    plane_.SystemEvent(nullptr, &plane_, kBiplaneEventResetSpeed, nullptr);
    EXPECT_FLOAT_EQ(steering_.currentSpeed, 35.0f);
    plane_.canAttack = true;
    plane_.SystemEvent(nullptr, &plane_, kBiplaneEventDisableAttack, nullptr);
    EXPECT_FALSE(plane_.canAttack);
    plane_.SystemEvent(nullptr, &plane_, kBiplaneEventEnableAttack, nullptr);
    EXPECT_TRUE(plane_.canAttack);
}

TEST_F(zNPCBiplaneTest, KillRemovesTheLivingPlaneOnce) {
    plane_.alive = true;
    // The plane and its base class each have a member called alive, and the qualified name reaches
    // the base's. Both are set here, and both must be cleared by the kill.
    plane_.zNPCBase::alive = plane_.present = true;
    ASSERT_TRUE(zNPCBiplaneActiveArray::AddElement(&plane_));
    plane_.SystemEvent(nullptr, &plane_, kBiplaneEventKill, nullptr);
    EXPECT_FALSE(plane_.alive);
    EXPECT_FALSE(plane_.zNPCBase::alive);
    EXPECT_FALSE(plane_.present);
    EXPECT_EQ(zNPCBiplaneActiveArray::GetCount(), 0u);
    // A killed event reaching a plane that is already dead and unlisted must leave the count at
    // zero.
    plane_.SystemEvent(nullptr, &plane_, kBiplaneEventKilled, nullptr);
    EXPECT_EQ(zNPCBiplaneActiveArray::GetCount(), 0u);
}

// These values are tuning that other tests here lean on: 35 is the speed a reset returns to, while
// 90 and 75 are the degrees that one unit of pitch and of roll stand for.
TEST_F(zNPCBiplaneTest, FlightConstantsOfTheGlide) {
    const float expected[] = {30.0f, 3.0f, 60.0f, 3.0f, 1.0f, 90.0f, 14.0f, 3.6f, 75.0f, 35.0f, 25.0f};
    const float actual[] = {steering_.YAW_ACCEL,   steering_.YAW_VEL_MAX,  steering_.YAW_ANG_VEL, steering_.PITCH_ACCEL,
                            steering_.PITCH_VEL_MAX, steering_.PITCH_ANG_MAX, steering_.ROLL_ACCEL, steering_.ROLL_VEL_MAX,
                            steering_.ROLL_MAX,    steering_.START_SPEED,  steering_.BRAKE_SPEED};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << i;
    EXPECT_FLOAT_EQ(steering_.currentSpeed, 35.0f);
}

TEST_F(zNPCBiplaneTest, WallAtRightAnglesTurnsAwayBanksAndPushes) {
    // The wall lies on the plane's left; its normal points right, across the nose.
    plane_.bounceNormal = {1.0f, 0.0f, 0.0f};
    plane_.bouncing = true;
    // A time step of zero leaves out ordinary flight, so the turn, bank and sideways push of 10
    // come from the bounce alone and aren't scaled by time.
    steering_.UpdateHeading(0.0f);
    const xMat4x3& m = body_.place.mat;
    EXPECT_NEAR(m.at.x, std::sin(0.2f), 1e-5f) << "0.2 radians away from the wall";
    EXPECT_NEAR(m.at.z, std::cos(0.2f), 1e-5f);
    EXPECT_FLOAT_EQ(steering_.roll, 1.0f);
    EXPECT_FLOAT_EQ(m.pos.x, 10.0f);
    EXPECT_FALSE(plane_.bouncing);
    EXPECT_TRUE(plane_.bounced);
    // The bounced flag lasts for one update: the first call trades bouncing for bounced, and the
    // next, with no new contact, clears it.
    steering_.UpdateHeading(0.0f);
    EXPECT_FALSE(plane_.bounced);
}

// For a destination behind, the side alone decides: half a unit right or left of a point 10 behind
// gives 1 or -1, though the lateral part of the direction is only about 0.05. Abeam, the value is
// the dot product with the right vector, which is 1 for a point straight to the right.
TEST_F(zNPCBiplaneTest, MoveToBehindGivesFullYawAbeamGivesTheLateralDot) {
    zNPCBiplaneMoveToControl control;
    steering_.SetControl(&control);
    xVec3 in{};
    control.curDest = {0.5f, 0.0f, -10.0f};
    control.CalculateAcc(&in, 1.0f / 60.0f);
    EXPECT_EQ(in.x, 1.0f);
    control.curDest = {-0.5f, 0.0f, -10.0f};
    control.CalculateAcc(&in, 1.0f / 60.0f);
    EXPECT_EQ(in.x, -1.0f);
    control.curDest = {10.0f, 0.0f, 0.0f};
    control.CalculateAcc(&in, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(in.x, 1.0f);
    EXPECT_FLOAT_EQ(in.y, 0.0f);
    control.curDest = {0.0f, 10.0f, 0.0f};
    control.CalculateAcc(&in, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(in.y, 1.0f) << "straight up: 90 of 90 degrees";
    // The control is a local and the steering keeps a pointer to it, so it is removed before it
    // goes out of scope.
    steering_.RemoveControl(&control);
    EXPECT_EQ(steering_.curControl, nullptr);
}

/// Counts its entries and exits.
class CountingControl : public zNPCSteeringControl {
public:
    void Enter(const zNPCSteeringControl*) override { ++enters; }
    void Exit() override { ++exits; }
    int enters = 0, exits = 0;
};

// Setting the control already in place must not exit and re-enter it, since that would restart its
// state. A real change exits the old control and clears its steering link, and removing a control
// that isn't current leaves the current one alone.
TEST_F(zNPCBiplaneTest, SettingTheCurrentControlAgainDoesNothing) {
    CountingControl a, b;
    steering_.SetControl(&a);
    steering_.SetControl(&a);
    EXPECT_EQ(a.enters, 1);
    EXPECT_EQ(a.exits, 0);
    steering_.SetControl(&b);
    EXPECT_EQ(a.exits, 1);
    EXPECT_EQ(a.steering, nullptr);
    EXPECT_EQ(b.steering, &steering_);
    steering_.RemoveControl(&a);
    EXPECT_EQ(steering_.curControl, &b);
    steering_.RemoveControl(&b);
}

TEST_F(zNPCBiplaneTest, HalfLoopEndsAfterMoreThanFourSecondsWithTheNoseLevel) {
    zNPCBiplaneSpecialControl control;
    control.chaseUp = true;
    control.finalDirection = {0.0f, -1.0f};
    steering_.SetControl(&control);
    control.finishingMove = true;
    control.rollOut = true;
    control.chaseTime = 4.0f;
    steering_.pitch = 0.5f;
    steering_.roll = 0.25f;
    xVec3 in{};
    control.CalculateAcc(&in, 0.0f);
    EXPECT_FALSE(control.finished) << "exactly 4 seconds is not more than 4";
    control.CalculateAcc(&in, 0.01f);
    control.CalculateAcc(&in, 0.0f);
    EXPECT_TRUE(control.finished);
    // One unit of pitch is 90 degrees, so 0.5 is 45 degrees, and its mirror is 180 - 45 = 135
    // degrees, or 1.5.
    EXPECT_FLOAT_EQ(steering_.pitch, 1.5f) << "mirrored through vertical";
    // One unit of roll is 75 degrees, so half a turn is 180 / 75 = 2.4 units, and the roll goes
    // from 0.25 to -2.15. The yaw takes up its own half turn as pi radians.
    EXPECT_FLOAT_EQ(steering_.roll, 0.25f - 2.0f * 90.0f / 75.0f);
    EXPECT_FLOAT_EQ(steering_.yawModifier, 3.14159265f);
    steering_.RemoveControl(&control);
}

TEST_F(zNPCBiplaneTest, FinishingTurnWithTheNoseAlongTheFinalDirectionStopsTurning) {
    // The nose points exactly along the final direction: its side test is 0, which is compared, not
    // divided by.
    zNPCBiplaneSpecialControl control;
    // The two components are x and z, so this matches the body's nose along +z.
    control.finalDirection = {0.0f, 1.0f};
    steering_.SetControl(&control);
    control.finishingMove = true;
    // The turn direction and the input both start non-zero, so the zeros expected below must have
    // been written by the control.
    control.yawDir = 1.0f;
    xVec3 in{0.5f, 0.0f, 0.0f};
    control.CalculateAcc(&in, 0.1f);
    EXPECT_EQ(in.x, 0.0f);
    EXPECT_EQ(control.yawDir, 0.0f);
    steering_.RemoveControl(&control);
}

TEST_F(zNPCBiplaneTest, EnemiesAreTheActivePlanesWhileFewerThanThree) {
    const zPlayerContainer saved = globals.players;
    // Players are emptied so that the result holds planes alone; the saved container is put back
    // at the end because globals outlive the test.
    globals.players = {};
    zNPCBiplane others[4];
    for (zNPCBiplane& other : others) ASSERT_TRUE(zNPCBiplaneActiveArray::AddElement(&other));
    xBase* enemies[kBiplaneMaxEnemies] = {};
    // Four planes are listed but three come back, the first three in activation order. The asking
    // plane isn't listed itself.
    ASSERT_EQ(plane_.GetEnemies(enemies), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(enemies[i], &others[i]);
    for (zNPCBiplane& other : others) zNPCBiplaneActiveArray::RemoveElement(&other);
    globals.players = saved;
}

TEST_F(zNPCBiplaneTest, HalfLoopWaitsForALevelNose) {
    zNPCBiplaneSpecialControl control;
    steering_.SetControl(&control);
    control.finishingMove = true;
    control.chaseTime = 5.0f;
    // At 5 seconds the time limit is already passed, but the nose points about 5.7 degrees up, so
    // the move must carry on.
    body_.place.mat.at = {0.0f, 0.1f, 0.995f};
    xVec3 in{};
    control.CalculateAcc(&in, 0.0f);
    EXPECT_FALSE(control.finished);
    steering_.RemoveControl(&control);
}

} // namespace
