/*
 * Checks what a trigger does to the things inside it: setting velocities, giving impulses,
 * applying forces with and without fall-off, and dealing periodic damage to players. Each test
 * describes the trigger as a record with its parameters in text form, loads it into a scene,
 * places bodies, players or an NPC inside, and then runs a frame or calls the trigger's update
 * directly. Results are read from body velocities, from the external velocity gathered by players
 * and NPC steering, or from damage counters. The parameter text and its byte count describe the
 * same layout, so they have to be changed together.
 */
#include "tests/Engine/Game/TriggerPhantomTestSupport.h"

#include "Engine/Game/zNPCSingleSteering.h"
#include "Source/Engine/System/Globals.h"

#include <cmath>

namespace {

using PhysicsKit::Vec3;

// Compares each component within 1e-4, as turned directions carry rounding. A NaN fails too, since
// no comparison with it holds, and the zero-direction cases rely on that.
void ExpectVec(const Vec3& got, const Vec3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Globals::dt outlives a test and some tests here set it to 0.5, so it is saved after the base
// set-up and put back before the base tear-down.
class TriggerForcesTest : public TriggerPhantomTest {
protected:
    void SetUp() override {
        TriggerPhantomTest::SetUp();
        savedDt_ = Globals::dt;
    }
    void TearDown() override {
        Globals::dt = savedDt_;
        TriggerPhantomTest::TearDown();
    }
    // The parameters are a magnitude and a direction, four 4-byte floats, hence 16 bytes. Impulse
    // and force records begin the same way, so a caller may pass another action and append further
    // fields, raising paramBytes to match.
    static TriggerRecord Velocity(int type, float magnitude, Vec3 direction, uint32_t action = TRIGGER_ACTION_VELOCITY_TRIGGER) {
        TriggerRecord r;
        r.type = type;
        r.action = action;
        r.params = "f32 " + F(magnitude) + " " + F(direction.x) + " " + F(direction.y) + " " + F(direction.z);
        r.paramBytes = 16;
        return r;
    }
    // Sets just the diagonal, so the trigger grows evenly and the rest of the record's matrix
    // stays as it was.
    static void Size(TriggerRecord& r, float size) { r.m[0][0] = r.m[1][1] = r.m[2][2] = size; }
    float savedDt_ = 0.0f;
};

// The matrix is three rows of four with the trigger's own z axis in the third column, which is the
// column that decides where the direction (0, 0, 1) ends up.
struct TurnCase {
    const char* name;
    int type;
    float m[3][4];
    Vec3 expected;
};

// GoogleTest finds this by argument lookup, so it has to stay in the type's namespace; without it
// a failing case would be shown as raw bytes.
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class TriggerVelocityTest : public TriggerForcesTest, public testing::WithParamInterface<TurnCase> {};

TEST_P(TriggerVelocityTest, VelocityTriggerGivesAnEnteringBodyTheDirectionTurnedWithTheTrigger) {
    const TurnCase& c = GetParam();
    TriggerRecord r = Velocity(c.type, 5.0f, {0.0f, 0.0f, 1.0f});
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = c.m[i][j];
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, r)}));
    TriggerTestOwner a = Owner(0x51);
    PhysicsKit::PhysicsBody* body = Body(&a, kInside);
    Frame();
    // For the oriented box the third column is (2, 0, 0), so the direction points along +x. The
    // expected speed is 5 and not 10: the matrix's scale of 2 must not reach the velocity.
    ExpectVec(body->linearVelocity(), c.expected, c.name);
    // A one-time action: later updates leave the velocity alone.
    body->setLinearVelocity({0.0f, 0.0f, 0.0f});
    T()->Update(0.0f);
    ExpectVec(body->linearVelocity(), {0.0f, 0.0f, 0.0f}, c.name);
}

// Turned 90 degrees about the vertical: the x axis goes to -z and the z axis to +x.
INSTANTIATE_TEST_SUITE_P(AxisAlignedAndTurned, TriggerVelocityTest,
                         testing::Values(TurnCase{"axis-aligned", TRIGGER_AABBOX, {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}}, {0.0f, 0.0f, 5.0f}},
                                         TurnCase{"oriented box", TRIGGER_BOX, {{0, 0, 2, 0}, {0, 2, 0, 0}, {-2, 0, 0, 0}}, {5.0f, 0.0f, 0.0f}}));

struct ZeroCase {
    uint32_t action;
    Vec3 expected;
};

void PrintTo(const ZeroCase& c, std::ostream* os) { *os << "action " << c.action; }

class TriggerZeroDirectionTest : public TriggerForcesTest, public testing::WithParamInterface<ZeroCase> {};

TEST_P(TriggerZeroDirectionTest, AZeroDirectionGivesNothingAndNeverDivides) {
    const ZeroCase& c = GetParam();
    TriggerRecord r = Velocity(TRIGGER_BOX, 5.0f, {0.0f, 0.0f, 0.0f}, c.action);
    // Four bytes of flag and a 4-byte distance follow the 16 bytes already there, giving the force
    // action its full layout. The same record serves the other two actions.
    r.paramBytes = 24;
    r.params += "\n  u8 1 0 0 0\n  f32 4";
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, r)}));
    Globals::dt = 0.5f;
    TriggerTestOwner a = Owner(0x52);
    PhysicsKit::PhysicsBody* body = Body(&a, kInside);
    body->setLinearVelocity({1.0f, 0.0f, 0.0f});
    T()->Update(0.5f);
    T()->Update(0.5f);
    ExpectVec(body->linearVelocity(), c.expected, "zero direction");
}

// The body starts at (1, 0, 0). Setting a velocity along no direction clears it, while an impulse
// or a force along no direction adds nothing and leaves it as it was.
INSTANTIATE_TEST_SUITE_P(VelocityImpulseForce, TriggerZeroDirectionTest,
                         testing::Values(ZeroCase{TRIGGER_ACTION_VELOCITY_TRIGGER, {0.0f, 0.0f, 0.0f}},
                                         ZeroCase{TRIGGER_ACTION_IMPULSE_TRIGGER, {1.0f, 0.0f, 0.0f}},
                                         ZeroCase{TRIGGER_ACTION_FORCE_TRIGGER, {1.0f, 0.0f, 0.0f}}));

struct FallOffCase {
    const char* name;
    uint32_t action;
    float bodyX;
    bool fallOff;
    float fallOffDist;
    float expectedVx; // after one update of 0.5 s on a body of mass 1
};

void PrintTo(const FallOffCase& c, std::ostream* os) { *os << c.name; }

class TriggerFallOffTest : public TriggerForcesTest, public testing::WithParamInterface<FallOffCase> {};

TEST_P(TriggerFallOffTest, AForceFallsOffLinearlyToNothingAtTheFallOffDistance) {
    const FallOffCase& c = GetParam();
    TriggerRecord r;
    // Large enough that a body at x = 6 still lies within the trigger, so a zero result there
    // comes from the fall-off distance and not from being outside.
    Size(r, 20.0f);
    r.action = c.action;
    const std::string fallOff = std::string("u8 ") + (c.fallOff ? "1" : "0") + " 0 0 0\n  f32 " + F(c.fallOffDist);
    if (c.action == TRIGGER_ACTION_FORCE_TRIGGER) {
        r.params = "f32 10 1 0 0\n  " + fallOff; // Magnitude, Direction, FallOff, FallOffDist
        r.paramBytes = 24;
    } else {
        // Six floats come before the fall-off fields here, against four for the trigger-space
        // force: 24 + 8 = 32 bytes instead of 16 + 8 = 24.
        r.params = "f32 10 0 0 0 0 0\n  " + fallOff; // Magnitude, Offset, Yaw, Pitch, FallOff, FallOffDist
        r.paramBytes = 32;
    }
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, r)}));
    Globals::dt = 0.5f;
    TriggerTestOwner a = Owner(0x53);
    PhysicsKit::PhysicsBody* body = Body(&a, {c.bodyX, 0.0f, 0.0f});
    T()->Update(0.5f);
    ExpectVec(body->linearVelocity(), {c.expectedVx, 0.0f, 0.0f}, c.name);
}

// At half the distance the force is 10 * (1 - 2/4) = 5, and 0.5 s on mass 1 gives a speed of 2.5;
// without fall-off it is 10 * 0.5 = 5. The point force pulls back toward the origin, so its sign
// is negative, while the trigger-space force follows its direction +x.
INSTANTIATE_TEST_SUITE_P(
    HalfFullAndNone, TriggerFallOffTest,
    testing::Values(FallOffCase{"point, half the distance", TRIGGER_ACTION_FORCE_POINT, 2.0f, true, 4.0f, -2.5f},
                    FallOffCase{"point, at the distance", TRIGGER_ACTION_FORCE_POINT, 4.0f, true, 4.0f, 0.0f},
                    FallOffCase{"point, beyond the distance", TRIGGER_ACTION_FORCE_POINT, 6.0f, true, 4.0f, 0.0f},
                    FallOffCase{"point, distance 0 has no fall-off", TRIGGER_ACTION_FORCE_POINT, 2.0f, true, 0.0f, -5.0f},
                    FallOffCase{"point, no fall-off", TRIGGER_ACTION_FORCE_POINT, 2.0f, false, 4.0f, -5.0f},
                    FallOffCase{"trigger space, half the distance", TRIGGER_ACTION_FORCE_TRIGGER, 2.0f, true, 4.0f, 2.5f},
                    FallOffCase{"trigger space, distance 0 has no fall-off", TRIGGER_ACTION_FORCE_TRIGGER, 2.0f, true, 0.0f, 5.0f}));

class TriggerContinuousTest : public TriggerForcesTest, public testing::WithParamInterface<bool> {};

TEST_P(TriggerContinuousTest, VelocityPointSetsOnceOrOnEveryUpdateWhenContinuous) {
    const bool continuous = GetParam();
    TriggerRecord r;
    Size(r, 20.0f);
    r.action = TRIGGER_ACTION_VELOCITY_POINT;
    // Four bytes for the flag and its padding plus six floats make the 28 bytes set below.
    r.params = std::string("u8 ") + (continuous ? "1" : "0") + " 0 0 0\n  f32 3 0 0 0 0 0"; // Continuous, Magnitude, Offset, Yaw, Pitch
    r.paramBytes = 28;
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, r)}));
    TriggerTestOwner a = Owner(0x54);
    PhysicsKit::PhysicsBody* body = Body(&a, {2.0f, 0.0f, 0.0f});
    T()->Update(0.0f);
    ExpectVec(body->linearVelocity(), {-3.0f, 0.0f, 0.0f}, "toward the trigger's position");
    // A sideways velocity shows which case ran: a continuous trigger replaces it with -3 along x,
    // a one-time trigger leaves the 7 along y.
    body->setLinearVelocity({0.0f, 7.0f, 0.0f});
    T()->Update(0.0f);
    ExpectVec(body->linearVelocity(), continuous ? Vec3{-3.0f, 0.0f, 0.0f} : Vec3{0.0f, 7.0f, 0.0f}, "the next update");
}

INSTANTIATE_TEST_SUITE_P(OnceAndContinuous, TriggerContinuousTest, testing::Bool());

// The impulse of 5 is divided by the player's weight of 2, giving 2.5, and by a fixed 1000 for the
// NPC, giving 0.005. A second update that gave the impulse again would bring the player to 5.
TEST_F(TriggerForcesTest, PlayersAndNPCSteeringTakeTheActionThroughTheirOwnCalls) {
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, Velocity(TRIGGER_BOX, 5.0f, {0.0f, 0.0f, 1.0f}, TRIGGER_ACTION_IMPULSE_TRIGGER))}));
    zPlayer player;
    MakePlayer(player, 0x61, 0);
    player.pWeight = 2.0f;
    zNPCBase npc;
    zNPCSingleSteering steering;
    npc.npcSteering = &steering;
    zNPCEntity npcEntity;
    npcEntity.id = 0x62;
    npcEntity.owner = &npc;
    Phantom(&player, kInside);
    Phantom(&npcEntity, kInside);
    T()->Update(0.0f);
    EXPECT_EQ(player.accumulatedExternalVelocity.z, 2.5f) << "impulse / weight";
    EXPECT_FLOAT_EQ(steering.externalVelocityAccum.z, 0.005f) << "impulse / 1000";
    T()->Update(0.0f);
    EXPECT_EQ(player.accumulatedExternalVelocity.z, 2.5f) << "an impulse is given once";
}

TEST_F(TriggerForcesTest, DamageOverTimeHitsAtTheFirstUpdateAndThenEveryPeriodAndStopsWhenThePlayerLeaves) {
    TriggerRecord r;
    r.dotAmount = 5.0f;
    r.dotFreq = 1.0f;
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, r)}));
    zPlayer a, b;
    MakePlayer(a, 0x71, 0);
    MakePlayer(b, 0x72, 1);
    PhysicsKit::PhysicsPhantom* pa = Phantom(&a, kInside);
    PhysicsKit::PhysicsPhantom* pb = Phantom(&b, kOutside);
    // Update n (from 1) of 0.25 s each: A enters at 1, B at 3, A leaves at 6.
    std::vector<int> hitsA, hitsB;
    // Moves come before the update of the same number, so a player moved in at n is already hit in
    // update n.
    for (int n = 1; n <= 10; ++n) {
        if (n == 3) MoveTo(pb, kInside);
        if (n == 6) MoveTo(pa, kOutside);
        const int beforeA = a.playStats.damageTaken, beforeB = b.playStats.damageTaken;
        T()->Update(0.25f);
        if (a.playStats.damageTaken != beforeA) hitsA.push_back(n);
        if (b.playStats.damageTaken != beforeB) hitsB.push_back(n);
    }
    // A period of 1 s is four updates of 0.25 s. A is hit at 1 and 5 and has left before 9; B,
    // counted from its own entry, is hit at 3 and 7.
    EXPECT_EQ(hitsA, (std::vector<int>{1, 5}));
    EXPECT_EQ(hitsB, (std::vector<int>{3, 7}));
    EXPECT_EQ(a.playStats.damageTaken, 10);
    EXPECT_EQ(T()->dotTargetCount, 1);
}

TEST_F(TriggerForcesTest, ANegativeAmountListsPlayersButHurtsNoOne) {
    TriggerRecord r;
    r.dotAmount = -5.0f;
    r.dotFreq = 1.0f;
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, r)}));
    zPlayer a;
    MakePlayer(a, 0x73, 0);
    Phantom(&a, kInside);
    T()->Update(1.0f);
    T()->Update(1.0f);
    // The player still takes up a place in the list; it is the amount that keeps the damage at
    // zero.
    EXPECT_EQ(T()->dotTargetCount, 1);
    EXPECT_EQ(a.playStats.damageTaken, 0);
}

TEST_F(TriggerForcesTest, MoreThanEightDamageTargetsAreCappedWithAMessage) {
    TriggerRecord r;
    r.dotAmount = 1.0f;
    r.dotFreq = 1.0f;
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, r)}));
    zPlayer players[9];
    // Nine players need distinct ids, but their player index wraps to stay within 0 to 3.
    for (int i = 0; i < 9; ++i) {
        MakePlayer(players[i], 0x80 + static_cast<uint64_t>(i), i % 4);
        Phantom(&players[i], kInside);
    }
    ClearCaptured();
    // Half a period is enough, because the first hit lands on the update that lists the target.
    T()->Update(0.5f);
    EXPECT_EQ(T()->dotTargetCount, 8);
    // The cap concerns damage alone: the ninth player is still counted as inside.
    EXPECT_EQ(T()->penetrationCount, 9);
    EXPECT_NE(Captured().find("more than 8 damage-over-time targets"), std::string::npos) << Captured();
    int hurt = 0;
    for (const zPlayer& p : players) hurt += p.playStats.damageTaken;
    // Each hit takes 1 point, so a sum of 8 means the player left off the list was not hurt.
    EXPECT_EQ(hurt, 8);
}

} // namespace
