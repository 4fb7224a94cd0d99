// A player's character proxy: it follows the frame's movement of each update and the frame follows
// it back; the fly cheat moves it straight to the frame; the ground it stands on gives the ground
// bits.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "TestSupport.h"
#include "tests/Platform/Physics/BallProxyTestSupport.h"

#include <cmath>
#include <vector>

using namespace PhysicsKit;

namespace {

constexpr float kPlayerFrame = 1.0f / 60.0f;

// The game's world with a floor whose top is at y = 0; proxies are spheres of radius 0.5.
class zPlayerProxyTest : public EngineTest {
protected:
    // Physics must be started before the world is fetched. The player works on frame_, where tests
    // write the last position into oldmat and the new one into mat.
    void SetUp() override {
        EngineTest::SetUp();
        Physics::HavokStartup();
        world_ = xHavok_GetWorld();
        ball_ = PhysicsShape::createSphere(0.5f);
        // The box has half extents, so its half height of 0.5 around a centre at y = -0.5 puts the
        // top at 0.
        PhysicsShape* box = PhysicsShape::createBox(Vec3{10, 0.5f, 10});
        BodyInfo info;
        info.shape = box;
        info.position = Vec3{0, -0.5f, 0};
        info.motionType = MotionType::Fixed;
        floor_ = PhysicsBody::create(info);
        // The box is not used by the fixture again, whereas ball_ is kept until TearDown because
        // each call of Proxy needs it.
        box->removeReference();
        world_->addBody(floor_);
        player_.frame = &frame_;
    }
    // The proxies, the floor and the ball are released while the physics is still running; the
    // shutdown comes after them.
    void TearDown() override {
        for (PhysicsReferenced* r : held_) r->removeReference();
        floor_->removeReference();
        ball_->removeReference();
        Physics::HavokShutdown();
        EngineTest::TearDown();
    }
    // The fixture keeps the reference in held_ and drops it in TearDown, so a test must not
    // release the proxy, even when it gives the player another one.
    PhysicsCharacterProxy* Proxy(const Vec3& at, float maxSlopeCosine) {
        PhysicsCharacterProxy* proxy = MakeBallProxy(world_, ball_, at, maxSlopeCosine);
        held_.push_back(proxy);
        return proxy;
    }

    PhysicsWorld* world_ = nullptr;
    PhysicsShape* ball_ = nullptr;
    PhysicsBody* floor_ = nullptr;
    std::vector<PhysicsReferenced*> held_;
    zPlayer player_;
    xEntFrame frame_{};
};

TEST_F(zPlayerProxyTest, TheProxyTakesTheFramesMovementOverTheStepAndTheFrameFollowsIt) {
    // A sphere of radius 0.5 centred at 0.55 starts 0.05 above the floor, which is why the height
    // below is checked with a wider tolerance than x.
    player_.pCharacterProxy = Proxy(Vec3{0, 0.55f, 0}, 0.5f);
    frame_.oldmat.pos = {0.0f, 0.55f, 0.0f};
    frame_.mat.pos = {0.1f, 0.55f, 0.0f};
    // Moving 0.1 in 0.1 seconds gives the expected velocity of 1 unit a second.
    player_.UpdateCharacterProxy(0.1f);
    xVec3 vel{};
    player_.GetCharacterProxyLinearVel(&vel);
    EXPECT_NEAR(vel.x, 1.0f, 1e-4f) << "velocity = movement / dt";
    EXPECT_NEAR(player_.pCharacterProxy->getPosition().x, 0.1f, 1e-4f);
    EXPECT_NEAR(frame_.mat.pos.x, 0.1f, 1e-4f);
    EXPECT_NEAR(frame_.mat.pos.y, 0.55f, 0.01f) << "the floor holds it up";
}

TEST_F(zPlayerProxyTest, AStepTooShortToMeasureLeavesTheProxyAndTheFrameAlone) {
    PhysicsCharacterProxy* proxy = Proxy(Vec3{0, 0.55f, 0}, 0.5f);
    player_.pCharacterProxy = proxy;
    // The velocity differs from zero so that a reset would show as well as a recomputed value.
    proxy->setLinearVelocity(Vec3{0.5f, 0, 0});
    frame_.oldmat.pos = {0.0f, 0.55f, 0.0f};
    frame_.mat.pos = {0.2f, 0.55f, 0.0f};
    // Zero cannot be divided by, and 0.2 units over 0.000009 seconds would come to about 22000
    // units a second.
    for (float dt : {0.0f, 0.000009f}) {
        player_.UpdateCharacterProxy(dt);
        EXPECT_EQ(proxy->getLinearVelocity().x, 0.5f) << dt;
        EXPECT_EQ(proxy->getPosition().x, 0.0f) << dt;
        EXPECT_EQ(frame_.mat.pos.x, 0.2f) << dt;
    }
}

TEST_F(zPlayerProxyTest, TheFlyCheatMovesTheProxyStraightToTheFrame) {
    PhysicsCharacterProxy* proxy = Proxy(Vec3{0, 0.55f, 0}, 0.5f);
    player_.pCharacterProxy = proxy;
    player_.cheatMode = true;
    frame_.oldmat.pos = {0.0f, 0.55f, 0.0f};
    frame_.mat.pos = {3.0f, 4.0f, 5.0f}; // no floor holds it back
    // The exact comparisons hold because the position is copied, not reached through a simulated
    // step.
    player_.UpdateCharacterProxy(kPlayerFrame);
    EXPECT_EQ(proxy->getPosition().x, 3.0f);
    EXPECT_EQ(proxy->getPosition().y, 4.0f);
    EXPECT_EQ(frame_.mat.pos.y, 4.0f);
}

TEST_F(zPlayerProxyTest, GroundSupportSetsTheGroundBitsAndASteepFloorIsNotWalkable) {
    player_.pCharacterProxy = Proxy(Vec3{0, 0.55f, 0}, 0.5f); // at most 60 degrees
    // One standing step finds the floor's contacts.
    frame_.oldmat.pos = frame_.mat.pos = {0.0f, 0.55f, 0.0f};
    player_.UpdateCharacterProxy(kPlayerFrame);
    struct Case {
        xVec3 floorNormal;
        uint32_t bits;
    };
    // The normal's y is the cosine of the slope, measured against the proxy's 0.5. The second row
    // is about 53 degrees, the third lies exactly on the limit and still counts as walkable, and
    // the last is about 64 degrees and does not.
    const Case cases[] = {{{0.0f, 1.0f, 0.0f}, kPlayerFlagGroundSupport | kPlayerFlagWalkable},
                          {{0.8f, 0.6f, 0.0f}, kPlayerFlagGroundSupport | kPlayerFlagWalkable},
                          {{0.8660254f, 0.5f, 0.0f}, kPlayerFlagGroundSupport | kPlayerFlagWalkable},
                          {{0.9f, 0.4358899f, 0.0f}, kPlayerFlagGroundSupport}};
    for (const Case& c : cases) {
        // The normal is set by hand while the proxy stays on the flat floor, so the support comes
        // from the contacts and the walkable bit from this field.
        player_.floor_normal = c.floorNormal;
        // Each row starts with the walkable bit set and the support bit clear, so the steep row
        // proves that the update also takes a bit away.
        player_.zPlayerFlags = kPlayerFlagWalkable;
        player_.DefaultBeginUpdate(0.0f);
        EXPECT_EQ(player_.zPlayerFlags & (kPlayerFlagGroundSupport | kPlayerFlagWalkable), c.bits) << c.floorNormal.y;
    }
    // In the air the ground is an unknown entity.
    player_.pCharacterProxy = Proxy(Vec3{0, 5, 0}, 0.5f);
    frame_.oldmat.pos = frame_.mat.pos = {0.0f, 5.0f, 0.0f};
    player_.UpdateCharacterProxy(kPlayerFrame);
    player_.DefaultBeginUpdate(0.0f);
    EXPECT_EQ(player_.zPlayerFlags & (kPlayerFlagGroundSupport | kPlayerFlagWalkable), 0u);
    EXPECT_EQ(player_.floor_object.type, FLOOR_XENT);
    EXPECT_EQ(player_.floor_object.pointer, nullptr);
}

} // namespace
