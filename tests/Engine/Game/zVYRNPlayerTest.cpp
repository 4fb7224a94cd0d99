// The game-level player: its tuning after a reset, the party's shared health, the ring of safe
// respawn positions, its events and what it lets go of at exit.
#include "Engine/Core/x/xString.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/AutotargetObject.h"
#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zSoundSourcesPhysics.h"
#include "Engine/Game/zStandInPlayer.h"
#include "Engine/Schema/EventAny.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "MadeOfHandleSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"
#include "zVYRNPlayerTestSupport.h"

namespace {

using zVYRNPlayerTest = VYRNPlayerTest;

// Exercises the player by calling its methods, stepping its updates or sending it events, then
// reading its fields back. Health, its maximum, friendly fire, the water switch and the respawn
// height are static members shared by the party, so a value left by one case reaches the next
// unless it is set anew. The ring tests also need a floor object, made and given back by their
// fixture, because the kind of floor decides whether a position is recorded. The event tests send
// bare hashes, some with a parameter record, and check that a missing record changes nothing.
TEST_F(zVYRNPlayerTest, AResetSetsTheMovementTuning) {
    struct Case {
        const char* name;
        float value, expected;
    };
    const Case cases[] = {
        {"maxInputAcceleration", p_.maxInputAcceleration, 70.0f},
        {"dynamicFrictionDeceleration", p_.dynamicFrictionDeceleration, 25.0f},
        {"staticFrictionDeceleration", p_.staticFrictionDeceleration, 25.0f},
        {"airDragDecelerationFactor", p_.airDragDecelerationFactor, 0.15f},
        {"turnRate", p_.turnRate, 6.0f * 3.14159265f},
        {"normalRunSpeed", p_.normalRunSpeed, 4.4f},
        {"normalRunStart", p_.normalRunStart, 0.8f},
        {"normalWalkStart", p_.normalWalkStart, 0.2f},
        {"jumpRunSpeed", p_.jumpRunSpeed, 5.2f},
        {"jumpRunStart", p_.jumpRunStart, 0.1f},
        {"jumpWalkStart", p_.jumpWalkStart, 0.9f},
        {"leanBlendSpeed", p_.leanBlendSpeed, 6.0f},
        {"leanLerp[0]", p_.leanLerp[0], 1.0f},
        {"MAXplayerHP", zVYRNPlayer::MAXplayerHP, 6.0f},
        {"respawnHeight", zVYRNPlayer::respawnHeight, 10.0f},
        {"p2DisplayDelay", p_.p2DisplayDelay, 5.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.value, c.expected, 1e-4f) << c.name;
    // In these three fields -1 means none yet; for the ring it marks that no position has been
    // recorded.
    EXPECT_EQ(p_.lastGoodPosStored, -1);
    EXPECT_EQ(p_.maxPower, -1);
    EXPECT_EQ(p_.currAutotargetIndex, -1);
    // Restoring must undo the 1.0 set here and return to the tuned rate, 6 * pi = 18.8496.
    p_.SetTurnRate(1.0f);
    p_.RestoreTurnRate();
    EXPECT_NEAR(p_.GetTurnRate(), 18.8496f, 1e-4f);
}

TEST_F(zVYRNPlayerTest, TheStandInIsAliveAfterItsReset) {
    zStandInPlayer standIn;
    standIn.Reset();
    EXPECT_FALSE(standIn.IsDead());
    EXPECT_EQ(standIn.GetMaximumHitPoints(), 6.0f);
    EXPECT_EQ(standIn.GetCurrentHitPoints(), 6.0f);
}

TEST_F(zVYRNPlayerTest, TheStandInLetsGoOfItsProxyWhenThePhysicsKitStops) {
    // The kit checks at its stop that no physics object is left alive.
    Physics::HavokStartup();
    zStandInPlayer standIn;
    xEntFrame frame{};
    standIn.frame = &frame;
    const zPlayerContainer saved = globals.players;
    globals.players = {{&standIn}, 1};
    standIn.HavokSetup();
    ASSERT_NE(standIn.pCharacterProxy, nullptr);
    EXPECT_NE(standIn.pCharacterProxyListener, nullptr);
    // The test never tells the player to let go, so the shutdown itself must lead to the release
    // and to all three pointers being cleared.
    Physics::HavokShutdown();
    EXPECT_EQ(standIn.pPhantomObject, nullptr);
    EXPECT_EQ(standIn.pCharacterProxy, nullptr);
    EXPECT_EQ(standIn.pCharacterProxyListener, nullptr);
    globals.players = saved;
}

TEST_F(zVYRNPlayerTest, AtExitThePlayerGivesItsPhysicsSoundsBackAndTheSceneItsAutoTargets) {
    zSoundSourcesPhysics::ResetPool();
    zSoundSourcesPhysics* sounds = zSoundSourcesPhysics::GetInstance();
    ASSERT_NE(sounds, nullptr);
    p_.soundSourcesPhysics = sounds;
    // Raising the count is enough here, since the test looks at nothing but its return to zero.
    numAutotargetObjects = 2;
    p_.Exit();
    EXPECT_EQ(p_.soundSourcesPhysics, nullptr);
    // Exit marks the sounds for deletion instead of destroying them on the spot, which is why they
    // can still be read through the local pointer.
    EXPECT_TRUE(sounds->m_bScheduledForDelete);
    EXPECT_EQ(numAutotargetObjects, 0u);
    // Without sounds there is nothing to give back, and a second exit changes nothing.
    p_.Exit();
    EXPECT_EQ(p_.soundSourcesPhysics, nullptr);
    zSoundSourcesPhysics::ResetPool();
}

TEST_F(zVYRNPlayerTest, TheSharedHitPointsStayWithinTheMaximumAndBookFatigue) {
    struct Case {
        float set;
        float stored;
        float fatigue; ///< after the set, from full health and no fatigue
        bool dead;
    };
    // Fatigue takes the change asked for, limited at the maximum but not at zero. Asking for 9
    // stores 6 and books 6 - 6 = 0, while asking for -3 stores 0 and books -3 - 6 = -9. A tiny
    // rest such as 0.000005 is stored as it is but already counts as dead; 0.4 does not.
    const Case cases[] = {
        {4.0f, 4.0f, -2.0f, false}, {9.0f, 6.0f, 0.0f, false}, {-3.0f, 0.0f, -9.0f, true},
        {0.000005f, 0.000005f, -5.999995f, true}, {0.4f, 0.4f, -5.6f, false},
    };
    for (const Case& c : cases) {
        zVYRNPlayer::playerHP = 6.0f;
        p_.playerFatigue = 0.0f;
        p_.SetCurrentHitPoints(c.set);
        EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), c.stored) << c.set;
        EXPECT_NEAR(p_.playerFatigue, c.fatigue, 1e-5f) << c.set;
        EXPECT_EQ(p_.IsDead(), c.dead) << c.set;
    }
    zVYRNPlayer::playerHP = 5.0f;
    // Health of 5 is above the new maximum of 3, so it must come down with it.
    p_.SetMaximumHitPoints(3.0f);
    EXPECT_EQ(zVYRNPlayer::MAXplayerHP, 3.0f);
    EXPECT_EQ(zVYRNPlayer::playerHP, 3.0f) << "a new maximum refills health to it";
}

// The bug catch row keeps friendly fire on and comes from an enemy, so its source alone gets it
// refused. The dog and bird rows also keep friendly fire on, so there the victim decides. An
// enemy's hit is taken whichever way the switch stands.
TEST_F(zVYRNPlayerTest, BugCatchesAndFriendlyHitsAreRefusedBeforeTheCharacterTakesThem) {
    zPlayer otherPlayer;
    zNPCBase enemy;
    struct Case {
        const char* name;
        eHitSource source;
        xBase* from;
        bool friendlyFire;
        ePlayerName victim;
        float hpAfter;
    };
    // From full health 6, a hit of 1 that is taken leaves 5.
    const Case cases[] = {
        {"bug catch", eHitSourceBUG_CATCH, &enemy, true, PLAYER_OSRIC, 6.0f},
        {"enemy", eHitSourceENEMY_LIGHT, &enemy, true, PLAYER_OSRIC, 5.0f},
        {"enemy, friendly fire off", eHitSourceENEMY_LIGHT, &enemy, false, PLAYER_OSRIC, 5.0f},
        {"player, friendly fire off", eHitSourcePLAYER, &otherPlayer, false, PLAYER_OSRIC, 6.0f},
        {"player on the dog", eHitSourcePLAYER, &otherPlayer, true, PLAYER_BOSK, 6.0f},
        {"player on the bird", eHitSourcePLAYER, &otherPlayer, true, PLAYER_QUIB, 6.0f},
    };
    for (const Case& c : cases) {
        p_.Reset();
        // Health and friendly fire are static and a taken hit costs health, so each case sets its
        // own starting state.
        zVYRNPlayer::playerHP = 6.0f;
        p_.hitTimer = 0.0f;
        p_.eName = c.victim;
        zVYRNPlayer::friendlyFire = c.friendlyFire;
        zCombatDamageInfo info;
        info.flags = kDamageForced | kDamageNoRumble | kDamageNoPush;
        info.source = c.source;
        info.from = c.from;
        info.damage = 1.0f;
        // The return value tells whether the hit was taken, which is the same as health having
        // dropped below 6.
        EXPECT_EQ(p_.Damage(info), c.hpAfter < 6.0f) << c.name;
        EXPECT_EQ(zVYRNPlayer::playerHP, c.hpAfter) << c.name;
    }
}

TEST_F(zVYRNPlayerTest, OnlyTheFirstPlayerAnnouncesTheSecondPersonOnceFiveSecondsAfterItsReset) {
    // With this trace on, HUD messages are written to standard output, where the test captures
    // them.
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Hud));
    const int savedPort = globals.player2Port;
    struct Case {
        int port2;
        const char* announced;
    };
    for (const Case& c : {Case{-1, "hud \"Player 2 Join Drop\" 0\n"}, Case{1, "hud \"Player 2 Join Drop\" 1\n"}}) {
        p_.Reset();
        globals.player2Port = c.port2;
        testing::internal::CaptureStdout();
        // Four steps of one second bring the delay from 5 to 1. The next step uses it up, and the
        // four after that would print the line again if the announcement were not made just once.
        for (int i = 0; i < 4; ++i) p_.DefaultUpdate(1.0f);
        EXPECT_EQ(p_.p2DisplayDelay, 1.0f) << "not yet after 4 seconds";
        for (int i = 0; i < 5; ++i) p_.DefaultUpdate(1.0f);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.announced);
    }
    // The second player never counts down, so never announces.
    p_.Reset();
    p_.playerIndex = 1;
    for (int i = 0; i < 9; ++i) p_.DefaultUpdate(1.0f);
    EXPECT_EQ(p_.p2DisplayDelay, 5.0f);
    globals.player2Port = savedPort;
}

// The floors are a room and a simple object, each made of its handle as a level's are.
class zVYRNPlayerGoodPosTest : public VYRNPlayerTestOn<WorldTest> {
protected:
    void SetUp() override {
        VYRNPlayerTestOn::SetUp();
        room_ = MadeOfHandle<xBSP>(0x600D1, "BSP");
        object_ = MadeOfHandle<zEntSimpleObj>(0x600D2, "SimpleObjectOG");
        ASSERT_TRUE(room_ && object_);
        p_.floor_object = {FLOOR_XENT, room_};
    }
    void TearDown() override {
        // The player's floor is cleared before the room and the object are given back, so it does
        // not keep pointing at them.
        p_.floor_object = {FLOOR_XENT, nullptr};
        GiveBackMadeOfHandle(room_);
        GiveBackMadeOfHandle(object_);
        VYRNPlayerTestOn::TearDown();
    }
    void At(float x, float z) { frame_.mat.pos = {x, 0.0f, z}; }

    xBSP* room_ = nullptr;
    zEntSimpleObj* object_ = nullptr;
};

TEST_F(zVYRNPlayerGoodPosTest, TheFirstRecordFillsTheRing) {
    At(3.0f, 4.0f);
    p_.GoodPosUpdate(1.0f / 60.0f);
    EXPECT_EQ(p_.lastGoodPosStored, 0);
    EXPECT_EQ(p_.lastGoodPosTimeCheck, 1.0f);
    // The first record goes into all entries, not just entry 0, so stepping back from it finds a
    // real position anywhere in the ring.
    for (const xVec3& entry : p_.lastGoodPos) {
        EXPECT_EQ(entry.x, 3.0f);
        EXPECT_EQ(entry.z, 4.0f);
    }
}

TEST_F(zVYRNPlayerGoodPosTest, AtMostOneRecordASecondAndNoneNearAStoredOne) {
    struct Step {
        float x;     ///< where the player stands in this quarter second
        int stored;  ///< newest index after it
    };
    // The timer restarts at 1 with each record and loses 0.25 a step, so the fourth step after a
    // record is the first that may store again. At 2, 4 and 6 the player is far enough away but
    // the timer still runs; at 8 it reaches 0 and entry 1 is written. At 8.5 and 8.9 the time is
    // up but the distance to 8 is below 1.0, so the timer stays spent and 9.0 is stored without
    // another wait.
    const Step steps[] = {
        {0.0f, 0},  // the ring fills, the timer starts at 1
        {2.0f, 0}, {4.0f, 0}, {6.0f, 0},
        {8.0f, 1},  // a second later, 8 away
        {8.5f, 1}, {9.0f, 1}, {9.5f, 1},
        {8.5f, 1},  // the timer ran out, but 0.5 from the newest: nothing
        {8.9f, 1},  // and the test repeats every frame
        {9.0f, 2},  // a whole 1.0 away: recorded at once
    };
    int i = 0;
    for (const Step& s : steps) {
        At(s.x, 0.0f);
        p_.GoodPosUpdate(0.25f);
        EXPECT_EQ(p_.lastGoodPosStored, s.stored) << "step " << i;
        ++i;
    }
    EXPECT_EQ(p_.lastGoodPos[1].x, 8.0f);
    EXPECT_EQ(p_.lastGoodPos[2].x, 9.0f);
    EXPECT_EQ(p_.lastGoodPosTimeCheck, 1.0f);
}

// Subtraction and the lock are tried on the room, where a position would otherwise be recorded,
// and addition on the simple object, where it would not. Each flag therefore has to turn the
// result round by itself.
TEST_F(zVYRNPlayerGoodPosTest, OnlySafeGroundUnlessAddedAndNeverWhileSubtracted) {
    struct Case {
        bool onRoom; ///< else on a simple object
        bool addition, subtraction, lock;
        bool records;
    };
    const Case cases[] = {
        {true, false, false, false, true}, {false, false, false, false, false}, {false, true, false, false, true},
        {true, false, true, false, false}, {true, false, false, true, false},
    };
    for (const Case& c : cases) {
        p_.Reset();
        // The cast gives both branches a common type, as the room and the simple object are
        // different classes.
        p_.floor_object = {FLOOR_XENT, c.onRoom ? static_cast<xEnt*>(room_) : object_};
        p_.goodPosAddition = c.addition;
        p_.goodPosSubtraction = c.subtraction;
        p_.goodPosLock = c.lock;
        p_.lastGoodPosTimeCheck = 0.5f; // a lock stops the clock before it runs out
        p_.GoodPosUpdate(1.0f);
        // The reset puts the index back to -1, so 0 or more means that this one update recorded.
        EXPECT_EQ(p_.lastGoodPosStored >= 0, c.records) << c.onRoom << c.addition << c.subtraction << c.lock;
    }
}

TEST_F(zVYRNPlayerGoodPosTest, TheGoodPositionIsTheNewestLessTheStepsBackOrTheCheckpoint) {
    p_.StoreCheckPoint({{7.0f, 1.0f, -2.0f}, 0.0f});
    const xVec3 empty = p_.GetGoodPos(&p_, 0);
    EXPECT_EQ(empty.x, 7.0f) << "nothing recorded: the checkpoint";
    EXPECT_EQ(empty.z, -2.0f);
    // Entry i holds x = i, so the x that comes back names the entry that was read.
    for (int i = 0; i < kGoodPosCount; ++i) p_.lastGoodPos[i] = {static_cast<float>(i), 0.0f, 0.0f};
    p_.lastGoodPosStored = 1;
    EXPECT_EQ(p_.GetGoodPos(&p_, 0).x, 1.0f);
    // Index 1 - 3 = -2 is brought back into the ring of ten by adding 10, which gives 8.
    EXPECT_EQ(p_.GetGoodPos(&p_, 3).x, 8.0f) << "1 - 3 wraps to 8";
}

class zVYRNPlayerEventTest : public VYRNPlayerTest {
protected:
    // Leaving out the parameters sends the event with a null record, which the handlers must
    // accept.
    void Send(uint32_t event, Zozu::EventAny* params = nullptr) { p_.HandleEvent(nullptr, event, params); }
};

TEST_F(zVYRNPlayerEventTest, SwitchesOfThePlayerAndTheParty) {
    struct Case {
        uint32_t event;
        bool* flag;
        bool value;
    };
    const Case cases[] = {
        {0x63D89EA5, &zVYRNPlayer::friendlyFire, false}, {0x00151F22, &zVYRNPlayer::friendlyFire, true},
        {0xDFA55FDF, &zVYRNPlayer::waterSwitch, false},  {0x4DFF25EA, &zVYRNPlayer::waterSwitch, true},
        {0x40130E5A, &p_.switchLock, true},              {0xC9C0543C, &p_.switchLock, false},
        {0x2866C3F6, &p_.goodPosLock, true},             {0x18351F8B, &p_.goodPosLock, false},
        {0x297A0319, &p_.goodPosAddition, true},         {0x41662230, &p_.goodPosAddition, false},
        {0x28ACF5FE, &p_.goodPosSubtraction, true},      {0xFF49C08C, &p_.goodPosSubtraction, false},
    };
    // The flag is first set to the opposite of what the event should leave, so an event that does
    // nothing fails the check.
    for (const Case& c : cases) {
        *c.flag = !c.value;
        Send(c.event);
        EXPECT_EQ(*c.flag, c.value) << std::hex << c.event;
    }
    // The last event in the table that touches the switch lock clears it, so the query must agree
    // with the flag.
    EXPECT_FALSE(p_.IsSwitchLock());
}

TEST_F(zVYRNPlayerEventTest, TheRespawnHeightIsSetOnlyWithItsValue) {
    Zozu::EventActionOneFloat height{};
    height.param0 = 3.5f;
    Send(0x1C771813, &height);
    EXPECT_EQ(zVYRNPlayer::respawnHeight, 3.5f);
    Send(0x1C771813);
    EXPECT_EQ(zVYRNPlayer::respawnHeight, 3.5f) << "no parameter record: no change";
    // This event carries no value: it puts back the 10.0 that a reset also sets.
    Send(0xD728A60E);
    EXPECT_EQ(zVYRNPlayer::respawnHeight, 10.0f);
}

TEST_F(zVYRNPlayerEventTest, TheMaximumHealthEventSetsTheMaximumRatherThanRaisingIt) {
    // The engine-level character would raise 6 by 4 and stop at 6; the party's maximum becomes 4.
    Zozu::EventActionOneFloat maximum{};
    maximum.param0 = 4.0f;
    // Both maximum and health go to the record's 4.0, so health does not stay above the new limit.
    Send(0x4CCD7CE1, &maximum);
    EXPECT_EQ(zVYRNPlayer::MAXplayerHP, 4.0f);
    EXPECT_EQ(zVYRNPlayer::playerHP, 4.0f);
    Send(0x4CCD7CE1);
    EXPECT_EQ(zVYRNPlayer::MAXplayerHP, 4.0f) << "no parameter record: no change";
}

TEST_F(zVYRNPlayerEventTest, RespawnAtAnObjectThatIsNotThereLeavesTheRing) {
    // The ring is filled with a known position first, so a respawn that wrongly went ahead would
    // show as a changed entry.
    p_.GoodPosFill({1.0f, 2.0f, 3.0f});
    Zozu::EventActionEnt target{};
    target.id = 0x1234;
    Send(0x279764BA, &target);
    // Without a record there is no target id to look up, and the ring must stay as it was here
    // too.
    Send(0x279764BA);
    EXPECT_EQ(p_.lastGoodPos[5].x, 1.0f);
    EXPECT_EQ(p_.lastGoodPos[5].z, 3.0f);
}

} // namespace
