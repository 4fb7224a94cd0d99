// The game-level player's proxy step: its contact listener runs before the solve, so a player put
// on a floor has ground support from the first frame and walkable ground from the second; debris
// does not block it but is pushed; the proxy's achieved velocity is fed back into the frame's.
#include "Engine/Game/zVYRNPlayerProxy.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zVYRNPlayerCharacterProxyCollisionListener.h"
#include "Engine/Game/zShrapnel.h"
#include "Engine/Game/zVYRNPlayerProxyCollectors.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "MadeOfHandleSupport.h"
#include "TestSupport.h"
#include "tests/Platform/Physics/BallProxyTestSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"

namespace {

using PhysicsKit::PhysicsBody;
using PhysicsKit::PhysicsShape;
using PhysicsKit::Vec3;

constexpr float kProxyStepFrame = 1.0f / 60.0f;
constexpr uint32_t kProxyGroundBits = kPlayerFlagGroundSupport | kPlayerFlagWalkable;

// A common player of a character that leaves its capsule and respawn to the physics.
class ProxyStepPlayer : public zCommonPlayer {
public:
    xVec3 GetGoodPos(zPlayer*, int) override { return {0.0f, 0.0f, 0.0f}; }
    float GetCapsuleHeight() override { return 1.0f; }
    float GetRigidBodyHeight() override { return 1.0f; }
};

// A floor whose top is at y = 0, owned by a ground object; the player is a ball of radius 0.5 whose
// frame position is its centre. Viewport 0 shows the level's follow camera, which sets the player no
// view planes: whatever camera an earlier scene left there stays out of the solve.
class zVYRNPlayerProxyTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        world_ = xHavok_GetWorld();
        savedCamera_ = zViewportNS::viewports[0].zcam;
        zViewportNS::viewports[0].zcam = &camera_;
        camera_.camGroup.viewportIndex = 0;
        camera_.SceneEnter(nullptr);
        camera_.zCamSceneSetup();
        ball_ = PhysicsShape::createSphere(0.5f);
        // The ground is a room, made of a room's handle as a level's is.
        ground_ = MadeOfHandle<xBSP>(0x6A0D, "BSP");
        ASSERT_NE(ground_, nullptr);
        ground_->baseFlags = kBaseIsEntity;
        PhysicsShape* box = PhysicsShape::createBox(Vec3{20, 0.5f, 20});
        floor_ = AddBody(box, Vec3{0, -0.5f, 0}, PhysicsKit::MotionType::Fixed, ground_);
        box->removeReference();
        player_.frame = &frame_;
        player_.pCharacterProxy = MakeBallProxy(world_, ball_, Vec3{0, 0.55f, 0}, 0.7071f);
        player_.pCharacterProxy->shapePhantom()->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&player_)));
    }
    void TearDown() override {
        if (listener_) {
            player_.pCharacterProxy->removeListener(listener_);
            listener_->removeReference();
        }
        player_.pCharacterProxy->removeReference();
        for (PhysicsBody* b : bodies_) b->removeReference();
        ball_->removeReference();
        camera_.SceneExit();
        zViewportNS::viewports[0].zcam = savedCamera_;
        Physics::HavokShutdown();
        GiveBackMadeOfHandle(ground_);
        WorldTest::TearDown();
    }
    PhysicsBody* AddBody(PhysicsShape* shape, const Vec3& at, PhysicsKit::MotionType motion, xBase* owner) {
        PhysicsKit::BodyInfo info;
        info.shape = shape;
        info.position = at;
        info.motionType = motion;
        PhysicsBody* b = PhysicsBody::create(info);
        b->setUserData(reinterpret_cast<uintptr_t>(owner));
        world_->addBody(b);
        bodies_.push_back(b);
        return b;
    }
    void Listen() {
        listener_ = zVYRNPlayerCharacterProxyCollisionListener::Create(&player_, 0.25f, 0.25f);
        player_.pCharacterProxy->addListener(listener_);
    }
    // One frame: the ground bits at its start, the frame moved by `step`, the proxy step at its end.
    uint32_t Frame(const xVec3& step) {
        player_.DefaultBeginUpdate(0.0f);
        const uint32_t bits = player_.zPlayerFlags & kProxyGroundBits;
        frame_.oldmat = frame_.mat;
        frame_.mat.pos = xVec3Sum(frame_.mat.pos, step);
        zVYRNPlayerUpdateCharacterProxy(&player_, kProxyStepFrame);
        return bits;
    }

    PhysicsKit::PhysicsWorld* world_ = nullptr;
    PhysicsShape* ball_ = nullptr;
    xBSP* ground_ = nullptr;
    PhysicsBody* floor_ = nullptr;
    std::vector<PhysicsBody*> bodies_;
    ProxyStepPlayer player_;
    xEntFrame frame_{};
    zVYRNPlayerCharacterProxyCollisionListener* listener_ = nullptr;
    zCam camera_;
    zCam* savedCamera_ = nullptr;
};

TEST_F(zVYRNPlayerProxyTest, APlayerPutOnAFloorHasSupportFromTheFirstFrameAndWalkableGroundFromTheSecond) {
    for (bool listening : {true, false}) {
        SCOPED_TRACE(listening ? "with the listener" : "without");
        if (listening) Listen();
        player_.LoadCheckPointB({0.0f, 0.55f, 0.0f}, 0.0f);
        EXPECT_EQ(Frame({}), kPlayerFlagGroundSupport);
        // Without the listener nobody reports the floor's normal: the ground never becomes walkable.
        const uint32_t later = listening ? kProxyGroundBits : kPlayerFlagGroundSupport;
        EXPECT_EQ(Frame({}), later);
        EXPECT_EQ(Frame({0.05f, 0.0f, 0.0f}), later);
        if (!listening) continue;
        EXPECT_EQ(player_.floor_normal.y, 1.0f);
        EXPECT_EQ(player_.floor_object.type, FLOOR_XENT);
        EXPECT_EQ(player_.floor_object.pointer, static_cast<void*>(static_cast<xBase*>(ground_)));
        player_.pCharacterProxy->removeListener(listener_);
        listener_->removeReference();
        listener_ = nullptr;
        player_.floor_normal = {0.0f, 0.0f, 0.0f};
    }
}

TEST_F(zVYRNPlayerProxyTest, APlacementLeavesThePlayerWhereItWasPut) {
    frame_.mat.pos = {0.0f, 0.55f, 0.0f};
    xMat4x3 at = frame_.mat;
    at.pos = {2.0f, 3.0f, 1.0f};
    player_.SetPlayerTransform(at, nullptr, nullptr);
    EXPECT_FLOAT_EQ(player_.pCharacterProxy->getPosition().y, 3.0f) << "the proxy stands where the frame does";
    Frame({0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(frame_.mat.pos.y, 3.0f, 1e-4f) << "the next step does not lift the player";
}

TEST_F(zVYRNPlayerProxyTest, DebrisDoesNotBlockTheCharacterButIsPushedAside) {
    // The debris is a fragment of the scene's shrapnel pool, made of its kind by the pool.
    xMemInitAllocList();
    const int level = xMemPushBase();
    ASSERT_TRUE(FX::Shrapnel::zShrapnel_SceneInit(nullptr));
    FX::Shrapnel::zFrag* debris = FX::Shrapnel::zFrag_Alloc(false);
    ASSERT_NE(debris, nullptr);
    PhysicsShape* small = PhysicsShape::createBox(Vec3{0.25f, 0.25f, 0.25f});
    PhysicsBody* box = AddBody(small, Vec3{1.0f, 0.25f, 0.0f}, PhysicsKit::MotionType::Dynamic, debris);
    small->removeReference();
    ASSERT_TRUE(camera_.IsFollowCamera());
    Listen();
    player_.LoadCheckPointB({0.0f, 0.55f, 0.0f}, 0.0f);
    for (int i = 0; i < 30; ++i) Frame({0.05f, 0.0f, 0.0f}); // 3 u/s for half a second
    EXPECT_NEAR(frame_.mat.pos.x, 1.5f, 1e-3f) << "walked on through";
    EXPECT_GT(box->linearVelocity().x, 0.0f) << "and pushed it ahead";
    FX::Shrapnel::zShrapnel_SceneExit();
    xMemPopBase(level);
}

TEST_F(zVYRNPlayerProxyTest, AStepTooShortOrTheFlyCheatLeavesTheWorldAlone) {
    player_.pCharacterProxy->setLinearVelocity(Vec3{0.5f, 0, 0});
    frame_.oldmat.pos = {0.0f, 0.55f, 0.0f};
    frame_.mat.pos = {0.2f, 0.55f, 0.0f};
    for (float dt : {0.0f, -kProxyStepFrame, 0.000009f}) {
        zVYRNPlayerUpdateCharacterProxy(&player_, dt);
        EXPECT_EQ(player_.pCharacterProxy->getPosition().x, 0.0f) << dt;
        EXPECT_EQ(frame_.mat.pos.x, 0.2f) << dt;
    }
    player_.cheatMode = true;
    frame_.mat.pos = {3.0f, 4.0f, 5.0f};
    zVYRNPlayerUpdateCharacterProxy(&player_, kProxyStepFrame);
    EXPECT_EQ(player_.pCharacterProxy->getPosition().y, 4.0f);
    EXPECT_EQ(frame_.mat.pos.y, 4.0f);
}

TEST_F(zVYRNPlayerProxyTest, TheFrameVelocityFollowsWhatTheProxyAchievedBeyondTheOutsideMotion) {
    struct Case {
        const char* what;
        float driven;       // platform movement this frame
        float momentumless; // outside velocity
        float proxy;
        float frame;
        float expected;
    };
    const Case cases[] = {
        {"blocked", 0.0f, 0.0f, 0.0f, 3.0f, 0.0f},
        {"slowed", 0.0f, 0.0f, 2.0f, 3.0f, 2.0f},
        {"faster than asked: kept", 0.0f, 0.0f, 5.0f, 3.0f, 3.0f},
        {"backwards", 0.0f, 0.0f, -2.0f, -3.0f, -2.0f},
        {"on a platform", 3.0f * kProxyStepFrame, 0.0f, 5.0f, 4.0f, 2.0f},
        {"on a platform, held back", 3.0f * kProxyStepFrame, 0.0f, 2.0f, 4.0f, 2.0f},
        {"only the platform's", 3.0f * kProxyStepFrame, 0.0f, 3.0f, 4.0f, 0.0f},
        {"pushed backwards", 0.0f, -3.0f, -5.0f, -4.0f, -2.0f},
        {"pushed backwards, held back", 0.0f, -3.0f, -1.0f, -4.0f, -1.0f},
    };
    for (const Case& c : cases) {
        player_.drivenBydpos = {c.driven, 0.0f, 0.0f};
        player_.accumulatedExternalMomentumlessVelocity = {c.momentumless, 0.0f, 0.0f};
        player_.pCharacterProxy->setLinearVelocity(Vec3{c.proxy, 0, 0});
        frame_.vel = {c.frame, 7.0f, 0.0f};
        zVYRNPlayerFeedbackMotion(&player_, kProxyStepFrame);
        EXPECT_NEAR(frame_.vel.x, c.expected, 1e-4f) << c.what;
        EXPECT_EQ(frame_.vel.y, 0.0f) << c.what << ": the proxy stands";
    }
    // No velocity is derived from a step too short to measure.
    frame_.vel = {3.0f, 0.0f, 0.0f};
    player_.pCharacterProxy->setLinearVelocity(Vec3{});
    zVYRNPlayerFeedbackMotion(&player_, 0.000009f);
    EXPECT_EQ(frame_.vel.x, 3.0f);
}

} // namespace
