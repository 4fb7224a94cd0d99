// The bird's and the boy's dangle points: the catch reach from a jump or a fall, the near sphere that
// takes the character out of collisions (one flag for all of the boy's points), the cool-down after
// letting go, the start pose, the boy's dangle state and icon, and a point without its landing places.
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zJoryDanglePoint.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zPlayerActionPending.h"
#include "Engine/Game/zQuibDanglePoint.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "tests/Engine/Game/zCommonPlayerTestSupport.h"

#include <cstring>

namespace {

// A character with a physics proxy, standing at the origin facing +z, in the action `current_`.
template <typename Player>
class DanglePointRigTest : public PlayerRigTest<Player> {
protected:
    using Rig = PlayerRigTest<Player>;
    void SetUp() override {
        Rig::SetUp();
        Physics::HavokStartup();
        globals.players = {{&this->p_}, 1};
        this->p_.Init(&record_);
        this->p_.ogModel = &this->model_;
        this->p_.frame = &this->frame_;
        current_.manager = &this->p_.actionManager;
        this->p_.actionManager.currentAction = &current_;
        this->p_.actionManager.contextManager.SceneSetup();
        this->p_.actionManager.contextManager.SceneReset();
        this->p_.actionManager.contextManager.CollectionBegin();
        ASSERT_NE(this->p_.pPhantomObject, nullptr);
    }
    void TearDown() override {
        this->p_.actionManager.currentAction = nullptr;
        this->p_.actionManager.contextManager.SceneExit();
        this->p_.Exit();
        Physics::HavokShutdown();
        Rig::TearDown();
    }
    uint32_t Layer() const { return this->p_.pPhantomObject->filterInfo(); }

    Zozu::xEntPlayerAsset record_{};
    zPendingPlayerAction current_{zCommonActionID::Jump};
};

// The bird's test point from the origin facing +z: 1.0 up, 0.8 ahead, 3.8 higher. The branch runs
// along +z, so its side catch points lie a unit along x either side.
class zQuibDanglePointTest : public DanglePointRigTest<zQuibPlayer> {
protected:
    void SetUp() override {
        DanglePointRigTest::SetUp();
        point_.baseFlags |= kBaseEnabled;
        test_ = {0.0f, 0.0f + 1.0f + 3.8f, 0.0f + 0.8f};
    }
    /// The hang point `up` above the bird's test point.
    void HangAbove(float up) { point_.pos = {test_.x, test_.y + up, test_.z}; }

    zQuibDanglePoint point_;
    xVec3 test_{};
};

TEST_F(zQuibDanglePointTest, CatchesWithinTwoAndPassesThroughThingsWithinTwoAndAHalf) {
    struct Case {
        float up;
        bool offered;
        uint32_t layer;
    };
    // 2.0 is caught; 2.01 is not, with collisions already off; the first check outside 2.5 gives
    // them back.
    const Case cases[] = {{2.0f, true, 31}, {2.01f, false, 31}, {2.6f, false, 13}, {2.01f, false, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.up);
        HangAbove(c.up);
        p_.zPlayerFlags |= kPlayerFlagFloorReady;
        EXPECT_EQ(point_.CanStart(&p_), c.offered);
        EXPECT_EQ(Layer(), c.layer);
        EXPECT_EQ(point_.inBigSphere, c.layer == 31);
    }
    // Entering the sphere took his floor away.
    EXPECT_FALSE(p_.zPlayerFlags & kPlayerFlagFloorReady);
}

TEST_F(zQuibDanglePointTest, TheSideCatchPointsReachAcrossTheBranch) {
    // 1.9 above the test point and a unit aside: only the side point is within 2.0.
    point_.pos = {test_.x + 1.0f, test_.y + 1.9f, test_.z};
    EXPECT_TRUE(point_.CanStart(&p_));
    point_.pos = {test_.x, test_.y + 1.9f, test_.z + 1.0f}; // along the branch: nothing that near
    EXPECT_FALSE(point_.CanStart(&p_));
}

TEST_F(zQuibDanglePointTest, OnlyAJumpAFallALaunchOrAnAIJumpReachesIt) {
    HangAbove(1.0f);
    const struct {
        uint32_t action;
        bool offered;
    } cases[] = {{zCommonActionID::Jump, true},         {zCommonActionID::Fall, true}, {zVYRNActionID::LeverLaunch, true},
                 {zVYRNActionID::AIJump, true},         {zCommonActionID::Walk, false}, {zCommonActionID::Idle, false}};
    for (const auto& c : cases) {
        zPendingPlayerAction action(c.action);
        action.manager = &p_.actionManager;
        p_.actionManager.currentAction = &action;
        EXPECT_EQ(point_.CanStart(&p_), c.offered) << c.action;
    }
    p_.actionManager.currentAction = &current_;
}

TEST_F(zQuibDanglePointTest, RefusesTheBirdForThreeSecondsAfterHeLetsGo) {
    HangAbove(1.0f);
    point_.LetGo();
    EXPECT_FLOAT_EQ(point_.cooldownTime, 3.0f);
    for (int i = 0; i < 29; ++i) point_.TimeStep(0.1f);
    EXPECT_FALSE(point_.CanStart(&p_));
    point_.TimeStep(0.1f + 1e-4f);
    EXPECT_TRUE(point_.CanStart(&p_));
}

TEST_F(zQuibDanglePointTest, OffersThePresenceAndLinksTheBird) {
    HangAbove(1.0f);
    point_.ContextCheckForPresence(&p_);
    EXPECT_EQ(p_.dangleLink, &point_);
    p_.actionManager.contextManager.CollectionEnd(&p_);
    EXPECT_TRUE(p_.actionManager.contextManager.IsPresence(22));
}

TEST_F(zQuibDanglePointTest, TheBirdHangsBackAndBelowAndFacesAcross) {
    point_.pos = {1.0f, 10.0f, 2.0f};
    xVec3 at, facing;
    point_.GetStartPosition(&p_, at);
    EXPECT_NEAR(at.x, 1.0f, 1e-5f);
    EXPECT_NEAR(at.y, 6.0f, 1e-5f);
    EXPECT_NEAR(at.z, 0.2f, 1e-5f);
    point_.GetStartDirection(&p_, facing);
    // +z × +y is -x, a quarter turn on for the bird: +z; for a human the other way.
    EXPECT_NEAR(facing.z, 1.0f, 1e-5f);
    p_.eName = PLAYER_OSRIC;
    point_.GetStartPosition(&p_, at);
    EXPECT_NEAR(at.y, 10.0f, 1e-5f);
    point_.GetStartDirection(&p_, facing);
    EXPECT_NEAR(facing.z, -1.0f, 1e-5f);
    p_.eName = PLAYER_QUIB;
}

TEST_F(zQuibDanglePointTest, TheEventsSwitchItAndMarkTheHangingBird) {
    HangAbove(1.0f);
    point_.HandleEvent(nullptr, 0xA0B68ADA, nullptr); // "Interaction Disable"
    EXPECT_FALSE(point_.CanStart(&p_));
    point_.HandleEvent(nullptr, 0xE4AA5B49, nullptr); // "Interaction Enable"
    EXPECT_TRUE(point_.CanStart(&p_));
    point_.HandleEvent(nullptr, 0x7DAAB64C, nullptr);
    EXPECT_TRUE(point_.quibAttached);
    point_.HandleEvent(nullptr, 0x4E5B4512, nullptr);
    EXPECT_FALSE(point_.quibAttached);
}

TEST_F(zQuibDanglePointTest, ARecordWithoutItsLandingObjectsNeverStartsAndSaysSoOnce) {
    Zozu::QuibDanglePoint record;
    std::memset(&record, 0, sizeof record);
    record.base.base.id = 0xA01u;
    record.alive = 1;
    record.OsricLandingPosition = 0xA02u;
    record.JoryLandingPosition = 0xA03u;
    point_.Init(&record);
    ClearCaptured();
    point_.Setup();
    EXPECT_FALSE(point_.alive);
    const std::string said = Captured();
    EXPECT_NE(said.find("landing object 0x0000000000000A02 is missing"), std::string::npos) << said;
    EXPECT_EQ(said.find("missing", said.find("missing") + 1), std::string::npos) << said;
    point_.pos = {test_.x, test_.y + 1.0f, test_.z};
    EXPECT_FALSE(point_.CanStart(&p_));
}

// The boy's test point from the origin: 1.0 up, nothing more.
class zJoryDanglePointTest : public DanglePointRigTest<zJoryPlayer> {
protected:
    void SetUp() override {
        DanglePointRigTest::SetUp();
        zJoryDanglePoint::inBigSphere = false;
        for (zJoryDanglePoint* point : {&first_, &second_}) point->baseFlags |= kBaseEnabled;
    }
    zJoryDanglePoint first_, second_;
};

TEST_F(zJoryDanglePointTest, CatchesOnlyWithinOne) {
    first_.pos = {0.0f, 2.0f, 0.0f};
    EXPECT_TRUE(first_.CanStart(&p_));
    first_.pos = {0.0f, 2.5f, 0.0f}; // 1.5 from every catch point, collisions already off
    EXPECT_FALSE(first_.CanStart(&p_));
    EXPECT_EQ(Layer(), 31u);
    EXPECT_EQ(first_.GetType(), 2);
    EXPECT_EQ(first_.GetContextID(), 11);
}

TEST_F(zJoryDanglePointTest, AllHisPointsShareOneNearFlag) {
    first_.pos = {0.0f, 2.5f, 0.0f};
    second_.pos = {10.0f, 2.5f, 0.0f};
    first_.CanStart(&p_);
    ASSERT_EQ(Layer(), 31u);
    // The far point finds him outside its sphere and gives him collisions, though he is inside the
    // first's; the next check of the first takes them away again.
    second_.CanStart(&p_);
    EXPECT_EQ(Layer(), 13u);
    EXPECT_FALSE(zJoryDanglePoint::inBigSphere);
    first_.CanStart(&p_);
    EXPECT_EQ(Layer(), 31u);
    EXPECT_TRUE(zJoryDanglePoint::inBigSphere);
}

TEST_F(zJoryDanglePointTest, TheDangleStateFollowsTheHangAndTheSwing) {
    const struct {
        uint32_t event;
        eDangleState state;
        const char* picture;
        bool shown;
    } steps[] = {{0xC74F5C7B, eDangleJory, "use_osric_reference", true},
                 {0xFD9C4F1F, eDangleEmpty, "use_jory_reference", true},
                 {0xAB588F90, eDangleOsricAndJory, "use_jory_reference", false},
                 {0xAE5172DE, eDangleJory, "use_jory_reference", true}};
    for (const auto& step : steps) {
        first_.HandleEvent(nullptr, step.event, nullptr);
        EXPECT_EQ(first_.dangleState, step.state) << std::hex << step.event;
        EXPECT_EQ(first_.iconTexture, xStrHash(step.picture)) << std::hex << step.event;
        EXPECT_EQ(first_.IconShown(), step.shown) << std::hex << step.event;
    }
    first_.HandleEvent(nullptr, 0xFEA44D64, nullptr); // "Interaction Icon Off"
    first_.HandleEvent(nullptr, 0xAE5172DE, nullptr);
    EXPECT_FALSE(first_.IconShown());
    first_.HandleEvent(nullptr, 0x13881812, nullptr); // "Interaction Icon On"
    EXPECT_TRUE(first_.IconShown());
}

TEST_F(zJoryDanglePointTest, RefusesHimUntilTheCoolDownHasRunOut) {
    first_.pos = {0.0f, 2.0f, 0.0f};
    first_.LetGo();
    first_.TimeStep(2.9f);
    EXPECT_FALSE(first_.CanStart(&p_));
    first_.TimeStep(0.11f);
    EXPECT_TRUE(first_.CanStart(&p_));
    first_.ContextCheckForPresence(&p_);
    p_.actionManager.contextManager.CollectionEnd(&p_);
    EXPECT_TRUE(p_.actionManager.contextManager.IsPresence(11));
}

TEST_F(zJoryDanglePointTest, ARecordWithoutItsLandingObjectNeverStarts) {
    Zozu::JoryDanglePoint record;
    std::memset(&record, 0, sizeof record);
    record.base.base.id = 0xA11u;
    record.alive = 1;
    record.JoryLandingPosition = 0xA12u;
    first_.Init(&record);
    ClearCaptured();
    first_.Setup();
    EXPECT_FALSE(first_.alive);
    EXPECT_NE(Captured().find("boy dangle point 0x0000000000000A11: its landing object 0x0000000000000000 is missing"), std::string::npos)
        << Captured();
    first_.pos = {0.0f, 2.0f, 0.0f};
    EXPECT_FALSE(first_.CanStart(&p_));
}

} // namespace
