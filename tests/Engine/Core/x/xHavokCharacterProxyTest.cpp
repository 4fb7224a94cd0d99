/*
 * Moves character proxies and reorients phantoms in a real physics world, then checks the
 * positions, velocities, contacts and support that result. The fixture starts Havok, borrows its
 * world and makes one sphere shape for the proxies. Its helpers place proxies, box phantoms and
 * fixed boxes in that world and store one reference to each in held_, which TearDown gives back
 * before the shutdown. Expected positions are worked out from the sphere's radius and keep
 * distance, so changing either one moves the numbers in the tests.
 */
#include "Engine/Core/x/xHavokCharacterProxy.h"

#include "Engine/Game/zNPCEntity.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokCollectors.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "TestSupport.h"

#include <cmath>

using namespace PhysicsKit;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kDegrees = 3.14159265f / 180.0f;

// Uses the half angle, as a unit quaternion needs: 40 degrees gives z = sin 20 = 0.342 and w = cos
// 20 = 0.940.
Quat TiltAboutZ(float degrees) { return Quat{0, 0, std::sin(0.5f * degrees * kDegrees), std::cos(0.5f * degrees * kDegrees)}; }

// Rows: where the x, y and z axes go.
const xMat3x3 kQuarterTurnAboutY{{0, 0, -1}, 0, {0, 1, 0}, 0, {1, 0, 0}, 0};
// x stays, y goes to z and z to -y, so a box that is long in z ends up long in y.
const xMat3x3 kQuarterTurnAboutX{{1, 0, 0}, 0, {0, 0, 1}, 0, {0, -1, 0}, 0};

} // namespace

// The game's world; proxies are spheres of radius 0.5 keeping 0.05 from surfaces.
class xHavokCharacterProxyTest : public EngineTest {
protected:
    // The startup has to come before xHavok_GetWorld, which hands out the world the helpers fill.
    void SetUp() override {
        EngineTest::SetUp();
        Physics::HavokStartup();
        world_ = xHavok_GetWorld();
        ball_ = PhysicsShape::createSphere(0.5f);
    }
    // Undoes SetUp backwards: the references go back while Havok is still running, and the base
    // class comes last.
    void TearDown() override {
        for (PhysicsReferenced* r : held_) {
            r->removeReference();
        }
        ball_->removeReference();
        Physics::HavokShutdown();
        EngineTest::TearDown();
    }
    // The phantom is in the world before the proxy is built on it, and its creation reference is
    // dropped afterwards, so held_ keeps the proxy alone. The slope limit is passed as a cosine:
    // 60 degrees gives 0.5, 30 gives 0.866, so a stricter limit is a larger number.
    PhysicsCharacterProxy* Proxy(const Vec3& at, float maxSlopeDegrees = 60) {
        PhysicsPhantom* phantom = PhysicsPhantom::createShape(ball_, Transform{Quat{}, at}, 0);
        world_->addPhantom(phantom);
        CharacterProxyInfo info;
        info.shapePhantom = phantom;
        info.position = at;
        info.maxSlopeCosine = std::cos(maxSlopeDegrees * kDegrees);
        PhysicsCharacterProxy* proxy = PhysicsCharacterProxy::create(info);
        phantom->removeReference();
        held_.push_back(proxy);
        return proxy;
    }
    // The phantom's creation reference moves into held_, so a test must not release the pointer it
    // gets.
    PhysicsPhantom* BoxPhantom(const Vec3& half, const Vec3& at) {
        PhysicsShape* shape = PhysicsShape::createBox(half);
        PhysicsPhantom* phantom = PhysicsPhantom::createShape(shape, Transform{Quat{}, at}, 0);
        shape->removeReference();
        world_->addPhantom(phantom);
        held_.push_back(phantom);
        return phantom;
    }
    // Sizes are half extents: half height 0.5 centred at y = -0.5 puts the top at y = 0.
    PhysicsBody* Fixed(const Vec3& half, const Vec3& at, const Quat& rotation = Quat{}) {
        PhysicsShape* shape = PhysicsShape::createBox(half);
        BodyInfo info;
        info.shape = shape;
        info.position = at;
        info.rotation = rotation;
        info.motionType = MotionType::Fixed;
        PhysicsBody* body = PhysicsBody::create(info);
        shape->removeReference();
        world_->addBody(body);
        held_.push_back(body);
        return body;
    }

    PhysicsWorld* world_ = nullptr;
    PhysicsShape* ball_ = nullptr;
    // Each entry stands for one reference, released in TearDown.
    std::vector<PhysicsReferenced*> held_;
};

TEST_F(xHavokCharacterProxyTest, NoTimeLeavesTheProxyUntouched) {
    PhysicsCharacterProxy* proxy = Proxy(Vec3{0, 5, 0});
    proxy->setLinearVelocity(Vec3{1, 2, 3});
    // Zero and negative times are both tried. The requested 9, 9, 9 differs from the velocity
    // already set, so a write would show.
    for (float dt : {0.0f, -kFrame}) {
        xHavok_UpdateCharacterProxyMotion(proxy, xVec4{9, 9, 9, 0}, dt, nullptr, nullptr);
        EXPECT_EQ(proxy->getLinearVelocity().x, 1.0f);
        EXPECT_EQ(proxy->getLinearVelocity().z, 3.0f);
        EXPECT_EQ(proxy->getPosition().y, 5.0f);
    }
    // A null proxy has nothing to check afterwards; the call only has to return.
    xHavok_UpdateCharacterProxyMotion(nullptr, xVec4{9, 9, 9, 0}, kFrame, nullptr, nullptr);
}

// Standing on the floor (its top at y = 0), so that start points exist in every frame.
TEST_F(xHavokCharacterProxyTest, OneCollectorAloneIsNotUsed) {
    Fixed(Vec3{10, 0.5f, 10}, Vec3{0, -0.5f, 0});
    // Radius 0.5 plus the 0.05 kept from surfaces puts the centre at 0.55.
    PhysicsCharacterProxy* proxy = Proxy(Vec3{0, 0.55f, 0});
    AllCdPointCollector given;
    xHavok_UpdateCharacterProxyMotion(proxy, xVec4{1, 0, 0, 0}, kFrame, &given, nullptr);
    xHavok_UpdateCharacterProxyMotion(proxy, xVec4{1, 0, 0, 0}, kFrame, nullptr, &given);
    EXPECT_EQ(given.pointCount(), 0);
    // Both calls still moved the proxy: two frames at 1 unit per second make 2/60 = 0.0333.
    EXPECT_NEAR(proxy->getPosition().x, 2 * kFrame, 1e-5f);
    // Both given: they are the ones used.
    AllCdPointCollector other;
    xHavok_UpdateCharacterProxyMotion(proxy, xVec4{1, 0, 0, 0}, kFrame, &other, &given);
    EXPECT_GT(given.pointCount(), 0);
}

// Walking diagonally into a wall whose face is at x = 2, through a trigger volume across the path:
// the proxy stops a keep distance short of the wall, slides along it, walks through the trigger and
// the collectors list the trigger once.
TEST_F(xHavokCharacterProxyTest, SlidesAlongAWallThroughATriggerListedOnce) {
    Fixed(Vec3{0.5f, 5, 5}, Vec3{2.5f, 0, 0});
    // Spans z from 0.9 to 1.1, right across the walk from z = 0 to 2.
    PhysicsPhantom* trigger = BoxPhantom(Vec3{2, 2, 0.1f}, Vec3{0, 0, 1});
    trigger->addProperty(kBodyPropertyTrigger, 1);
    PhysicsCharacterProxy* proxy = Proxy(Vec3{});
    {
        TriggerIdentifyingPointCollector cast, start;
        for (int frame = 0; frame < 60; ++frame) {
            xHavok_UpdateCharacterProxyMotion(proxy, xVec4{2, 0, 2, 0}, kFrame, &cast, &start);
        }
        // Free motion would reach x = 2 after 60 frames; the wall stops it at 2 - 0.5 - 0.05 =
        // 1.45, while z covers its full 2 units.
        EXPECT_NEAR(proxy->getPosition().x, 1.45f, 0.002f);
        EXPECT_NEAR(proxy->getPosition().z, 2.0f, 0.002f);
        // Either collector may be the one that meets the trigger, so only the sum must reach one,
        // while each may list it at most once.
        int listed = 0;
        for (const TriggerIdentifyingPointCollector* c : {&cast, &start}) {
            ASSERT_LE(c->m_objectsWeHit.size(), 1);
            listed += c->m_objectsWeHit.size();
            if (c->m_objectsWeHit.size() == 1) {
                EXPECT_EQ(c->m_objectsWeHit[0], trigger);
            }
        }
        EXPECT_GE(listed, 1);
    }
    // With the collectors the motion makes for itself, the walk goes on the same way.
    xHavok_UpdateCharacterProxyMotion(proxy, xVec4{0, 0, -60, 0}, kFrame, nullptr, nullptr);
    // One frame at -60 covers one unit, from z = 2 to 1, which ends inside the trigger.
    EXPECT_NEAR(proxy->getPosition().z, 1.0f, 0.002f);
    EXPECT_NEAR(proxy->getPosition().x, 1.45f, 0.002f);
}

TEST_F(xHavokCharacterProxyTest, ReorientingIntoAWallIsUndone) {
    Fixed(Vec3{0.5f, 5, 5}, Vec3{1.0f, 0, 0}); // its face at x = 0.5
    struct Case {
        const char* name;
        Vec3 half;
        const xMat3x3* turn;
        bool blocked;
    };
    // The turn about y swings the long side towards the wall: a half length of 1.0 passes the face
    // at 0.5, while 0.45 stops 0.05 short. The turn about x sends it upwards and leaves the reach
    // towards the wall at 0.2.
    const Case cases[] = {
        {"into the wall", {0.2f, 0.2f, 1.0f}, &kQuarterTurnAboutY, true},
        {"into free space", {0.2f, 0.2f, 1.0f}, &kQuarterTurnAboutX, false},
        {"up to the wall without entering it", {0.2f, 0.2f, 0.45f}, &kQuarterTurnAboutY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsPhantom* phantom = BoxPhantom(c.half, Vec3{});
        ClosestCdPointCollector collector;
        const CdPoint* hit = xHavok_ReorientPhantomWithHitList(*c.turn, phantom, collector);
        const Quat q = phantom->transform().rotation;
        // A blocked turn reports a negative distance, a penetration, and leaves the identity
        // rotation with w = 1. A completed one has w = cos 45 = 0.707 up to sign, as q and -q are
        // the same rotation.
        if (c.blocked) {
            ASSERT_NE(hit, nullptr);
            EXPECT_LT(hit->distance, 0.0f);
            EXPECT_EQ(q.w, 1.0f);
        } else {
            EXPECT_EQ(hit, nullptr);
            EXPECT_NEAR(std::fabs(q.w), std::sqrt(0.5f), 1e-5f);
        }
        // Taken out so that the next case's box does not share the origin with this one; held_
        // keeps its reference until TearDown.
        world_->removePhantom(phantom);
    }
}

TEST_F(xHavokCharacterProxyTest, ForcedReorientationKeepsThePosition) {
    PhysicsPhantom* phantom = BoxPhantom(Vec3{0.2f, 0.2f, 1.0f}, Vec3{3, 4, 5});
    EXPECT_TRUE(xHavok_ForceReorientPhantom(kQuarterTurnAboutY, phantom));
    EXPECT_NEAR(std::fabs(phantom->transform().rotation.y), std::sqrt(0.5f), 1e-5f);
    EXPECT_EQ(phantom->transform().translation.y, 4.0f);
}

// An NPC on a 40-degree slope whose owner allows only 30 degrees slides there, which still counts
// as standing; its frame follows the proxy 0.1 lower. In the air nothing holds it.
TEST_F(xHavokCharacterProxyTest, AnNPCSlidingOnASlopeIsSupportedAndItsFrameIsLower) {
    const float tilt = 40 * kDegrees;
    // The slope's surface normal, the y axis turned by 40 degrees: (-0.643, 0.766, 0).
    const Vec3 up{-std::sin(tilt), std::cos(tilt), 0};
    Fixed(Vec3{5, 0.5f, 5}, Vec3{}, TiltAboutZ(40));
    // 1.05 along the normal is the slab's half height 0.5, the radius 0.5 and the keep distance
    // 0.05.
    PhysicsCharacterProxy* proxy = Proxy(Vec3{up.x * 1.05f, up.y * 1.05f, 0}, 30);
    xHavok_UpdateCharacterProxyMotionCheat(proxy, xVec4{up.x * 1.05f, up.y * 1.05f, 0, 0});
    EXPECT_EQ(proxy->checkSupport(Vec3{0, -1, 0}).state, Physics::SupportState::Sliding);
    proxy->setLinearVelocity(Vec3{1, -2, 3});

    xEntFrame frame{};
    frame.mat.up = {0, 1, 0};
    zNPCEntity npc;
    npc.frame = &frame;
    EXPECT_TRUE(xHavok_SetNPCFromCharacterProxyMotion(&npc, proxy));
    EXPECT_FLOAT_EQ(frame.mat.pos.x, up.x * 1.05f);
    EXPECT_FLOAT_EQ(frame.mat.pos.y, up.y * 1.05f - 0.1f);
    EXPECT_EQ(frame.vel.y, -2.0f);
    EXPECT_TRUE(xHavok_CheckGroundSupportFromCharacterProxy(proxy));

    // Takes a position, not a velocity: the proxy is now at y = 10, far above the slab.
    xHavok_UpdateCharacterProxyMotionCheat(proxy, xVec4{0, 10, 0, 0});
    EXPECT_FALSE(xHavok_SetNPCFromCharacterProxyMotion(&npc, proxy));
    EXPECT_FALSE(xHavok_CheckGroundSupportFromCharacterProxy(proxy));
    xEntFrame copy{};
    xHavok_SetFrameFromCharacterProxy(&copy, proxy);
    // This function copies the position as it is, without the 0.1 drop the NPC's frame gets.
    EXPECT_EQ(copy.mat.pos.y, 10.0f);
}
