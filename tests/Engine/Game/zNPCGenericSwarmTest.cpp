// A swarm: its random spawn schedule, the three placements, kills by each kind of killer with their
// marks, sounds and credits, the events and damage it answers, its queries and its context actions.
#include "Engine/Game/zNPCGenericSwarm.h"

#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zDecal.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCLogic.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "TestSupport.h"
#include "tests/Engine/Core/x/RandFeed.h"
#include "tests/Engine/Game/zNPCGenericSwarmTestSupport.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zPlayerInputNS;

constexpr float kSwarmTestPi = 3.14159265f;
constexpr unsigned int kMemberKilled = 0x72B4A55B;
// The first of four consecutive ids, one for each slot of the player container; the slot is added
// to this value.
constexpr unsigned int kKilledByPlayer0 = 0xDFC57D03;

/// A pad whose owner, remote port and pressed actions the test sets.
struct SwarmTestPad : zPlayerInputAI {
    OwnerType GetOwnerType() override { return owner; }
    uint32_t GetPlayerInputPort() override { return port; }
    // Only a mapped query for the activity action reports a press, so other buttons stay up
    // whatever the case sets.
    int Pressed(Action which, bool, bool mapped) override { return mapped && which == GAMEACTION_ACTIVITY && activity; }
    OwnerType owner = OWNER_HUMAN;
    uint32_t port = 0;
    bool activity = true;
};

/// A player of the party standing where the test puts it, facing +z.
class SwarmTestPlayer : public zPlayer {
public:
    // The input and the frame are members of the player itself, so the pointers stay valid for as
    // long as the object is not moved.
    SwarmTestPlayer(ePlayerName name, uint32_t port) {
        eName = name;
        pad.port = port;
        playerInput = &pad;
        frameStore.mat.at = {0.0f, 0.0f, 1.0f};
        frameStore.mat.up = {0.0f, 1.0f, 0.0f};
        frameStore.mat.right = {1.0f, 0.0f, 0.0f};
        frame = &frameStore;
    }
    // The frame is part of this object and not the base class's to release, so it is detached
    // before the base destructor runs.
    ~SwarmTestPlayer() override { frame = nullptr; }
    bool IsNearInteractionBlockingEnemy() override { return false; }
    void SetOverheadImageTexture(uint32_t, float) override {}
    SwarmTestPad pad;
    xEntFrame frameStore{};
};

/// A logic component that notes the events offered to it.
class SwarmTestLogic : public zNPCLogic {
public:
    void Update(float) override {}
    int SystemEvent(xBase*, xBase*, unsigned int event, Zozu::EventAny*) override {
        offered.push_back(event);
        return 0;
    }
    std::vector<unsigned int> offered;
};

// Gives each case a swarm rig, an empty scene and a party that starts without players. The random
// seed is fixed, so cases that do not feed their own draws still repeat exactly.
class zNPCGenericSwarmTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        SwarmTest::Seed(1234);
        savedScene_ = globals.sceneCur;
        globals.sceneCur = &scene_;
        zVyrnWiimoteSoundHelper::GetInstance()->Reset();
    }
    void TearDown() override {
        // Pairs with the SceneSetup done in Join, and runs while the players still exist, since
        // players_ is destroyed only after TearDown.
        for (zPlayer* p : joined_) p->actionManager.contextManager.SceneExit();
        globals.players = {};
        rig_.Free();
        zDecal::Reset();
        // Some cases point this at a decal on their own stack, so it must not outlive them.
        zNPCGenericSwarmNS::defaultDecalGenerator = nullptr;
        globals.sceneCur = savedScene_;
        EngineTest::TearDown();
    }
    zNPCGenericSwarm& S() { return rig_.swarm; }
    /// A player joined to the party's container in the next slot.
    SwarmTestPlayer* Join(ePlayerName name, uint32_t port, const xVec3& at = {0.0f, 0.0f, 0.0f}) {
        players_.push_back(std::make_unique<SwarmTestPlayer>(name, port));
        SwarmTestPlayer* p = players_.back().get();
        p->frameStore.mat.pos = at;
        // The context manager is set up before the player enters the container, from where the
        // swarm can find it.
        p->actionManager.contextManager.SceneSetup();
        joined_.push_back(p);
        // The container slot follows from the order of joining and is independent of the remote
        // port, which lets a case tell the two apart.
        globals.players.playerArray[globals.players.numPlayers++] = p;
        return p;
    }
    // Keeps only the kill notice and the four player credits, in the order they were sent, so the
    // events caused by spawning do not disturb the counts.
    std::vector<SwarmTest::Heard> HeardAfterSpawns() const {
        std::vector<SwarmTest::Heard> heard;
        for (const SwarmTest::Heard& h : SwarmTest::Log())
            if (h.event == kMemberKilled || (h.event >= kKilledByPlayer0 && h.event < kKilledByPlayer0 + 4)) heard.push_back(h);
        return heard;
    }

    SwarmRig rig_;
    zScene scene_;
    zScene* savedScene_ = nullptr;
    // Held by pointer because the globals and joined_ keep raw addresses, which a growing vector
    // of players would invalidate.
    std::vector<std::unique_ptr<SwarmTestPlayer>> players_;
    std::vector<zPlayer*> joined_;
};

// A period of 2 s allows intervals from 0.4 to 10 s, so five spawns need at most 50 s of the 120 s
// simulated. The rest of the time shows that no sixth member follows.
TEST_F(zNPCGenericSwarmTest, FiveMembersComeOneByOneInSlotOrderAtIntervalsWithinAFifthAndFiveTimesThePeriod) {
    rig_.Make(5, 2.0f);
    std::vector<int> spawnFrames;
    int frame = 0;
    // The interval is read before the update that uses it up, because the spawn draws the next one
    // into the same field.
    float drawn = S().nextMemberSpawnPeriod;
    for (; frame < 60 * 120; ++frame) {
        const int before = rig_.LiveCount();
        S().Update(1.0f / 60.0f);
        if (rig_.LiveCount() == before) continue;
        EXPECT_EQ(rig_.LiveCount(), before + 1) << "one member per frame at these intervals";
        // Nobody dies here, so the number alive before the spawn is also the index of the lowest
        // free slot.
        EXPECT_TRUE(S().IsMemberAlive(before)) << "the lowest free slot";
        EXPECT_GE(drawn, 0.4f);
        EXPECT_LE(drawn, 10.0f);
        drawn = S().nextMemberSpawnPeriod;
        spawnFrames.push_back(frame);
    }
    EXPECT_EQ(spawnFrames.size(), 5u) << "no sixth without \"Spawn Member\"";
    EXPECT_EQ(S().remainingSpawns, 0);
}

// Fixed draws pin both clamps and one value between them, then a long random run checks the mean.
TEST_F(zNPCGenericSwarmTest, TheGammaDrawIsScaledToTheMeanAndClampedToAFifthAndFiveTimesIt) {
    rig_.Make(5, 2.0f);
    struct Case {
        uint32_t output; ///< each of the four draws
        float interval;
    };
    // Four draws of u give g = -4 ln u; the interval is 2 g / 4 = -2 ln u.
    const float mid = std::exp(-0.5f); // -2 ln u = 1
    // An output of 1 makes u almost 0 and -2 ln u about 44, clamped to 10. An output of 0xFFFFFF00
    // makes u almost 1 and the interval almost 0, raised to 0.4. The third output is chosen so
    // that the interval is 1 and passes unclamped.
    const Case cases[] = {{1u, 10.0f}, {0xFFFFFF00u, 0.4f}, {static_cast<uint32_t>(mid * 4294967296.0), 1.0f}};
    for (const Case& c : cases) {
        Feed({c.output, c.output, c.output, c.output});
        // Activating draws a new interval, which makes it a cheap way to sample the distribution.
        S().Activate(&S().npcStatus);
        EXPECT_NEAR(S().nextMemberSpawnPeriod, c.interval, 1e-4f) << c.output;
    }
    double sum = 0.0;
    for (int i = 0; i < 4000; ++i) {
        S().Activate(&S().npcStatus);
        sum += S().nextMemberSpawnPeriod;
    }
    // The intervals have a standard deviation of about 1, so the mean of 4000 of them wanders by
    // roughly 0.016 and the tolerance of 0.1 leaves ample room.
    EXPECT_NEAR(sum / 4000.0, 2.0, 0.1) << "about the mean";
}

// One update uses up as many intervals as fit into its time step. A spawn that finds no free slot
// still lowers remainingSpawns, so the schedule runs out and does not wait for a member to die.
TEST_F(zNPCGenericSwarmTest, ALongFrameSpawnsSeveralAndFailedSpawnsStillCount) {
    rig_.Make(5, 2.0f);
    S().Update(25.0f);
    EXPECT_GE(rig_.LiveCount(), 3) << "intervals of at most 10 s within 25 s";
    // Every slot filled by hand: the schedule's spawns fail and are used up all the same.
    rig_.Free();
    rig_.Make(2, 2.0f);
    // These events add members outside the schedule, so both slots are taken while the two
    // scheduled spawns are still to come.
    zEntEvent(nullptr, 0, &S(), zNPCGenericSwarm::kEventSpawnMember, nullptr, FE_NO);
    zEntEvent(nullptr, 0, &S(), zNPCGenericSwarm::kEventSpawnMember, nullptr, FE_NO);
    EXPECT_EQ(rig_.LiveCount(), 2);
    // Two intervals last at most 20 s together, so 100 s is enough for both scheduled attempts.
    S().Update(100.0f);
    EXPECT_EQ(S().remainingSpawns, 0);
    EXPECT_EQ(rig_.LiveCount(), 2);
}

// With an interval of 0 no time has to pass between spawns, so a single frame runs through the
// whole schedule; the falling count of remaining spawns is what ends it.
TEST_F(zNPCGenericSwarmTest, APeriodNotAboveZeroSpawnsEveryMemberInTheFirstFrame) {
    for (float period : {0.0f, -1.0f}) {
        rig_.Make(4, period);
        EXPECT_EQ(S().nextMemberSpawnPeriod, 0.0f);
        S().Update(1.0f / 60.0f);
        EXPECT_EQ(rig_.LiveCount(), 4) << period;
        EXPECT_EQ(S().remainingSpawns, 0) << period;
        rig_.Free();
    }
}

// The number is held between 0 and 32, and 32 is also the number of bits in the killedMembers
// mask. A swarm of no members must still survive an update and answer null for its first child.
TEST_F(zNPCGenericSwarmTest, AMemberNumberOutsideTheSlotsIsClampedWithAMessage) {
    rig_.Make(40, 1.0f);
    EXPECT_EQ(S().numberOfSwarmers, 32);
    EXPECT_NE(Captured().find("MemberNumber 40"), std::string::npos) << Captured();
    rig_.Free();
    rig_.Make(-3, 1.0f);
    EXPECT_EQ(S().numberOfSwarmers, 0);
    S().Update(10.0f);
    EXPECT_EQ(S().GetChild(0), nullptr);
}

TEST_F(zNPCGenericSwarmTest, TheBoysCatchCreditsHisSlotWithoutAMarkAndPlaysTheCatchOnHisRemote) {
    zDecal decal;
    decal.id = 0x77;
    ASSERT_TRUE(zDecal::Register(&decal));
    zNPCGenericSwarmNS::defaultDecalGenerator = &decal;
    // The catcher joins second but holds remote 2, so the credit event must use slot 1 while the
    // sound goes to port 2.
    Join(PLAYER_OSRIC, 0, {50, 0, 0});
    SwarmTestPlayer* boy = Join(PLAYER_JORY, 2, {60, 0, 0});
    rig_.Make(5, 100.0f);
    for (int i = 0; i < 5; ++i) rig_.Live({static_cast<float>(i), 0.0f, 0.0f});
    SwarmTest::Log().clear();
    // Members stand at x = 0 to 4, so a radius of 0.5 around x = 3 reaches slot 3 alone.
    EXPECT_TRUE(S().KillWithinDistance({3.0f, 0.0f, 0.0f}, 0.5f, boy, false));
    EXPECT_FALSE(S().IsMemberAlive(3));
    const std::vector<SwarmTest::Heard> heard = HeardAfterSpawns();
    // The kill is announced first and without a parameter; the credit follows and carries the
    // member's slot, 3, which sets bit 3 of the mask.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].event, kMemberKilled);
    EXPECT_FALSE(heard[0].hasParam);
    EXPECT_EQ(heard[1].event, kKilledByPlayer0 + 1) << "the boy's container slot";
    EXPECT_EQ(heard[1].param, 3);
    EXPECT_EQ(S().killedMembers, 1u << 3);
    EXPECT_EQ(S().numberOfKilledMembers, 1);
    // The decal generator is in place and working, so a count of 0 means the catch asked for no
    // mark.
    EXPECT_EQ(decal.emitCount, 0);
    EXPECT_EQ(zVyrnWiimoteSoundHelper::GetInstance()->Latest(2), eBugCatch);
    // The same slot filled again and killed again before a reset counts once.
    rig_.Live({3.0f, 0.0f, 0.0f});
    S().KillMember(3, boy, false);
    EXPECT_EQ(S().numberOfKilledMembers, 1);
}

// The mark is placed at the member's position raised by 0.5, here from 2.0 to 2.5, and turned to
// lie flat. The sound goes to the killer's own remote, port 1.
TEST_F(zNPCGenericSwarmTest, TheCaneSquishLeavesAFlatMarkHalfAUnitAboveTheMemberOnlyWithSquish) {
    zDecal decal;
    decal.id = 0x77;
    ASSERT_TRUE(zDecal::Register(&decal));
    zNPCGenericSwarmNS::defaultDecalGenerator = &decal;
    SwarmTestPlayer* oldMan = Join(PLAYER_OSRIC, 1);
    rig_.Make(3, 100.0f);
    const int slot = rig_.Live({1.0f, 2.0f, 3.0f});
    // The member gets plain axes so that the quarter turn can be read directly from the mark's
    // rows.
    xMat4x3& mat = S().entities[slot]->frame->mat;
    mat.right = {1, 0, 0};
    mat.up = {0, 1, 0};
    mat.at = {0, 0, 1};
    S().KillMember(slot, oldMan, true);
    ASSERT_EQ(decal.emitCount, 1);
    EXPECT_EQ(decal.emitInfo.owner, zDecal::OwnerId(&S()));
    EXPECT_NEAR(decal.lastMatrix.pos.y, 2.5f, 1e-5f);
    EXPECT_NEAR(decal.lastMatrix.pos.x, 1.0f, 1e-5f);
    // Turned a quarter about its right row: up becomes at, at becomes -up.
    EXPECT_NEAR(decal.lastMatrix.up.z, 1.0f, 1e-5f);
    EXPECT_NEAR(decal.lastMatrix.at.y, -1.0f, 1e-5f);
    EXPECT_EQ(zVyrnWiimoteSoundHelper::GetInstance()->Latest(1), eBugSplat);
    // The same slot is filled again; the second kill differs from the first only in its squish
    // argument.
    rig_.Live({0.0f, 0.0f, 0.0f});
    S().KillMember(slot, oldMan, false);
    EXPECT_EQ(decal.emitCount, 1) << "no mark without squish";
}

// The receiver of the event decides who dies: the swarm itself means a random live member, a
// member's body means that member, and a foreign body means none. These kills leave killedMembers
// alone, since it records only kills by players.
TEST_F(zNPCGenericSwarmTest, KillMemberKillsTheBodyAddressedOrARandomLiveOne) {
    rig_.Make(4, 100.0f);
    rig_.Live({0, 0, 0});
    rig_.Live({1, 0, 0});
    Feed({0xC0000000u}); // u = 0.75 of two live members: the second
    zEntEvent(nullptr, 0, &S(), zNPCGenericSwarm::kEventKillMember, nullptr, FE_NO);
    EXPECT_TRUE(S().IsMemberAlive(0));
    EXPECT_FALSE(S().IsMemberAlive(1));
    // Addressed to a body: exactly that member; to no member: nothing.
    rig_.Live({1, 0, 0});
    S().SystemEvent(nullptr, S().entities[0], zNPCGenericSwarm::kEventKillMember, nullptr);
    EXPECT_FALSE(S().IsMemberAlive(0));
    EXPECT_TRUE(S().IsMemberAlive(1));
    zNPCEntity stranger;
    S().SystemEvent(nullptr, &stranger, zNPCGenericSwarm::kEventKillMember, nullptr);
    EXPECT_TRUE(S().IsMemberAlive(1));
    EXPECT_EQ(S().killedMembers, 0u) << "no player killed them";
}

TEST_F(zNPCGenericSwarmTest, InstantDeathDamageKillsWithoutCreditAndOtherReactionsDoNothing) {
    // A player is present, so a credit could be sent; the single event heard below shows that none
    // was.
    Join(PLAYER_JORY, 0);
    rig_.Make(2, 100.0f);
    rig_.Live({0, 0, 0});
    zNPCGetsDamageInfo info;
    info.npcEntity = S().entities[0];
    info.hitReaction = eNPCHitReaction_Damage;
    S().NPCGetsDamage(info);
    EXPECT_TRUE(S().IsMemberAlive(0));
    SwarmTest::Log().clear();
    info.hitReaction = eNPCHitReaction_InstaDeath;
    S().NPCGetsDamage(info);
    EXPECT_FALSE(S().IsMemberAlive(0));
    ASSERT_EQ(HeardAfterSpawns().size(), 1u) << "\"Member Killed\" only";
    EXPECT_EQ(S().killedMembers, 0u);
    // Death planes (source 8) and kill events (source 14) are the instant deaths.
    EXPECT_EQ(sGenericSwarmCombatReactionTable[0].hitSource, 8);
    EXPECT_EQ(sGenericSwarmCombatReactionTable[1].hitSource, 14);
    EXPECT_EQ(sGenericSwarmCombatReactionTable[0].hitReaction, 4);
    EXPECT_EQ(sGenericSwarmCombatReactionTable[1].hitReaction, 4);
}

// Each credit sets the bit of its slot, and the count rises only when the bit was clear: slot 4
// gives 0x10, slot 0 then gives 0x11. Slot 5 is the first outside the five members. Slot 31 would
// fit the mask but is no member, and -1 and 40 would not be valid shifts.
TEST_F(zNPCGenericSwarmTest, PlayerKillEventsCountEachSlotOnceAndIgnoreSlotsOutsideTheMembers) {
    rig_.Make(5, 100.0f);
    struct Case {
        int16_t slot;
        uint32_t mask;
        int count;
    };
    const Case cases[] = {{4, 0x10, 1}, {4, 0x10, 1}, {0, 0x11, 2}, {5, 0x11, 2}, {-1, 0x11, 2}, {31, 0x11, 2}, {40, 0x11, 2}};
    for (const Case& c : cases) {
        Zozu::EventActionOneInt which{};
        which.param0 = c.slot;
        S().SystemEvent(nullptr, &S(), kKilledByPlayer0 + 3, &which);
        EXPECT_EQ(S().killedMembers, c.mask) << c.slot;
        EXPECT_EQ(S().numberOfKilledMembers, c.count) << c.slot;
    }
    // Slot 0 is already marked, so an event without parameters leaves the mask as it was.
    S().SystemEvent(nullptr, &S(), kKilledByPlayer0, nullptr);
    EXPECT_EQ(S().killedMembers, 0x11u) << "no parameters name slot 0";
}

// The first member has no live one to copy and falls back to the placed position with a random
// yaw. The second takes over the first one's frame, including the position and velocity changed in
// between.
TEST_F(zNPCGenericSwarmTest, CopyTakesALiveMembersFrameOrThePlacedPositionWithARandomYaw) {
    rig_.Make(3, 100.0f, zNPCGenericSwarm::kSpawnSwarmCopy, {5.0f, 1.0f, -2.0f});
    // 0x40000000 is a quarter of the 32-bit range, so the yaw is 90 degrees and the facing lies
    // along x; the check takes the absolute value and so leaves the sign open.
    Feed({0x40000000u}); // yaw a quarter turn
    rig_.swarm.SpawnNewMember();
    const xMat4x3& first = S().entities[0]->frame->mat;
    EXPECT_EQ(first.pos.x, 5.0f);
    EXPECT_EQ(first.pos.z, -2.0f);
    EXPECT_NEAR(std::fabs(first.at.x), 1.0f, 1e-5f);
    S().entities[0]->frame->mat.pos = {7.0f, 3.0f, 9.0f};
    S().entities[0]->frame->vel = {1.0f, 0.0f, 0.0f};
    S().SpawnNewMember();
    EXPECT_EQ(S().entities[1]->frame->mat.pos.x, 7.0f);
    EXPECT_EQ(S().entities[1]->frame->vel.x, 1.0f) << "moving as the old one moves";
}

TEST_F(zNPCGenericSwarmTest, PopSpreadsInThreeDimensionsOnlyWhenFlyingAndGathersTowardTheCentre) {
    rig_.SpawnData(4.0f);
    rig_.Make(32, 100.0f, zNPCGenericSwarm::kSpawnSwarmPop, {0.0f, 2.0f, 0.0f});
    for (bool flying : {false, true}) {
        S().flying = flying;
        bool offHeight = false;
        for (int i = 0; i < 32; ++i) {
            xMat4x3 m{};
            S().CreateRandomPopSpawnMat({0.0f, 2.0f, 0.0f}, 4.0f, m, nullptr);
            // The offset is measured from the spawn centre, which is at height 2, so d.y stays 0
            // as long as the swarm keeps to the ground.
            const xVec3 d{m.pos.x, m.pos.y - 2.0f, m.pos.z};
            EXPECT_LE(d.length(), 4.0f + 1e-4f);
            // One member off the centre's height is enough to show a spread in three dimensions;
            // without flying none of the 32 may leave it.
            offHeight = offHeight || std::fabs(d.y) > 1e-3f;
        }
        EXPECT_EQ(offHeight, flying);
    }
}

// The first member is at (0, 3, 4), exactly 5 from the origin, so 5.0 must reach it and 4.99 must
// not. A kill that finds nobody in reach returns false, and a null killer is accepted.
TEST_F(zNPCGenericSwarmTest, TheDistanceQueriesAreThreeDimensionalAndIncludeTheLimit) {
    rig_.Make(3, 100.0f);
    rig_.Live({0.0f, 3.0f, 4.0f});
    rig_.Live({10.0f, 0.0f, 0.0f});
    EXPECT_TRUE(S().IsWithinDistance({0, 0, 0}, 5.0f));
    EXPECT_FALSE(S().IsWithinDistance({0, 0, 0}, 4.99f));
    EXPECT_FALSE(S().KillWithinDistance({0, 0, 0}, 4.99f, nullptr, false));
    EXPECT_TRUE(S().KillWithinDistance({0, 0, 0}, 5.0f, nullptr, false));
    EXPECT_FALSE(S().IsMemberAlive(0));
    EXPECT_TRUE(S().IsMemberAlive(1));
    EXPECT_FALSE(S().IsWithinDistance({0, 0, 0}, 5.0f)) << "the dead are not counted";
}

// Distance is measured in the horizontal plane: slot 2 is 3 below but only 1.5 away, squared 2.25,
// and so beats slot 1 at 2. Slot 0 would be nearer still at 1 and loses only through its height of
// 3.5.
TEST_F(zNPCGenericSwarmTest, TheConeKeepsTheNearestOrThePreferredDistanceAndIgnoresMembersHighAbove) {
    rig_.Make(5, 100.0f);
    rig_.Live({0.0f, 3.5f, 1.0f}); // straight ahead, too high
    rig_.Live({0.0f, 0.0f, 2.0f});
    rig_.Live({0.0f, -3.0f, 1.5f});
    rig_.Live({1.0f, 0.0f, -0.9f}); // behind, within 135 degrees of ahead
    rig_.Live({0.0f, 0.0f, 2.0f});  // tie with slot 1
    const xVec3 origin{0, 0, 0}, ahead{0, 0, 1};
    EXPECT_EQ(S().GetClosestChildWithinCone(origin, ahead, 0.5f, 9.0f, 0.0f), S().entities[2]);
    // With a preferred distance of 2, slots 1 and 4 both fit exactly and the lower one is kept.
    EXPECT_EQ(S().GetClosestChildWithinCone(origin, ahead, 0.5f, 9.0f, 2.0f), S().entities[1]) << "ties keep the lower slot";
    // Even the nearest candidate, slot 2 with a squared distance of 2.25, lies outside a squared
    // reach of 2.
    EXPECT_EQ(S().GetClosestChildWithinCone(origin, ahead, 0.5f, 2.0f, 0.0f), nullptr) << "squared reach 2";
    // Slot 3 is about 132 degrees from ahead, just inside 135, and with a distance of about 1.35
    // it is now the nearest.
    EXPECT_EQ(S().GetClosestChildWithinCone(origin, ahead, 3.0f * kSwarmTestPi / 4.0f, 9.0f, 0.0f), S().entities[3]);
}

TEST_F(zNPCGenericSwarmTest, ARandomLiveMemberIsChosenUniformlyBySlotOrder) {
    rig_.Make(5, 100.0f);
    // With nobody alive there is no slot to name, and -1 says so.
    EXPECT_EQ(S().GetRandomAliveChildNum(), -1);
    for (int i = 0; i < 5; ++i) rig_.Live({0, 0, 0});
    for (int i = 1; i < 4; ++i) S().KillMember(i, nullptr, false);
    // Slots 0 and 4 are alive, so the draw is doubled to pick one: 0 and 0.496 give the first, 0.5
    // gives the second. The last output rounds to 1.0 as a float, which would point past the end.
    Feed({0x00000000u, 0x7F000000u, 0x80000000u, 0xFFFFFFFFu});
    EXPECT_EQ(S().GetRandomAliveChildNum(), 0);
    EXPECT_EQ(S().GetRandomAliveChildNum(), 0);
    EXPECT_EQ(S().GetRandomAliveChildNum(), 4);
    EXPECT_EQ(S().GetRandomAliveChildNum(), 0) << "a draw of 1 falls back to the first live slot";
}

// Reach is 3 units for the human players, with the limit included, and the action offered depends
// on the character. The third player is nearest of all and is still offered nothing.
TEST_F(zNPCGenericSwarmTest, TheHumansNearLiveMembersAreOfferedSquishOrCatchAndTheAIOldManOnlyWhenFacing) {
    SwarmTestPlayer* oldMan = Join(PLAYER_OSRIC, 0, {0.0f, 0.0f, -2.9f});
    SwarmTestPlayer* boy = Join(PLAYER_JORY, 1, {0.0f, 0.0f, 3.0f});
    SwarmTestPlayer* dog = Join(PLAYER_BOSK, 2, {0.0f, 0.0f, 0.5f});
    rig_.Make(2, 100.0f);
    rig_.Live({0, 0, 0});
    // Each collection starts empty, so the totals read below count only what this one pass of
    // UpdateContextButtons added.
    for (zPlayer* p : joined_) p->actionManager.contextManager.CollectionBegin();
    S().UpdateContextButtons();
    auto offered = [](zPlayer* p) { return p->actionManager.contextManager.actionPoolTotal; };
    ASSERT_EQ(offered(oldMan), 1);
    EXPECT_EQ(oldMan->actionManager.contextManager.actionPool[0].uniqueActionId, Zozu::eContextActionID_BugSquish);
    EXPECT_EQ(oldMan->actionManager.contextManager.actionPool[0].userData, &S());
    ASSERT_EQ(offered(boy), 1) << "3.0 is within";
    EXPECT_EQ(boy->actionManager.contextManager.actionPool[0].uniqueActionId, Zozu::eContextActionID_BugCatch);
    EXPECT_EQ(boy->actionManager.contextManager.actionPool[0].userData, &S());
    EXPECT_EQ(offered(dog), 0);
    // The old man driven by the AI, 1.5 away: a presence only while he faces the member.
    oldMan->pad.owner = OWNER_AI;
    struct Case {
        xVec3 at;
        bool offered;
    };
    // He always faces +z and the member is at the origin. From z = -1.5 it is ahead and in reach,
    // from 1.5 it is behind him, and from -1.6 it is just too far.
    const Case cases[] = {{{0.0f, 0.0f, -1.5f}, true}, {{0.0f, 0.0f, 1.5f}, false}, {{0.0f, 0.0f, -1.6f}, false}};
    for (const Case& c : cases) {
        oldMan->frameStore.mat.pos = c.at;
        oldMan->actionManager.contextManager.CollectionBegin();
        S().UpdateContextButtons();
        ASSERT_EQ(offered(oldMan), c.offered ? 1 : 0) << c.at.z;
        if (c.offered) {
            EXPECT_EQ(oldMan->actionManager.contextManager.actionPool[0].actionType, eContextKind_Presence);
        }
    }
}

// The event is passed on to the attached logic component but has no effect on the swarm itself: no
// member dies, nothing is credited and no kill is announced.
TEST_F(zNPCGenericSwarmTest, NPCKillByBugCatchOnlyReachesTheLogicAndKillsNoMember) {
    rig_.Make(2, 100.0f);
    rig_.Live({0, 0, 0});
    SwarmTestLogic logic;
    logic.owner = &S();
    S().npcLogic = &logic;
    const unsigned int killByCatch = xWMLTypesEventID("NPC Kill By Bug Catch");
    zEntEvent(nullptr, 0, &S(), killByCatch, nullptr, FE_NO);
    // The logic component is local to the case, so it is detached before the checks, which may end
    // the case early.
    S().npcLogic = nullptr;
    ASSERT_EQ(logic.offered.size(), 1u);
    EXPECT_EQ(logic.offered[0], killByCatch);
    EXPECT_TRUE(S().IsMemberAlive(0));
    EXPECT_EQ(S().killedMembers, 0u);
    EXPECT_EQ(HeardAfterSpawns().size(), 0u);
}

// Tracing is switched on only after the rig is made and off again before the output is read, so
// the text holds exactly the two spawns and the kill, each with the swarm's id and the member's
// slot.
TEST_F(zNPCGenericSwarmTest, TheNPCTraceNamesEachSpawnAndKillBySlot) {
    rig_.Make(2, 100.0f);
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Npc));
    S().SpawnNewMember();
    S().SpawnNewMember();
    S().KillMember(1, nullptr, false);
    Host::GetHarness().SetTraces(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "npc 0x00000002000ABCDE member 0 spawn\nnpc 0x00000002000ABCDE member 1 spawn\nnpc 0x00000002000ABCDE member 1 kill\n");
}

// The average is recomputed on every update, even one of no duration: members at x = 1 and x = 3
// give 2. Once deactivation has emptied the swarm it falls back to the placed position, and the
// single position reported for level of detail follows it.
TEST_F(zNPCGenericSwarmTest, DeactivationFreesAndHidesEveryMemberAndTheAverageFollowsTheLiving) {
    rig_.Make(3, 100.0f, zNPCGenericSwarm::kSpawnSwarmPop, {9.0f, 0.0f, 0.0f});
    rig_.Live({1, 0, 0});
    rig_.Live({3, 0, 0});
    S().Update(0.0f);
    EXPECT_NEAR(S().averagePos.x, 2.0f, 1e-5f);
    EXPECT_TRUE(S().entities[0]->enabled);
    S().DeactivateNPC(&S().npcStatus);
    EXPECT_EQ(rig_.LiveCount(), 0);
    EXPECT_FALSE(S().entities[0]->enabled);
    EXPECT_FALSE(S().entities[1]->visible);
    S().Update(0.0f);
    EXPECT_EQ(S().averagePos.x, 9.0f) << "the placed position with none alive";
    xVec3 lod{};
    EXPECT_EQ(S().GetNPCLODPositions(&lod), 1);
    EXPECT_EQ(lod.x, 9.0f);
}

} // namespace
