// The floating-object generator's pool of ten, the balloon animal's flight, bounces and pop, the
// crate's sinking and its pop on what lies below it, the push between two floating objects, the
// player's hit, "Kill", the events of the generator, the children it answers with and the refusal
// of records whose string or mass cannot work.
#include "Engine/Game/zBase.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCSnakeBTActions.h"
#include "Engine/Game/zTailTracker.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "MadeOfHandleSupport.h"
#include "TestSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"
#include "zVyrnFloatingObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Event ids as HandleEvent receives them: the first goes to the generator and releases an object,
// the other two go to a single object.
constexpr uint32_t kIncrement = 0x27A20803;
constexpr uint32_t kHit = 0x00130037;
constexpr uint32_t kKill = 0x0A20012A;

// Builds the generator as a plain member from a record in memory instead of loading a scene, so a
// test can reach into its pool and steps it by hand.
class zVyrnFloatingObjectGeneratorTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Physics::HavokStartup();
        // Drops any balloon generator left from before, so that the counts of balloons in use
        // start at 0.
        zBalloonGenerator::Destroy();
    }
    void TearDown() override {
        // Reset hands the balloons back while their generator still exists. Only then do the ten
        // objects give up their bodies, and all of that has to happen before HavokShutdown.
        generator_.Reset();
        for (zVyrnFloatingObject& o : generator_.pool) o.rpModel.Destroy();
        if (floor_) {
            xHavok_RemoveFromSimWorld(floor_);
            floor_ = nullptr;
        }
        zBalloonGenerator::Destroy();
        Physics::HavokShutdown();
        // Given back after the floor has left the world, because the floor's user data points at
        // the room. It runs in each test, also where Room was not called and the pointer is null.
        GiveBackMadeOfHandle(room_);
        WorldTest::TearDown();
    }
    void Build() { FloatingGeneratorBuild(generator_, record_); }
    /// A fixed box as the ground, its top at y = 0, owned by `owner`.
    void Floor(const xBase* owner) {
        PhysicsKit::PhysicsShape* box = PhysicsKit::PhysicsShape::createBox({50.0f, 1.0f, 50.0f});
        floor_ = xHavok_CreateRigidBody(box, PhysicsKit::MotionType::Fixed, 0.0f, 1.0f, 0.0f, eFixedLayer, 0.0f, 0.0f);
        // The body keeps the shape it was made with, so the reference held from creating the shape
        // is dropped here.
        box->removeReference();
        ASSERT_NE(floor_, nullptr);
        // The box is given by half sizes: a centre at -1 and a half height of 1 put its top at 0.
        floor_->setPosition({0.0f, -1.0f, 0.0f});
        // A contact learns from the user data what it has hit. The pointer is stored as an xBase,
        // so it has to be read back as one.
        floor_->setUserData(reinterpret_cast<uintptr_t>(owner));
        xHavok_AddToSimWorld(floor_, PhysicsKit::Activation::Activate);
    }
    /// The level's ground: a room, made of a room's handle as a level's is.
    const xBSP* Room() {
        // Kept in room_ for TearDown to give back. There is place for one room only, so call this
        // once in a test.
        room_ = MadeOfHandle<xBSP>(0x3A00, "BSP");
        return room_;
    }
    static float VelocityY(const zVyrnFloatingObject& o) { return o.rpModel.physicsRigidBody->linearVelocity().y; }

    // Declared before the generator and so destroyed after it; the generator does not outlive the
    // record it was built from.
    Zozu::zVyrnFloatingObjectGeneratorAsset record_ = FloatingGeneratorRecord();
    zVyrnFloatingObjectGenerator generator_;
    PhysicsKit::PhysicsBody* floor_ = nullptr;
    xBSP* room_ = nullptr;
};

TEST_F(zVyrnFloatingObjectGeneratorTest, TenObjectsGoOutAndAnEleventhIncrementReleasesNothing) {
    Build();
    for (int i = 0; i < 10; ++i) {
        // Ten units apart, so that no two of them touch.
        const xVec3 at{static_cast<float>(i) * 10.0f, 20.0f, 0.0f};
        const xVec3 facing{1.0f, 0.0f, 0.0f};
        ASSERT_TRUE(generator_.ActivateNextAvailable(&at, &facing)) << i << Captured();
    }
    // Equal to the pool's size, this means that nothing is free.
    EXPECT_EQ(generator_.firstInactive, 10);
    generator_.HandleEvent(nullptr, kIncrement, nullptr);
    EXPECT_EQ(generator_.firstInactive, 10);
    EXPECT_FALSE(generator_.ActivateNextAvailable(nullptr, nullptr));
    // "Kill" gives the object back at its next update; a second end of it changes nothing.
    generator_.pool[3].HandleEvent(nullptr, kKill, nullptr);
    // "Kill" only marks the object; the generator's step is what takes it out of play.
    generator_.TimeStep(1.0f / 60.0f);
    EXPECT_FALSE(generator_.pool[3].isActive);
    // The number falls to 9 although pool[3] is the free one, so it tells how many objects are
    // out, not which slot is empty.
    EXPECT_EQ(generator_.firstInactive, 9);
    // Ending an object that is already inactive must not lower the count again, or an object still
    // in play would be taken for a free one.
    generator_.DeactivateObject(generator_.pool[3]);
    EXPECT_EQ(generator_.firstInactive, 9);
    // The lowest free object goes next.
    generator_.HandleEvent(nullptr, kIncrement, nullptr);
    EXPECT_TRUE(generator_.pool[3].isActive);
    EXPECT_FALSE(generator_.pool[3].IsBalloonAnimal()) << "released by the event, it hangs under a balloon";
}

TEST_F(zVyrnFloatingObjectGeneratorTest, TheGeneratorAnswersWithItsTenObjectsAsChildren) {
    Build();
    EXPECT_EQ(zBase_GetChildrenBaseCount(&generator_), 10);
    EXPECT_EQ(zBase_GetChildBase(&generator_, 0), &generator_.pool[0]);
    EXPECT_EQ(zBase_GetChildBase(&generator_, 9), &generator_.pool[9]);
    // Ten is one past the last index and has to give null instead of reading beyond the pool.
    EXPECT_EQ(zBase_GetChildBase(&generator_, 10), nullptr);
    EXPECT_EQ(generator_.pool[4].baseType, 0x2Du);
    // The id alone therefore cannot tell one object from another, or from its generator.
    EXPECT_EQ(generator_.pool[4].id, generator_.id) << "every object carries the generator's id";
}

TEST_F(zVyrnFloatingObjectGeneratorTest, ABalloonAnimalRisesAndFallsByTheBounceLawAndPopsAfterTenSeconds) {
    Build();
    const xVec3 at{0.0f, 30.0f, 0.0f};
    const xVec3 facing{0.0f, 0.0f, 1.0f};
    // Given a place and a facing, the object goes out as a balloon animal; with null for both, as
    // in the tests further down, it goes out as a crate.
    ASSERT_TRUE(generator_.ActivateNextAvailable(&at, &facing));
    zVyrnFloatingObject& o = generator_.pool[0];
    // The facing is a unit vector along z, so the whole starting speed of 9 shows up there.
    EXPECT_FLOAT_EQ(o.rpModel.physicsRigidBody->linearVelocity().z, 9.0f);
    EXPECT_FALSE(xHavok_InSimWorld(o.balloon->rpModel.physicsRigidBody)) << "an animal's balloon is hidden";
    // No ground below: v.y = 4·0.8⁰ − 8t.
    for (int frame = 1; frame <= 30; ++frame) {
        generator_.TimeStep(0.1f);
        if (frame == 1 || frame == 5 || frame == 30) {
            // By this law the speed is 3.2 after the first step, 0 after the fifth and -20 after
            // the thirtieth.
            EXPECT_NEAR(VelocityY(o), 4.0f - 8.0f * 0.1f * frame, 1e-4f) << frame;
        }
    }
    EXPECT_EQ(o.bounceCount, 0);
    // Runs up to step 99, which is 9.9 s; the hundredth completes the ten seconds and sets the
    // mark, and one more step gives the object back.
    for (int frame = 31; frame < 100; ++frame) generator_.TimeStep(0.1f);
    EXPECT_TRUE(o.isActive) << "still alive before its tenth second ends";
    generator_.TimeStep(0.1f);
    EXPECT_TRUE(o.die);
    generator_.TimeStep(0.1f);
    EXPECT_FALSE(o.isActive);
    EXPECT_EQ(generator_.firstInactive, 0);
}

TEST_F(zVyrnFloatingObjectGeneratorTest, ABalloonAnimalOnTheGroundBouncesAfterAFiftiethOfASecondAndLowerEachTime) {
    Floor(Room());
    Build();
    // Its sphere's underside 0.5 above the ground: ray A meets the ground at 0.3 of its length and ray
    // B, cast back up, its own underside at 0.9, a gap of 0.2 of the ray (under 0.3).
    const xVec3 at{0.0f, 1.5f, 0.0f};
    const xVec3 facing{1.0f, 0.0f, 0.0f};
    ASSERT_TRUE(generator_.ActivateNextAvailable(&at, &facing)) << Captured();
    zVyrnFloatingObject& o = generator_.pool[0];
    // Less than the 0.05 s an animal must be in the air, so the ground is close enough but no
    // bounce may come yet.
    generator_.TimeStep(0.04f);
    EXPECT_EQ(o.bounceCount, 0) << "not before 0.05 s in the air";
    // Put back at the starting height, so that only the time has changed when the next step brings
    // it to 0.06 s.
    o.rpModel.physicsRigidBody->setPosition({0.0f, 1.5f, 0.0f});
    generator_.TimeStep(0.02f);
    EXPECT_EQ(o.bounceCount, 1);
    EXPECT_EQ(o.bounceTimer, 0.0f);
    // The timer restarts at 0, so nothing has been taken off for falling yet and the speed is the
    // new launch speed, 3.2. Along the ground 9 becomes 6.75.
    EXPECT_NEAR(VelocityY(o), 4.0f * 0.8f, 1e-5f);
    EXPECT_NEAR(o.rpModel.physicsRigidBody->linearVelocity().x, 9.0f * 0.75f, 1e-4f) << "a bounce takes a quarter of the speed along the ground";
    // A gap of 0.4 of the ray is too wide.
    o.rpModel.physicsRigidBody->setPosition({0.0f, 3.0f, 0.0f});
    generator_.TimeStep(0.1f);
    EXPECT_EQ(o.bounceCount, 1);
    // Past six bounces the test runs every frame.
    o.bounceCount = 7;
    o.rpModel.physicsRigidBody->setPosition({0.0f, 1.5f, 0.0f});
    generator_.TimeStep(0.01f);
    EXPECT_EQ(o.bounceCount, 8);
    // The exponent is the count after the bounce, 8, not the 7 set above, which leaves about 0.67
    // of the first 4.
    EXPECT_NEAR(VelocityY(o), 4.0f * std::pow(0.8f, 8.0f), 1e-5f);
}

TEST_F(zVyrnFloatingObjectGeneratorTest, ACrateSinksAtItsSetSpeedUnderItsBalloonOnItsString) {
    Build();
    ASSERT_TRUE(generator_.ActivateNextAvailable(nullptr, nullptr));
    zVyrnFloatingObject& o = generator_.pool[0];
    ASSERT_NE(o.balloon, nullptr);
    EXPECT_EQ(o.balloon->cord.numNodes, 4);
    generator_.TimeStep(0.1f);
    // One step is enough to reach the full sinking speed: it is set, not built up by gravity.
    EXPECT_FLOAT_EQ(VelocityY(o), -1.0f);
    // Root and body are both read after the same step; the attach point lies 1 above the body's
    // centre.
    const xVec3 root = o.balloon->cord.root;
    const xVec3 body = o.rpModel.GetPhysicsPosition();
    EXPECT_FLOAT_EQ(root.y, body.y + 1.0f) << "the string's root follows the body plus the attach point";
}

TEST_F(zVyrnFloatingObjectGeneratorTest, ACratePopsOnWhatLiesBelowItButNotOnAnotherFloatingObject) {
    Build();
    ASSERT_TRUE(generator_.ActivateNextAvailable(nullptr, nullptr));
    ASSERT_TRUE(generator_.ActivateNextAvailable(nullptr, nullptr));
    zVyrnFloatingObject& a = generator_.pool[0];
    zVyrnFloatingObject& b = generator_.pool[1];
    PhysicsKit::PhysicsBody* other = floor_;
    Floor(Room());
    other = floor_;
    // Another floating object below: no pop; a's downward speed goes to b at 70 % and a stops.
    a.rpModel.physicsRigidBody->setLinearVelocity({0.0f, -2.0f, 0.0f});
    // The normal points from the object towards what it touches, so -1 in y means the other one is
    // below. The other gets 70 % of -2, which is -1.4.
    a.CollideAndTransferEnergy({0.0f, -1.0f, 0.0f}, b.rpModel.physicsRigidBody);
    EXPECT_FALSE(a.die);
    EXPECT_TRUE(b.collisionOccured);
    EXPECT_FLOAT_EQ(b.collisionVelocity.y, -1.4f);
    EXPECT_FLOAT_EQ(a.rpModel.physicsRigidBody->linearVelocity().y, -2.0f) << "the contact only notes the change";
    const float aY = a.rpModel.GetPhysicsPosition().y;
    // The step carries out what the contact noted. Changing the speed inside the contact would
    // alter a body in the middle of its handling, so position and speed are expected to move only
    // here.
    generator_.TimeStep(0.1f);
    EXPECT_NEAR(a.rpModel.GetPhysicsPosition().y, aY + 2.0f * 0.01f, 1e-5f) << "pushed back along the normal";
    EXPECT_FLOAT_EQ(VelocityY(a), -1.0f) << "stopped, then sinking again";
    // A body below that is no floating object pops it; one beside it does not.
    a.CollideAndTransferEnergy({1.0f, 0.0f, 0.0f}, other);
    EXPECT_FALSE(a.die);
    // Slightly tilted but still mostly downward: the contact need not be exactly vertical to count
    // as below.
    a.CollideAndTransferEnergy({0.0f, -0.95f, 0.31f}, other);
    EXPECT_TRUE(a.die);
    generator_.TimeStep(0.1f);
    EXPECT_FALSE(a.isActive);
}

TEST_F(zVyrnFloatingObjectGeneratorTest, ABalloonAnimalPopsOnlyOnTheSnakesHead) {
    Build();
    ASSERT_TRUE(generator_.ActivateNextAvailable(nullptr, nullptr));
    zVyrnFloatingObject& a = generator_.pool[0];
    // Released with null for both it is a crate, so it is turned into an animal here; otherwise
    // the floor below would pop it.
    a.BalloonAnimal(true);
    zNPCBase snake;
    zNPCSnakeBTTailUpdateAction tail;
    zTailTracker& tracker = zTailTracker::sSingleton;
    // The tracker is shared by the whole program and is given two locals here, so End has to come
    // before they go out of scope.
    tracker.Begin(&tail, &snake);
    Floor(Room());
    a.CollideAndTransferEnergy({0.0f, -1.0f, 0.0f}, floor_);
    EXPECT_FALSE(a.die) << "ground below does not pop a balloon animal";
    // The normal is the one that would pop a crate, so the only reason to survive is that sphere 3
    // is not the head.
    a.CollideAndTransferEnergy({0.0f, -1.0f, 0.0f}, tracker.tailCollisionSphere[3].GetRigidBody(0));
    EXPECT_FALSE(a.die) << "the tail does not bite";
    // Sphere 0 is the head. The normal is sideways on purpose: for the bite the direction does not
    // matter.
    a.CollideAndTransferEnergy({1.0f, 0.0f, 0.0f}, tracker.tailCollisionSphere[0].GetRigidBody(0));
    EXPECT_TRUE(a.die);
    tracker.End();
}

TEST_F(zVyrnFloatingObjectGeneratorTest, APlayersHitMovesTheObjectByItsMeleeFactorOverItsMass) {
    Build();
    ASSERT_TRUE(generator_.ActivateNextAvailable(nullptr, nullptr));
    zVyrnFloatingObject& o = generator_.pool[0];
    // Mirrors the event's parameters: eight bytes that this test leaves at 0, then the hit as
    // three BE floats. The offset must stay at 8 or the object reads something else.
    struct HitParameters {
        uint8_t pad[8];
        BE<float> hit[3];
    } parameters{};
    parameters.hit[0] = 4.0f;
    parameters.hit[2] = -2.0f;
    zNPCBase notPlayer; // an NPC, of the NPC kind by its making
    // Sends the very parameters the player sends below, so the sender alone decides whether the
    // hit counts.
    o.HandleEvent(&notPlayer, kHit, reinterpret_cast<Zozu::EventAny*>(&parameters));
    EXPECT_EQ(o.rpModel.physicsRigidBody->linearVelocity().x, 0.0f) << "only a player's hit counts";
    zPlayer player;
    o.HandleEvent(&player, kHit, reinterpret_cast<Zozu::EventAny*>(&parameters));
    // The record's melee factor is 3 and its mass 2, so a hit of 4 gives a speed of 6 and one of
    // -2 gives -3.
    EXPECT_FLOAT_EQ(o.rpModel.physicsRigidBody->linearVelocity().x, 4.0f * 3.0f / 2.0f);
    EXPECT_FLOAT_EQ(o.rpModel.physicsRigidBody->linearVelocity().z, -2.0f * 3.0f / 2.0f);
}

TEST_F(zVyrnFloatingObjectGeneratorTest, ARiderIsOnlyALiveEntityAndAnIdOfNothingIsReportedOnce) {
    Build();
    ASSERT_TRUE(generator_.ActivateNextAvailable(nullptr, nullptr));
    zVyrnFloatingObject& o = generator_.pool[0];
    // Eight flag bytes and then the passenger's id, so the id is read from byte 8.
    struct DriveParameters {
        uint8_t flags[8];
        BE<uint64_t> passenger;
    } parameters{};
    parameters.flags[0] = 1;
    // An id that nothing in this test carries, so looking it up must fail.
    parameters.passenger = 0x00000002000C4F00ull;
    // Empties the log so that the search below sees only what these two events write.
    ClearCaptured();
    o.HandleEvent(nullptr, 0x3FE52B13, reinterpret_cast<Zozu::EventAny*>(&parameters));
    xBase notAnEntity{};
    // This time without parameters: the sender is the candidate, and it is a plain xBase, not an
    // entity. It is turned down as well, but without a second message.
    o.HandleEvent(&notAnEntity, 0x3FE52B13, nullptr);
    const std::string log = Captured();
    const std::string fault = "is no live entity to carry";
    ASSERT_NE(log.find(fault), std::string::npos) << log;
    // Searches again from just behind the first match; finding nothing there proves the message
    // came once over both events.
    EXPECT_EQ(log.find(fault, log.find(fault) + 1), std::string::npos) << "reported once";
    EXPECT_NE(log.find("0x00000002000C4F00"), std::string::npos) << log;
}

TEST_F(zVyrnFloatingObjectGeneratorTest, ResetGivesEveryObjectAndItsBalloonBack) {
    Build();
    ASSERT_TRUE(generator_.ActivateNextAvailable(nullptr, nullptr));
    ASSERT_TRUE(generator_.ActivateNextAvailable(nullptr, nullptr));
    // Crates draw their balloons from the group counted by firstInactiveA, one each.
    EXPECT_EQ(zBalloonGenerator::GetInstance()->firstInactiveA, 2);
    // One event to the generator empties both pools at once, with no step in between.
    generator_.HandleEvent(nullptr, 0xA8B93047, nullptr);
    EXPECT_EQ(generator_.firstInactive, 0);
    EXPECT_EQ(zBalloonGenerator::GetInstance()->firstInactiveA, 0);
    // The body is only taken out of the world; it still exists for the next release, until
    // TearDown destroys it.
    EXPECT_FALSE(xHavok_InSimWorld(generator_.pool[0].rpModel.physicsRigidBody));
}

TEST_F(zVyrnFloatingObjectGeneratorTest, EachStateChangeIsTraced) {
    Build();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Device));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(generator_.ActivateNextAvailable(nullptr, nullptr));
    // Release and reset both trace at once, so no step is needed: state 1 is out, state 0 is back
    // in the pool. The lines carry the generator's id, which its objects share.
    generator_.Reset();
    const std::string out = testing::internal::GetCapturedStdout();
    Host::GetHarness().SetTraces(0);
    EXPECT_NE(out.find("device 0x00000002000C4000 state 1"), std::string::npos) << out;
    EXPECT_NE(out.find("device 0x00000002000C4000 state 0"), std::string::npos) << out;
}

} // namespace
