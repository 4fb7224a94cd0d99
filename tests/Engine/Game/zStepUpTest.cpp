// Step-ups: the box a player must stand in, the climb probe ahead of him (a low sphere that must touch
// an obstacle, a high one that must find room), the presence offer, and the jump zone that does
// nothing.
#include "Engine/Game/zStepUp.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zPlayerActionPending.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "zVYRNPlayerTestSupport.h"

#include <cstring>
#include <vector>

namespace {

using PhysicsKit::Vec3;

// A step-up record whose box is 4 wide, 2 high and 6 deep around (0, 1, 0), alive.
Zozu::zStepUpAsset StepUpRecord(float width = 4.0f, float height = 2.0f, float depth = 6.0f) {
    Zozu::zStepUpAsset r;
    std::memset(&r, 0, sizeof r);
    r.base.id = 0x5737u;
    r.base.baseFlags = 1;
    r.Alive = 1;
    const float zone[3][4] = {{width, 0, 0, 0}, {0, height, 0, 1}, {0, 0, depth, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) r.zone[i][j] = zone[i][j];
    return r;
}

// The player stands at the origin facing +z, in a physics world where obstacles can be placed.
class zStepUpTest : public VYRNPlayerTest {
protected:
    void SetUp() override {
        VYRNPlayerTest::SetUp();
        Physics::HavokStartup();
        world_ = xHavok_GetWorld();
        p_.eName = PLAYER_OSRIC;
        // The player's own phantom, a ball overlapping both probe points (on a layer they meet).
        PhysicsKit::PhysicsShape* ball = PhysicsKit::PhysicsShape::createSphere(1.2f);
        phantom_ = PhysicsKit::PhysicsPhantom::createShape(ball, PhysicsKit::Transform{}, PhysicsKit::PhysicsFilter::calcFilterInfo(eFixedLayer));
        ball->removeReference();
        world_->addPhantom(phantom_);
        p_.pPhantomObject = phantom_;
        p_.actionManager.contextManager.SceneSetup();
        p_.actionManager.contextManager.SceneReset();
        p_.actionManager.contextManager.CollectionBegin();
        record_ = StepUpRecord();
        stepUp_.Init(&record_);
        stepUp_.Setup();
    }
    void TearDown() override {
        p_.actionManager.currentAction = nullptr;
        p_.actionManager.contextManager.SceneExit();
        p_.pPhantomObject = nullptr;
        world_->removePhantom(phantom_);
        phantom_->removeReference();
        for (PhysicsKit::PhysicsBody* b : bodies_) {
            world_->removeBody(b);
            b->removeReference();
        }
        Physics::HavokShutdown();
        VYRNPlayerTest::TearDown();
    }
    // A fixed box on the ground reaching `top` high, from `nearZ` to `farZ` ahead, 0.5 wide.
    void Obstacle(float top, float nearZ = 0.5f, float farZ = 1.0f) {
        PhysicsKit::PhysicsShape* box = PhysicsKit::PhysicsShape::createBox(Vec3{0.25f, top / 2, (farZ - nearZ) / 2});
        PhysicsKit::BodyInfo info;
        info.shape = box;
        info.position = Vec3{0, top / 2, (nearZ + farZ) / 2};
        info.motionType = PhysicsKit::MotionType::Fixed;
        info.filterInfo = PhysicsKit::PhysicsFilter::calcFilterInfo(eFixedLayer);
        PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
        box->removeReference();
        world_->addBody(body);
        bodies_.push_back(body);
    }
    void Act(uint32_t id) {
        action_ = std::make_unique<zPendingPlayerAction>(id);
        p_.actionManager.currentAction = action_.get();
    }

    PhysicsKit::PhysicsWorld* world_ = nullptr;
    PhysicsKit::PhysicsPhantom* phantom_ = nullptr;
    std::vector<PhysicsKit::PhysicsBody*> bodies_;
    Zozu::zStepUpAsset record_{};
    zStepUp stepUp_;
    std::unique_ptr<zPendingPlayerAction> action_;
};

TEST_F(zStepUpTest, ClimbsAnObstacleAtStepHeightOnly) {
    struct Case {
        float top;
        bool climbable;
    };
    // The low sphere (0.3 ± 0.06) must touch, the high one (0.6 ± 0.06) must not.
    for (const Case c : {Case{0.45f, true}, Case{0.2f, false}, Case{0.7f, false}}) {
        Obstacle(c.top);
        EXPECT_EQ(stepUp_.ClimbCheck(&p_), c.climbable) << "top " << c.top;
        world_->removeBody(bodies_.back());
        bodies_.back()->removeReference();
        bodies_.pop_back();
    }
}

TEST_F(zStepUpTest, TheDogProbesFartherAhead) {
    // The near face 0.8 ahead: past the humans' probe at 0.7 (+0.06), within the dog's at 1.0.
    Obstacle(0.45f, 0.8f, 1.2f);
    EXPECT_FALSE(stepUp_.ClimbCheck(&p_));
    p_.eName = PLAYER_BOSK;
    EXPECT_TRUE(stepUp_.ClimbCheck(&p_));
}

TEST_F(zStepUpTest, ThePlayersOwnPhantomIsNoObstacle) {
    // The ball overlaps both probes: alone it is nothing to climb, and it does not block the room above.
    EXPECT_FALSE(stepUp_.ClimbCheck(&p_));
    Obstacle(0.45f);
    EXPECT_TRUE(stepUp_.ClimbCheck(&p_));
}

TEST_F(zStepUpTest, ThePlayerMustStandInTheBoxFacesIncluded) {
    Obstacle(0.45f);
    frame_.mat.pos = {2.0f, 0.0f, 0.0f}; // on the right face
    EXPECT_TRUE(stepUp_.Contains(frame_.mat.pos));
    frame_.mat.pos = {2.01f, 0.0f, 0.0f};
    EXPECT_FALSE(stepUp_.Contains(frame_.mat.pos));
    EXPECT_FALSE(stepUp_.CanStart(&p_));
    frame_.mat.pos = {0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(stepUp_.CanStart(&p_));
}

TEST_F(zStepUpTest, OffersNothingDuringAJumpOrInCheatMode) {
    Obstacle(0.45f);
    for (uint32_t id : {zCommonActionID::Jump, uint32_t{zVYRNActionID::AIJump}}) {
        Act(id);
        EXPECT_FALSE(stepUp_.CanStart(&p_)) << id;
    }
    Act(zCommonActionID::Run);
    EXPECT_TRUE(stepUp_.CanStart(&p_));
    p_.cheatMode = true;
    EXPECT_FALSE(stepUp_.CanStart(&p_));
}

TEST_F(zStepUpTest, OffersTheClimbAsAPresenceAndBecomesTheZone) {
    Obstacle(0.45f);
    Act(zCommonActionID::Run);
    stepUp_.ContextCheckForPresence(&p_);
    EXPECT_EQ(p_.ledgeZone, &stepUp_);
    p_.actionManager.contextManager.CollectionEnd(&p_);
    EXPECT_TRUE(p_.actionManager.contextManager.IsPresence(zStepUp::kContextID));
    EXPECT_EQ(p_.actionManager.contextManager.IsInteractionPresence(), &stepUp_);
}

TEST_F(zStepUpTest, ABoxWithAnAxisOfNoLengthIsDisabledWithAMessage) {
    Obstacle(0.45f);
    record_ = StepUpRecord(4.0f, 0.0f, 6.0f);
    ClearCaptured();
    stepUp_.Setup();
    EXPECT_NE(Captured().find("has an axis of no length"), std::string::npos) << Captured();
    EXPECT_FALSE(stepUp_.CanStart(&p_));
}

TEST_F(zStepUpTest, EventsAndResetFollowTheRecordsAlive) {
    stepUp_.HandleEvent(nullptr, 0x38B37DF3, nullptr);
    EXPECT_FALSE(stepUp_.alive);
    stepUp_.HandleEvent(nullptr, 0x0A88592A, nullptr);
    EXPECT_TRUE(stepUp_.alive);
    record_.Alive = 0;
    stepUp_.Reset();
    EXPECT_FALSE(stepUp_.alive);
}

TEST_F(zStepUpTest, GivesEachCharactersPackageAndNoneToTheBird) {
    auto* osric = reinterpret_cast<zAnimPackage*>(uintptr_t{0x10});
    stepUp_.osricAnimLedge = osric;
    EXPECT_EQ(stepUp_.GetAnimPackage(PLAYER_OSRIC), osric);
    EXPECT_EQ(stepUp_.GetAnimPackage(PLAYER_QUIB), nullptr);
    EXPECT_EQ(stepUp_.GetType(), 15);
    EXPECT_EQ(stepUp_.GetContextID(), 16);
}

TEST(zJumpZoneTest, NeverOffersOrStarts) {
    zJumpZone zone;
    EXPECT_EQ(zone.GetType(), 14);
    EXPECT_EQ(zone.GetContextID(), 0);
}

} // namespace
