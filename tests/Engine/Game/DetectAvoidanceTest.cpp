/*
 * Puts boxes in the path of a character and checks which one DetectAvoidance reports, where it is
 * hit and to which side to steer. The fixture starts the physics world and adds a capsule phantom
 * with its character proxy. Box makes obstacles whose user data points to a game object, and
 * Detect probes along +z and fills hitPoint, avoid and hit. The world must be shut down before the
 * game objects are given back, since its bodies still point to them.
 */
#include "Engine/Game/DetectAvoidance.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "TestSupport.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"

#include <cmath>
#include <vector>

using namespace PhysicsKit;

namespace AvoidanceTest {

/// A character at the origin heading along +z; obstacles are boxes owned by game objects, each made
/// as its kind.
class DetectAvoidanceTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Physics::HavokStartup();
        PhysicsShape* capsule = PhysicsShape::createCapsule(Vec3{0, -0.5f, 0}, Vec3{0, 0.5f, 0}, 0.4f);
        phantom = PhysicsPhantom::createShape(capsule, Transform{}, 0);
        // The phantom keeps its own reference to the shape, so the creating one can go; Box does
        // the same with its shape.
        capsule->removeReference();
        xHavok_GetWorld()->addPhantom(phantom);
        CharacterProxyInfo info;
        info.shapePhantom = phantom;
        proxy = PhysicsCharacterProxy::create(info);
    }
    void TearDown() override {
        // The proxy goes first, as it was built on the phantom; the phantom then leaves the world
        // before its last reference here is dropped.
        if (proxy) proxy->removeReference();
        xHavok_GetWorld()->removePhantom(phantom);
        phantom->removeReference();
        Physics::HavokShutdown();
        for (xEnt* object : made_) GiveBackMadeOfHandle(object);
        WorldTest::TearDown();
    }
    /// A fixed box centred at `at`, owned by `owner` (may be null).
    PhysicsBody* Box(const Vec3& half, const Vec3& at, xBase* owner) {
        PhysicsShape* shape = PhysicsShape::createBox(half, 0.0f);
        BodyInfo info;
        info.shape = shape;
        info.position = at;
        info.motionType = MotionType::Fixed;
        PhysicsBody* body = PhysicsBody::create(info);
        shape->removeReference();
        // This is the link from a body to its game object; a null owner stores 0.
        body->setUserData(reinterpret_cast<uintptr_t>(owner));
        xHavok_GetWorld()->addBody(body);
        // From here on the world holds the body, so the returned pointer is good only until the
        // body is removed.
        body->removeReference();
        return body;
    }
    bool Detect() { return DetectAvoidance(proxy, xVec3{0, 0, 0}, xVec3{0, 0, 1}, 1.0f, 1.0f, 10.0f, hitPoint, avoid, hit); }
    /// An object made of a new handle of the type, given back after the case.
    xBase* Object(const char* type) {
        // The id grows with the list, so each object gets its own handle. A failed creation
        // returns null and is not listed.
        xEnt* object = MadeOfHandle<xEnt>(0xA701 + made_.size(), type);
        if (object != nullptr) made_.push_back(object);
        return object;
    }

    PhysicsPhantom* phantom = nullptr;
    PhysicsCharacterProxy* proxy = nullptr;
    xVec3 hitPoint{}, avoid{};
    // A non-null marker that is never dereferenced, so a null afterwards proves that Detect
    // cleared it.
    xBase* hit = reinterpret_cast<xBase*>(uintptr_t{0x10});
    std::vector<xEnt*> made_;
};

} // namespace AvoidanceTest

using namespace AvoidanceTest;

TEST_F(DetectAvoidanceTest, AnObstacleAheadGivesItsNearSideAndTheWayAroundIt) {
    ASSERT_NE(proxy, nullptr);
    xBase* rock = Object("SimpleObjectOG");
    xBase* crate = Object("SimpleObjectOG");
    // Spans x from 0.2 to 1.2 with its near face at z = 5 - 0.5 = 4.5, while the crate's near face
    // is at 7.5. The centre lies at +0.7, so the way back to the travel line is -x.
    Box(Vec3{0.5f, 1, 0.5f}, Vec3{0.7f, 0, 5}, rock);
    Box(Vec3{0.5f, 1, 0.5f}, Vec3{0, 0, 8}, crate);
    ASSERT_TRUE(Detect());
    EXPECT_EQ(hit, rock) << "the nearer of the two";
    EXPECT_NEAR(hitPoint.z, 4.5f, 0.06f);
    EXPECT_NEAR(avoid.x, -1.0f, 1e-5f) << "from the obstacle's centre towards the travel line";
    EXPECT_EQ(avoid.y, 0.0f);
    EXPECT_NEAR(avoid.z, 0.0f, 1e-5f);
}

TEST_F(DetectAvoidanceTest, AnObstacleCentredOnTheLineGivesNoSide) {
    xBase* crate = Object("SimpleObjectOG");
    Box(Vec3{0.5f, 1, 0.5f}, Vec3{0, 0, 8}, crate);
    ASSERT_TRUE(Detect());
    EXPECT_EQ(hit, crate);
    // The centre has no sideways offset from the line, so there is no direction to normalise and
    // avoid stays zero although the hit is reported.
    EXPECT_EQ(avoid.x, 0.0f);
    EXPECT_EQ(avoid.z, 0.0f);
}

TEST_F(DetectAvoidanceTest, LevelGeometryPlayersOwnerlessAndDistantObjectsReportNothing) {
    zPlayer player;
    struct Case {
        const char* what;
        xBase* owner;
        float z;
    };
    // The first three boxes are within reach and differ only in owner; the last has a valid owner,
    // but its near face, at 10.5, lies past the probe length of 10.
    const Case cases[] = {{"level geometry", Object("BSP"), 5}, {"a player", &player, 5}, {"no owner", nullptr, 5},
                          {"beyond the probe", Object("SimpleObjectOG"), 11}};
    for (const Case& c : cases) {
        PhysicsBody* body = Box(Vec3{0.5f, 1, 0.5f}, Vec3{0, 0, c.z}, c.owner);
        // Set again for each case, because the call before left it null.
        hit = reinterpret_cast<xBase*>(uintptr_t{0x10});
        EXPECT_FALSE(Detect()) << c.what;
        EXPECT_EQ(hit, nullptr) << c.what;
        // Removed so that the next case meets only its own box, and before the local player goes
        // out of scope.
        xHavok_GetWorld()->removeBody(body);
    }
}

TEST_F(DetectAvoidanceTest, TheCastersOwnPhantomAndFloorsAreIgnored) {
    // A slope of 45 degrees would face the probe; a gentle ramp (normal y above 0.6) never does.
    xBase* ramp = Object("SimpleObjectOG");
    PhysicsShape* shape = PhysicsShape::createBox(Vec3{2, 0.5f, 2}, 0.0f);
    BodyInfo info;
    info.shape = shape;
    info.position = Vec3{0, -0.6f, 5};
    const float tilt = -0.35f; // about 40 degrees about x: the top faces up and towards the caster
    // A quaternion takes half the angle. Turning the up vector by -0.35 radians about x gives
    // roughly (0, 0.94, -0.34), which leans towards the caster while its y stays above 0.6.
    info.rotation = Quat{std::sin(tilt * 0.5f), 0, 0, std::cos(tilt * 0.5f)};
    info.motionType = MotionType::Fixed;
    PhysicsBody* body = PhysicsBody::create(info);
    shape->removeReference();
    body->setUserData(reinterpret_cast<uintptr_t>(ramp));
    xHavok_GetWorld()->addBody(body);
    body->removeReference();
    EXPECT_FALSE(Detect()) << "the proxy's own phantom at the start and the ramp's top both ignored";
}
