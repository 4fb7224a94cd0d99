/*
 * Checks the NPC's line of sight against real bodies in the physics world. The fixture starts
 * physics and makes two simple objects, `Wall` puts fixed boxes across the line from the origin to
 * z = 10, and `Clear` casts along it. What a hit means depends on the owner stored in the body's
 * user data and on the see-through property. The last test covers the cache, which keeps an answer
 * until its timer has run out or the caller forces a new cast.
 */
#include "Engine/Game/zNPCPerception.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zNPCEntity.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "TestSupport.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"

using namespace PhysicsKit;

namespace PerceptionLOSTest {

/// An object 10 ahead of the origin, looked at from there through the physics world.
class zNPCPerceptionLOSTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Physics::HavokStartup();
        // Simple objects, made of their handles as a level's are.
        seen = MadeOfHandle<zEntSimpleObj>(0x5EE1, "SimpleObjectOG");
        other = MadeOfHandle<zEntSimpleObj>(0x5EE2, "SimpleObjectOG");
        ASSERT_TRUE(seen && other);
        seen->frame = &seenFrame;
        seenFrame.mat.pos = {0.0f, 0.0f, 10.0f};
    }
    void TearDown() override {
        Physics::HavokShutdown();
        // `seenFrame` belongs to the fixture and not to the object, so the link is cut before the
        // object is given back.
        if (seen) seen->frame = nullptr;
        GiveBackMadeOfHandle(seen);
        GiveBackMadeOfHandle(other);
        WorldTest::TearDown();
    }
    /// A wall across the sight line at z, owned by `owner` (may be null).
    PhysicsBody* Wall(float z, const xBase* owner) {
        PhysicsShape* shape = PhysicsShape::createBox(Vec3{3, 3, 0.25f}, 0.0f);
        BodyInfo info;
        info.shape = shape;
        info.position = Vec3{0, 0, z};
        info.motionType = MotionType::Fixed;
        PhysicsBody* body = PhysicsBody::create(info);
        // The body holds its own reference to the shape, so the one from creation is given up
        // here.
        shape->removeReference();
        // The owner's address is how the sight test tells whose body it has hit. Null stays null
        // and means a body without an owner.
        body->setUserData(reinterpret_cast<uintptr_t>(owner));
        xHavok_GetWorld()->addBody(body);
        // From here the world keeps the body alive. The returned pointer is borrowed and ends with
        // the physics world at the latest.
        body->removeReference();
        return body;
    }
    static bool Clear(zNPCEntity* npc, xEnt* target) { return zNPCPerception::CheckLineOfSight({0, 0, 0}, {0, 0, 10}, npc, target); }

    xEntFrame seenFrame{};
    zEntSimpleObj* seen = nullptr;
    zEntSimpleObj* other = nullptr;
    zNPCEntity body;
};

} // namespace PerceptionLOSTest

using namespace PerceptionLOSTest;

TEST_F(zNPCPerceptionLOSTest, OnlyTheTwoEndsAndSeeThroughObjectsLetTheSightPass) {
    EXPECT_TRUE(Clear(&body, seen)) << "nothing in the way";
    PhysicsBody* wall = Wall(5, other);
    EXPECT_FALSE(Clear(&body, seen));
    wall->addProperty(zNPCPerception::kSeeThroughProperty, 1);
    EXPECT_TRUE(Clear(&body, seen)) << "property 7777";
    // The see-through wall at 5 is still there, so this sight passes three bodies, each let
    // through for a different reason.
    Wall(3, &body);
    Wall(8, seen);
    EXPECT_TRUE(Clear(&body, seen)) << "the NPC's own body and the target's";
    Wall(6, nullptr);
    EXPECT_FALSE(Clear(&body, seen)) << "a hit without an owner blocks";
    // Both ends lie at z = 6, in the middle of the ownerless wall that blocked the sight just
    // before. Without length the answer is still clear.
    EXPECT_TRUE(zNPCPerception::CheckLineOfSight({0, 0, 6}, {0, 0, 6}, &body, seen)) << "a sight without length";
    EXPECT_EQ(Captured(), "");
}

TEST_F(zNPCPerceptionLOSTest, TheSightIsCastAtMostEveryHalfSecondUnlessForced) {
    zNPCPerceptionTarget::zLOSCache cache;
    EXPECT_TRUE(cache.CheckLineOfSight(nullptr, seen, false)) << "the first question casts";
    EXPECT_EQ(cache.LOSTimer, 0.5f);
    Wall(5, other);
    // 0.05 s is left on the timer, so the next question gets the stored answer although a wall now
    // stands in the way.
    cache.LOSTimer -= 0.45f;
    EXPECT_TRUE(cache.CheckLineOfSight(nullptr, seen, false)) << "cached";
    EXPECT_FALSE(cache.CheckLineOfSight(nullptr, seen, true)) << "forced";
    cache.LOSTimer = -0.01f;
    // Restarting physics removes the wall. The last answer was false, so a true one can only come
    // from a new cast.
    Physics::HavokShutdown();
    Physics::HavokStartup();
    EXPECT_TRUE(cache.CheckLineOfSight(nullptr, seen, false)) << "expired";
}
