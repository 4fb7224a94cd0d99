// Steering against a loaded level and a physics world: "Switch WallNet" takes only a live wall
// net, object avoidance weighs by the squared distance to the obstacle, as tuned, and a follower
// steps aside toward the followed player's side of what lies ahead.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSingleSteering.h"
#include "Engine/Game/zNPCSteeringCollisionHandler.h"
#include "Engine/Game/zNPCSteeringControl.h"
#include "Engine/Game/zNPCSteeringControls.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zNPCSteeringFollowPlayerClosestHitCollector.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Engine/Game/DetectAvoidance.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/CharacterProxySolver.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "tests/Engine/Game/WallNetTestSupport.h"

#include <cmath>

namespace {

constexpr uint64_t kSteeringNet = 0x100;

class zNPCSteeringSwitchTest : public WallNetTest {};

// The event argument is a pointer to a big-endian 64-bit object id, which the steering resolves to
// a wall net. An id that matches nothing must leave wallNet null. A good id returns 0 and sets
// both wallNet and the net inside wallNetPosition, so the two must change together.
TEST_F(zNPCSteeringSwitchTest, SwitchesOnlyToALiveWallNet) {
    ASSERT_TRUE(LoadNets(Square(kSteeringNet, 0.0f, 0.0f, 10.0f)));
    zNPCSingleSteering steering;
    BE<uint64_t> id;
    id = 0x999; // no such object
    steering.SystemEvent(nullptr, nullptr, kNPCEventSwitchWallNet, reinterpret_cast<Zozu::EventAny*>(&id));
    EXPECT_EQ(steering.wallNet, nullptr);
    id = kSteeringNet;
    EXPECT_EQ(steering.SystemEvent(nullptr, nullptr, kNPCEventSwitchWallNet, reinterpret_cast<Zozu::EventAny*>(&id)), 0);
    EXPECT_EQ(steering.wallNet, Find<zWallNet>(kSteeringNet));
    EXPECT_EQ(steering.wallNetPosition.curWallNet, Find<zWallNet>(kSteeringNet));
}

using namespace PhysicsKit;

// Puts one body at the origin looking along +z, with a fixed box ahead of it in the physics world.
// The avoidance tests share this scene and change only velocities, player positions and avoidance
// data.
class zNPCSteeringObjectAvoidanceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics::HavokStartup();
        // The capsule is a segment of length 1 with radius 0.4, so it stands 1.8 high around the
        // origin. The creating reference is dropped as soon as the phantom has been made from it.
        PhysicsShape* capsule = PhysicsShape::createCapsule(Vec3{0, -0.5f, 0}, Vec3{0, 0.5f, 0}, 0.4f);
        phantom = PhysicsPhantom::createShape(capsule, Transform{}, 0);
        capsule->removeReference();
        xHavok_GetWorld()->addPhantom(phantom);
        CharacterProxyInfo info;
        info.shapePhantom = phantom;
        proxy = PhysicsCharacterProxy::create(info);
        frame.mat.at = {0.0f, 0.0f, 1.0f};
        // The body only borrows the frame and the proxy. TearDown has to take both pointers away
        // again before the proxy is released.
        body.frame = &frame;
        body.pCharacterProxy = proxy;
        body.npcBound.extent = {0.5f, 1.0f, 0.5f};
        // A box ahead and a little to the side, owned by a game object.
        PhysicsShape* shape = PhysicsShape::createBox(Vec3{1.0f, 1.0f, 0.5f}, 0.0f);
        BodyInfo boxInfo;
        boxInfo.shape = shape;
        // The box sizes are half extents, so the box spans x from -0.5 to 1.5 and z from 2.5 to
        // 3.5. Its near face is therefore 2.5 ahead of the body, a number the reach checks below
        // depend on.
        boxInfo.position = Vec3{0.5f, 0.0f, 3.0f};
        boxInfo.motionType = MotionType::Fixed;
        PhysicsBody* box = PhysicsBody::create(boxInfo);
        shape->removeReference();
        // The user data ties the physics body to its game object. The follow-player collector
        // needs it to recognise an object it has to ignore.
        box->setUserData(reinterpret_cast<uintptr_t>(&obstacle));
        xHavok_GetWorld()->addBody(box);
        box->removeReference();
    }
    // The order matters: the body lets go first, then the proxy is released, then the phantom
    // leaves the world before its own reference goes, and only then is physics shut down.
    void TearDown() override {
        body.pCharacterProxy = nullptr;
        body.frame = nullptr;
        proxy->removeReference();
        xHavok_GetWorld()->removePhantom(phantom);
        phantom->removeReference();
        Physics::HavokShutdown();
        EngineTest::TearDown();
    }
    PhysicsPhantom* phantom = nullptr;
    PhysicsCharacterProxy* proxy = nullptr;
    xEntFrame frame{};
    zNPCEntity body;
    xBase obstacle;
};

TEST_F(zNPCSteeringObjectAvoidanceTest, WeighsByTheSquaredDistanceAndPullsBeyondRootL) {
    zNPCSteeringControl::zObjectAvoidanceData data;
    data.enabled = true;
    data.avoidanceMaxAcc = 10.0f;
    data.avoidanceMinDist = 4.0f; // standing: L = 4, so obstacles beyond 2 pull
    xVec3 hit{}, avoid{};
    xBase* hitObject = nullptr;
    // This direct query supplies the reference hit point and avoid vector. Its reach of 4 equals
    // the L the control works out for a standing body, so both look at the same obstacle.
    ASSERT_TRUE(DetectAvoidance(proxy, frame.mat.pos, frame.mat.at, 1.0f, 1.0f, 4.0f, hit, avoid, hitObject));
    // The distance is measured on the ground plane and left squared; height plays no part.
    const float e = hit.x * hit.x + hit.z * hit.z;
    // Beyond a squared distance of 4 the weight turns negative, and the sign checks below rely on
    // that. A hit 2.5 away gives e = 6.25 and a weight of 10 * (1 - 6.25 / 4) = -5.625.
    ASSERT_GT(e, 4.0f);
    zNPCSteeringVec out;
    ASSERT_TRUE(zNPCSteeringControl::GetObjectAvoidanceAcc(&body, &data, &out, 1.0f / 60.0f, nullptr));
    const float weight = data.avoidanceMaxAcc * (1.0f - e / 4.0f); // negative
    EXPECT_NEAR(out.mag, std::fabs(weight) * std::sqrt(xVec3Dot(avoid, avoid)), 1e-4f);
    // The dot product equals minus the length of avoid only if out.dir is a unit vector exactly
    // opposite to it.
    EXPECT_NEAR(xVec3Dot(out.dir, avoid), -std::sqrt(xVec3Dot(avoid, avoid)), 1e-4f); // towards the obstacle

    // An obstacle within 1.5 of the destination is not avoided.
    xVec3 destination{hit.x, 0.0f, hit.z + 1.0f};
    // The destination lies 1 past the hit, inside the 1.5 limit. The call still returns true and
    // signals "no avoidance" through a magnitude of 0, so callers must not judge by the return
    // value alone.
    ASSERT_TRUE(zNPCSteeringControl::GetObjectAvoidanceAcc(&body, &data, &out, 1.0f / 60.0f, &destination));
    EXPECT_EQ(out.mag, 0.0f);
}

TEST_F(zNPCSteeringObjectAvoidanceTest, FollowPlayerQueryIgnoresItsBodyAndPlayer) {
    // The cylinder runs from the origin to z = 5 with radius 0.5 and so cuts into the box at z =
    // 2.5. With a tolerance of 0 below, only real overlap counts.
    PhysicsShape* shape = PhysicsShape::createCylinder(Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 5.0f}, 0.5f);
    PhysicsCollidable cylinder(shape, Transform{}, 0);
    xBase player;
    zNPCSteeringFollowPlayerClosestHitCollector seen(&body, &player);
    xHavok_GetWorld()->getClosestPoints(cylinder, 0.0f, seen);
    EXPECT_TRUE(seen.hasHit);
    // Passing the box's owner as the player makes the same query come back empty. The body's own
    // phantom at the origin adds no hit either.
    zNPCSteeringFollowPlayerClosestHitCollector ignored(&body, &obstacle);
    xHavok_GetWorld()->getClosestPoints(cylinder, 0.0f, ignored);
    EXPECT_FALSE(ignored.hasHit);
    shape->removeReference();
}

TEST_F(zNPCSteeringObjectAvoidanceTest, AFollowerStepsAsideTowardThePlayersSideOfTheObstacleAhead) {
    zPlayer player;
    zNPCSteeringFollowPlayerControl follow;
    follow.npcEntity = &body;
    follow.player = &player;
    zNPCSteeringFollowPlayerControl::zFollowPlayerAvoidanceData& data = follow.followAvoidanceData;
    data.enabled = true;
    data.avoidanceMinAcc = 1.0f;
    data.avoidanceMaxAcc = 10.0f;
    data.avoidanceTime = 1.0f;
    data.avoidanceMinDist = 2.0f;
    data.avoidanceSphereRad = 0.5f;
    zNPCSteeringVec out;
    EXPECT_FALSE(follow.GetObjectAvoidanceAcc(&data, &out, 1.0f / 60.0f)) << "standing still";

    frame.vel = {0.0f, 0.0f, 2.0f}; // L = 1 * 2 + 2 = 4: the box 2.5 ahead is in reach
    struct Case {
        float playerX;
        float pushX;
    } cases[] = {{-3.0f, -1.0f}, {3.0f, 1.0f}};
    // The box is centred at x = 0.5, so the two players stand on opposite sides of it and the push
    // must change sign with them.
    for (const Case& c : cases) {
        player.position[0] = c.playerX;
        // Clearing the result keeps the second case from passing on values left by the first.
        out = zNPCSteeringVec{};
        ASSERT_TRUE(follow.GetObjectAvoidanceAcc(&data, &out, 1.0f / 60.0f)) << c.playerX;
        EXPECT_NEAR(out.dir.x, c.pushX, 1e-5f) << "sideways, toward the player";
        EXPECT_NEAR(out.dir.z, 0.0f, 1e-5f);
        // a in (0, L): between the least and the most the term may push.
        EXPECT_GT(out.mag, data.avoidanceMinAcc);
        EXPECT_LE(out.mag, data.avoidanceMaxAcc);
    }

    frame.vel = {0.0f, 0.0f, 0.1f}; // L = 2.1: nothing within reach
    EXPECT_FALSE(follow.GetObjectAvoidanceAcc(&data, &out, 1.0f / 60.0f));
}

} // namespace

namespace {

class zNPCSteeringWallEdgeTest : public WallNetTest {
protected:
    // The handler reaches the frame through npc's entity and the net position through npc's
    // steering, so all these links must be in place before it is called.
    void SetUp() override {
        WallNetTest::SetUp();
        frame.mat.at = {0.0f, 0.0f, 1.0f};
        body.frame = &frame;
        body.npcBound.extent = {0.5f, 1.0f, 0.5f};
        npc.npcEntity = &body;
        npc.npcSteering = &steering;
        steering.owner = &npc;
        handler.npc = &npc;
    }
    // Members are destroyed in reverse order, steering before npc, so npc must drop its pointers
    // here or it would hold a dead one.
    void TearDown() override {
        body.frame = nullptr;
        npc.npcEntity = nullptr;
        npc.npcSteering = nullptr;
        WallNetTest::TearDown();
    }
    xEntFrame frame{};
    zNPCEntity body;
    zNPCBase npc;
    zNPCSingleSteering steering;
    zNPCSteeringCollisionHandler handler;
    Physics::CharacterProxySolver solver;
};

TEST_F(zNPCSteeringWallEdgeTest, OnlyAMovingBodyOnItsNetMeetsTheWallsAhead) {
    ASSERT_TRUE(LoadNets(Square(kSteeringNet, 0.0f, 0.0f, 10.0f)));
    const xVec3 start{9.0f, 0.0f, 5.0f};
    // Off the net: no planes.
    frame.vel = {60.0f, 0.0f, 0.0f};
    handler.HandleWallnetEdges(start, solver, 1.0f / 60.0f);
    EXPECT_EQ(solver.PlaneCount(), 0);
    // Only this call puts the steering on the net; loading the net was not enough for the handler
    // above.
    steering.wallNetPosition.SetupPosition(start, Find<zWallNet>(kSteeringNet));
    // Standing beside the wall: a sweep of length 0 meets nothing.
    frame.vel = {0.0f, 0.0f, 0.0f};
    handler.HandleWallnetEdges(start, solver, 1.0f / 60.0f);
    EXPECT_EQ(solver.PlaneCount(), 0);
    // Moving 1 towards the wall at x = 10 with radius 0.5: the wall plane at 0.5, facing inwards.
    frame.vel = {60.0f, 0.0f, 0.0f};
    // A velocity of 60 over 1/60 s is a sweep of 1. The solver is shared by all three calls, and
    // the two zero counts before show that the single plane comes from this one.
    handler.HandleWallnetEdges(start, solver, 1.0f / 60.0f);
    ASSERT_EQ(solver.PlaneCount(), 1);
    EXPECT_NEAR(solver.Plane(0).normal.x, -1.0f, 1e-5f);
    // The wall is 10 - 9 = 1 away, and the body's radius of 0.5 is taken off.
    EXPECT_NEAR(solver.Plane(0).distance, 0.5f, 1e-4f);
    EXPECT_TRUE(handler.collidedWithWallnetEdge);
}

} // namespace
