// The boy: his table, weight and capsule proxy, the canteen, the bugle's time and reach, the bugs he
// senses held for a second, and his answer to a bug spawner.
#include "Engine/Game/zJoryPlayer.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zTarget.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "tests/Engine/Game/zVYRNPlayerTestSupport.h"

#include <cmath>

namespace {

// Runs the boy against real physics and real shared state. Party life, inventory and achievements
// are static and outlive a test, so TearDown puts them back.
class zJoryPlayerTest : public PlayerRigTest<zJoryPlayer> {
protected:
    void SetUp() override {
        // Read before the base SetUp, so these are the values from before the rig could touch
        // them; TearDown writes them back after the base has finished, for the same reason.
        saved_ = {zVYRNPlayer::MAXplayerHP, zVYRNPlayer::playerHP};
        PlayerRigTest::SetUp();
        // Has to precede InitJory, since Init builds the phantom and the character proxy.
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        globals.players = {{&p_}, 1};
        // Empties the pending awards, so the canteen test counts just its own.
        gAchievementsMgr.ModulePrepUse();
    }
    void TearDown() override {
        // Exit comes before the physics shutdown, while the world that his phantom and proxy were
        // made in still exists.
        p_.Exit();
        Physics::HavokShutdown();
        PlayerRigTest::TearDown();
        zPlayer::inventory.numCanteen = 0;
        zPlayer::inventory.numUseCanteen = 0;
        gAchievementsMgr.ModulePrepUse();
        zVYRNPlayer::MAXplayerHP = saved_.maximum;
        zVYRNPlayer::playerHP = saved_.current;
    }
    /// A fresh press of the special button: let go for a frame, then pressed.
    void PressSpecialMisc() {
        human_.ClearButtons();
        human_.ClearButtons();
        human_.SetButtons(zPlayerInputNS::GAMEACTION_SPECIAL_MISC, true);
    }
    // Left to the tests instead of SetUp, because some of them need a player that was never
    // initialised. The record is a member so that it outlives the call that is given its address.
    void InitJory() {
        record_ = Zozu::xEntPlayerAsset{};
        p_.Init(&record_);
        p_.ogModel = &model_;
        p_.frame = &frame_;
    }
    struct Shared {
        // SetUp fills these by position, so the maximum has to stay first.
        float maximum, current;
    };
    Shared saved_{};
    Zozu::xEntPlayerAsset record_{};
};

TEST_F(zJoryPlayerTest, HisTableHasSixtyNineActionsEachUnderItsOwnId) {
    p_.InitActions();
    const zPlayerActionManager& m = p_.actionManager;
    // Stops the test on a wrong size, since the loop below would otherwise index past a shorter
    // list.
    ASSERT_EQ(m.listSize, 69u);
    for (uint32_t id = 0; id < 69; ++id) {
        ASSERT_NE(m.actionList[id], nullptr) << id;
        // Actions are looked up by id, so an action's place in the list and its own id have to
        // agree, from 0 to 68.
        EXPECT_EQ(m.actionList[id]->GetID(), id);
        EXPECT_FALSE(m.actionList[id]->IsPending()) << id;
    }
}

TEST_F(zJoryPlayerTest, InitGivesHimHisNameWeightAttacksAndCapsuleProxy) {
    InitJory();
    EXPECT_EQ(p_.eName, 1);
    EXPECT_EQ(p_.pWeight, 90.0f);
    EXPECT_EQ(p_.combat->maximumHitPoints, 4.0f);
    EXPECT_EQ(p_.playerAttackStates[0].attackRadius, 0.75f);
    EXPECT_EQ(p_.playerAttackStates[0].hitBones[0].bone, 59);
    EXPECT_EQ(p_.playerAttackStates[5].attackStart, 0.05f);
    EXPECT_EQ(p_.playerAttackStates[5].hitBones[0].bone, 17);
    EXPECT_EQ(p_.GetCapsuleHeight(), 1.6f);
    EXPECT_EQ(p_.capRadius, 0.53f);
    PhysicsKit::PhysicsPhantom* phantom = p_.pPhantomObject;
    ASSERT_NE(phantom, nullptr);
    EXPECT_EQ(phantom->filterInfo(), 13u);
    const PhysicsKit::PhysicsShape* capsule = phantom->shape();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FLOAT_EQ(capsule->radius(), 0.53f);
    // The two vertices are the centres of the end caps. With the radius of 0.53 the capsule runs
    // from 0.57 - 0.53 = 0.04 up to 1.11 + 0.53 = 1.64, which is the 1.6 of GetCapsuleHeight.
    EXPECT_FLOAT_EQ(capsule->vertexA().y, 0.57f);
    EXPECT_FLOAT_EQ(capsule->vertexB().y, 1.11f);
    ASSERT_NE(p_.pCharacterProxy, nullptr);
    // The square root of one half is the cosine of 45 degrees, the steepest slope he can walk.
    EXPECT_FLOAT_EQ(p_.pCharacterProxy->maxSlopeCosine(), std::sqrt(0.5f));
    EXPECT_EQ(p_.pCharacterProxy->info().mass, 90.0f);
    EXPECT_EQ(p_.pCharacterProxy->info().strength, 40000.0f);
    EXPECT_GE(Physics::CharacterProxySolver::kMaxExtraPlanes, 7);
}

TEST_F(zJoryPlayerTest, WithoutACanteenNothingHappensAndTheNextPressIsTestedAgain) {
    InitJory();
    zVYRNPlayer::MAXplayerHP = 4.0f;
    zVYRNPlayer::playerHP = 1.0f;
    human_.SetButtons(zPlayerInputNS::GAMEACTION_SPECIAL_MISC, true);
    p_.DefaultUpdate(0.0f);
    EXPECT_EQ(zVYRNPlayer::playerHP, 1.0f);
    // A running timer blocks further presses, so a failed use must leave it at zero.
    EXPECT_EQ(p_.canteenTimer, 0.0f);
}

TEST_F(zJoryPlayerTest, TheCanteenHealsThePartyFromAnyActionButTheIdleAndRestsTwoSeconds) {
    InitJory();
    p_.InitActions();
    p_.playerInput = &human_;
    struct Case {
        uint32_t action;
        int canteens;
        bool heals;
    };
    // Walking with a canteen heals; the idle and the canteen action itself refuse even with two in
    // hand, and running fails for want of one.
    const Case cases[] = {{zCommonActionID::Walk, 2, true}, {zCommonActionID::Idle, 2, false}, {zJoryPlayerNS::kCanteenAction, 2, false},
                          {zCommonActionID::Run, 0, false}};
    for (const Case& c : cases) {
        zVYRNPlayer::MAXplayerHP = 4.0f;
        zVYRNPlayer::playerHP = 1.0f;
        zPlayer::inventory.numCanteen = static_cast<int8_t>(c.canteens);
        // A case that heals leaves two seconds on the timer, which would block the case after it.
        p_.canteenTimer = 0.0f;
        p_.actionManager.currentAction = p_.actionManager.GetAction(c.action);
        PressSpecialMisc();
        p_.DefaultUpdate(1.0f / 60.0f);
        EXPECT_EQ(zVYRNPlayer::playerHP, c.heals ? 4.0f : 1.0f) << c.action;
        EXPECT_EQ(zPlayer::inventory.numCanteen, c.heals ? c.canteens - 1 : c.canteens) << c.action;
        // Exactly 2.0 although the update was given a sixtieth of a second: the frame that starts
        // the rest takes nothing off it.
        EXPECT_EQ(p_.canteenTimer, c.heals ? 2.0f : 0.0f) << c.action;
    }
    // Blocked while it rests; the third use of the party's life awards achievement 15.
    zPlayer::inventory.numCanteen = 3;
    // The walking case above has already counted one use, which would bring the award a use too
    // early.
    zPlayer::inventory.numUseCanteen = 0;
    p_.actionManager.currentAction = p_.actionManager.GetAction(zCommonActionID::Walk);
    for (int use = 1; use <= 3; ++use) {
        p_.canteenTimer = 0.0f;
        PressSpecialMisc();
        p_.DefaultUpdate(1.0f / 60.0f);
        // Comparing the two truths also fails if the award comes at the first or second use, or if
        // anything else is pending beside it.
        EXPECT_EQ(gAchievementsMgr.PendingCount() == 1 && gAchievementsMgr.Pending(0) == 15, use == 3) << use;
        // This press comes with the timer still near two seconds, so the count must stay where the
        // first press left it.
        PressSpecialMisc();
        p_.DefaultUpdate(1.0f / 60.0f);
        EXPECT_EQ(zPlayer::inventory.numCanteen, 3 - use) << "a press while the canteen rests takes none";
    }
    p_.actionManager.currentAction = nullptr;
}

TEST_F(zJoryPlayerTest, TheBugleStopsPastFiveSecondsAndReachesTwoUnitsWellAhead) {
    InitJory();
    p_.bugleOn = true;
    p_.bugleTimer = 0.0f;
    // Facing +z from the origin.
    const xVec3 in{0.0f, 0.0f, 1.9f}, out{0.0f, 0.0f, 2.0f};
    // The reach ends just short of two units: 1.9 is inside and exactly 2.0 is already out.
    EXPECT_TRUE(p_.InBugleRangeXZ(&in));
    EXPECT_FALSE(p_.InBugleRangeXZ(&out));
    // The angles are 50 and 60 degrees off his facing. Both points lie 1.5 away, well within
    // reach, so the angle alone decides and its limit falls between the two.
    const xVec3 at50{1.5f * std::sin(0.8727f), 0.0f, 1.5f * std::cos(0.8727f)}, at60{1.5f * std::sin(1.0472f), 0.0f, 1.5f * std::cos(1.0472f)};
    EXPECT_TRUE(p_.InBugleRangeXZ(&at50));
    EXPECT_FALSE(p_.InBugleRangeXZ(&at60));
    // One unit ahead on the ground but two units up, so the flat distance is 1 while the
    // straight-line distance is about 2.24.
    const xVec3 up{0.0f, 2.0f, 1.0f};
    EXPECT_TRUE(p_.InBugleRangeXZ(&up)) << "the point form ignores height";
    xEnt high{};
    xEntFrame highFrame{};
    highFrame.mat.pos = up;
    high.frame = &highFrame;
    EXPECT_FALSE(p_.InBugleRangeXZ(&high)) << "the entity form does not";
    p_.DefaultUpdate(5.0f);
    EXPECT_TRUE(p_.bugleOn) << "at exactly 5.0 still on";
    p_.DefaultUpdate(0.01f);
    EXPECT_FALSE(p_.bugleOn);
    // The same point passed while the bugle sounded; once it stops, nothing is in range.
    EXPECT_FALSE(p_.InBugleRangeXZ(&in));
}

TEST_F(zJoryPlayerTest, BugsStaySensedForASecondAtAStandardHeight) {
    InitJory();
    // Stands for bugs sensed a moment ago. The first half second leaves 0.5 on the timer, so he
    // still counts as near bugs; the second brings it to zero, and both the flag and the height
    // are cleared.
    p_.netCooldownTimer = 1.0f;
    // The return value is false even though nearBugs stays true: the call found no bug itself, and
    // the flag is living off the timer.
    EXPECT_FALSE(p_.CheckForBugs(0.5f));
    EXPECT_TRUE(p_.nearBugs);
    EXPECT_EQ(p_.nearestBugHeight, 1.0f);
    p_.CheckForBugs(0.5f);
    EXPECT_FALSE(p_.nearBugs);
    EXPECT_EQ(p_.nearestBugHeight, 0.0f);
}

// Pins the number itself, so a change to the name or to the way names become ids shows up here.
TEST_F(zJoryPlayerTest, TheBugSpawnersAnswerIsTheSharedTablesId) { EXPECT_EQ(xWMLTypesEventID("Bug Spawn by Jory"), 0x4198768Cu); }

TEST_F(zJoryPlayerTest, ABugSpawnerReportOrChangeIdleWithoutParametersChangesNothing) {
    InitJory();
    p_.InitActions();
    p_.HandleEvent(nullptr, 0x543F7077, nullptr);
    p_.HandleEvent(nullptr, xWMLTypesEventID("Change Idle"), nullptr);
    // The name is a token check; the main point is that both handlers return when handed null
    // parameters.
    EXPECT_EQ(p_.eName, 1);
}

TEST_F(zJoryPlayerTest, WithoutHisMarkerImagesHeHasNoAimTargetAndHisResetFiltersHimAndTheBird) {
    TestVYRNPlayer bird;
    bird.eName = PLAYER_QUIB;
    globals.players = {{&p_, &bird}, 2};
    InitJory();
    EXPECT_EQ(p_.target, nullptr) << "a scene without the six marker images gives him no aim";
    EXPECT_EQ(p_.markerGreen, nullptr);
    p_.HavokSetup();
    // A mere address to recognise in the filter list. There is no phantom behind it, so nothing
    // may follow the pointer.
    auto birdPhantom = reinterpret_cast<PhysicsKit::PhysicsPhantom*>(&bird);
    bird.pPhantomObject = birdPhantom;
    p_.Reset();
    EXPECT_EQ(p_.shootFilterList[0], p_.pPhantomObject);
    EXPECT_EQ(p_.shootFilterList[1], birdPhantom);
    // Cleared before the bird is destroyed, so that its clean-up can't take the made-up address
    // for a real phantom.
    bird.pPhantomObject = nullptr;
    // The bird is a local, and TearDown still runs Exit after it is gone, so the global list must
    // not keep its address.
    globals.players = {{&p_}, 1};
}

TEST_F(zJoryPlayerTest, HisProxyRestsWhileHeIsCarriedHangingPullingUpOrAlongALedge) {
    InitJory();
    p_.InitActions();
    struct Case {
        uint32_t action;
        uint32_t stateFlags;
        bool rests;
    };
    // The flag 0x10000 ends the rest for action 0x2F but not for 0x34, so the answer depends on
    // both the action and the state being played.
    const Case cases[] = {{0x2F, 0, true},           {0x2F, 0x10000, false}, {0x30, 0, true}, {0x34, 0x10000, true},
                          {zCommonActionID::Walk, 0, false}, {0x33, 0, false}};
    for (const Case& c : cases) {
        p_.actionManager.currentAction = p_.actionManager.GetAction(c.action);
        state_.UserFlags = c.stateFlags;
        EXPECT_EQ(p_.SkipCharacterProxyHavokUpdate(), c.rests) << std::hex << c.action << " flags " << c.stateFlags;
    }
    p_.actionManager.currentAction = nullptr;
    state_.UserFlags = 0;
}

TEST_F(zJoryPlayerTest, HisHeadAndJawNeedTheirBonesOnHisModel) {
    struct Case {
        int bones;
        bool head, jaw;
    };
    // Bones count from zero: 45 of them reach number 44, enough for the jaw, while the head's
    // number 53 needs 54.
    const Case cases[] = {{0, false, false}, {45, false, true}, {54, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bones);
        // Both start afresh, or a model set by an earlier case would hide a failure to set it.
        p_.headTracker = zBoneTracker{};
        p_.jawFlapper = zPlayerJawFlapper{};
        play_.BoneCount = static_cast<uint16_t>(c.bones);
        ClearCaptured();
        p_.SceneSetup();
        EXPECT_EQ(p_.headTracker.model, c.head ? &model_ : nullptr);
        // Checks both ways: the message must appear when the bone is missing and stay away when it
        // is there.
        EXPECT_EQ(Captured().find("none numbered 53; switched off: head tracking") != std::string::npos, !c.head) << Captured();
        EXPECT_EQ(p_.jawFlapper.ogModel, c.jaw ? &model_ : nullptr);
        EXPECT_EQ(Captured().find("none numbered 44; switched off: the jaw's moves") != std::string::npos, !c.jaw) << Captured();
    }
}

TEST_F(zJoryPlayerTest, BothHumansLookOutOfTheirEyesHalfAUnitAheadAndAtEightyFiveDegrees) {
    InitJory();
    frame_.mat.pos = {1.0f, 2.0f, 3.0f};
    zOsricPlayer osric;
    osric.frame = &frame_;
    zTarget aim(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (zPlayer* p : {static_cast<zPlayer*>(&p_), static_cast<zPlayer*>(&osric)}) {
        SCOPED_TRACE(p->eName);
        zCommonPlayer* human = static_cast<zCommonPlayer*>(p);
        human->pad = &human_;
        human->target = &aim;
        human->SetupFirstPersonCam();
        // The target is a local of this test, so the player lets go of it as soon as the camera
        // has been set up.
        human->target = nullptr;
        const zCamFirstPerson& cam = human->camFirstPerson;
        EXPECT_EQ(cam.target, &aim);
        EXPECT_EQ(cam.pad, &human_);
        EXPECT_EQ(cam.yOffset, 0.85f);
        EXPECT_EQ(cam.atOffset, 0.5f);
        // The camera keeps a pointer to the frame's own matrix, not a copy, so the frame has to
        // outlive it.
        EXPECT_EQ(cam.baseMat, &frame_.mat);
        EXPECT_EQ(cam.basePos.z, 3.0f);
        // 85 degrees in radians: 85 × π / 180 = 1.48353.
        EXPECT_FLOAT_EQ(cam.fov, 1.4835298f);
    }
    // The frame belongs to the fixture, so it is detached before this local player is destroyed.
    osric.frame = nullptr;
}

} // namespace
