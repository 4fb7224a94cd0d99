/*
 * Checks how the physics layer uses memory: starting and stopping with heap hooks, reference
 * counts, a refused allocation, and steps and queries that must not allocate. The tests compare
 * the fixture's allocation counter or free heap size before and after the work in question. Those
 * that stop the library or swap its hooks start it again with the normal ones before they end.
 */
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsQuery.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "PhysicsTestSupport.h"

using namespace PhysicsKit;

class PhysicsMemoryTest : public PhysicsTest {};

TEST_F(PhysicsMemoryTest, StartingTwiceOrWithoutAHeapIsRefused) {
    // The library is already running when the test body begins, so even valid hooks are refused
    // until PhysicsQuit.
    EXPECT_FALSE(PhysicsInit(PhysicsHeapHooks{&Allocate, &Release}));
    PhysicsQuit();
    EXPECT_FALSE(PhysicsInit(PhysicsHeapHooks{}));
    EXPECT_NE(Captured().find("physics: no heap"), std::string::npos);
    ASSERT_TRUE(PhysicsInit(PhysicsHeapHooks{&Allocate, &Release}));
}

TEST_F(PhysicsMemoryTest, TheInnerEngineTakesItsMemoryFromTheHooksAndGivesItAllBack) {
    const uint32_t before = allocations_;
    PhysicsWorld* world = PhysicsWorld::create(WorldInfo{});
    ASSERT_NE(world, nullptr);
    // The world's inner engine (dispatcher, broadphase, solver, pools) allocates far more than the
    // layer's own few objects.
    EXPECT_GT(allocations_ - before, 10u);
    EXPECT_LT(HeapFree(), startFree_);
    world->removeReference();
    // The free size must return exactly to its starting value, so a single block kept after the
    // world's release would fail here.
    EXPECT_EQ(HeapFree(), startFree_);
}

TEST_F(PhysicsMemoryTest, ReferencesCountHoldersAndTheObjectGoesAtZero) {
    PhysicsShape* sphere = PhysicsShape::createSphere(1.0f);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->referenceCount(), 1);
    PhysicsShape* list = PhysicsShape::createList(&sphere, 1);
    EXPECT_EQ(sphere->referenceCount(), 2); // the list holds its own
    sphere->removeReference();
    // The two live objects are the sphere and the list. Releasing the list then drops the last
    // hold on the sphere, which takes the count to 0.
    EXPECT_EQ(PhysicsReferenced::LiveObjects(), 2u); // still held by the list
    list->removeReference();
    EXPECT_EQ(PhysicsReferenced::LiveObjects(), 0u);
}

TEST_F(PhysicsMemoryTest, ARefusedAllocationStopsTheProgramWithAMessage) {
    PhysicsQuit();
    // Starting succeeds even though this hook returns null for any request; the failure appears
    // when a world is created.
    ASSERT_TRUE(PhysicsInit(PhysicsHeapHooks{[](size_t, size_t) -> void* { return nullptr; }, &Release}));
    // The statement runs in a child process, so its exit with code 1 does not end the test run,
    // and the parent carries on to restore the hooks.
    EXPECT_EXIT(PhysicsWorld::create(WorldInfo{}), ::testing::ExitedWithCode(1), "physics: out of memory");
    PhysicsQuit();
    ASSERT_TRUE(PhysicsInit(PhysicsHeapHooks{&Allocate, &Release}));
}

TEST_F(PhysicsMemoryTest, OnceAPileHasSettledAStepAllocatesNothing) {
    Held<PhysicsWorld> world(PhysicsWorld::create(WorldInfo{}));
    Held<PhysicsShape> floor(PhysicsShape::createBox(Vec3{10, 1, 10}));
    Held<PhysicsShape> box(PhysicsShape::createBox(Vec3{0.5f, 0.5f, 0.5f}));
    BodyInfo info;
    info.shape = floor;
    info.position = Vec3{0, -1, 0};
    info.motionType = MotionType::Fixed;
    Held<PhysicsBody> ground(PhysicsBody::create(info));
    world->addBody(ground);
    for (int i = 0; i < 8; ++i) {
        BodyInfo crate;
        crate.shape = box;
        // The floor's top is at y = 0 and a crate is 1 high, so crate i starts at 0.5 + i, resting
        // on the one below. Odd crates are shifted by 0.2 in x, which staggers the pile.
        crate.position = Vec3{0.2f * static_cast<float>(i % 2), 0.5f + 1.0f * static_cast<float>(i), 0};
        Held<PhysicsBody> body(PhysicsBody::create(crate));
        world->addBody(body);
    }
    // The box reaches up to y = 4 and so overlaps the lower crates, which puts phantom overlaps
    // into the measured steps as well.
    Held<PhysicsPhantom> trigger(PhysicsPhantom::createAabb(Vec3{-2, 0, -2}, Vec3{2, 4, 2}, 0));
    world->addPhantom(trigger);
    // One simulated second lets contacts form and storage grow before counting starts; the next 30
    // steps must get by with what is there.
    for (int i = 0; i < 60; ++i) {
        world->step(1.0f / 60.0f);
    }
    const uint32_t before = allocations_;
    for (int i = 0; i < 30; ++i) {
        world->step(1.0f / 60.0f);
    }
    EXPECT_EQ(allocations_, before);
}

TEST_F(PhysicsMemoryTest, APenetrationQueryOfAFewBodiesAllocatesNothingAndALongOneStillListsThemAll) {
    Held<PhysicsWorld> world(PhysicsWorld::create(WorldInfo{}));
    Held<PhysicsShape> ball(PhysicsShape::createSphere(0.2f));
    Held<PhysicsShape> slab(PhysicsShape::createBox(Vec3{50, 1, 1}, 0.0f));
    PhysicsCollidable probe(slab, Transform{}, 0);
    const auto addBalls = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            BodyInfo info;
            info.shape = ball;
            // Ball i sits at x = i - 40, so 80 balls span -40 to 39, inside the slab's half length
            // of 50. Being 1 apart with radius 0.2, they do not touch one another.
            info.position = Vec3{-40.0f + static_cast<float>(i), 0, 0};
            info.motionType = MotionType::Fixed;
            Held<PhysicsBody> body(PhysicsBody::create(info));
            world->addBody(body);
        }
    };
    addBalls(0, 10);
    // The collector is built before the counter is read, so only the query itself is measured.
    AllCdBodyPairCollector few;
    const uint32_t before = allocations_;
    world->getPenetrations(probe, few);
    EXPECT_EQ(allocations_, before);
    EXPECT_EQ(few.pairCount(), 10);

    addBalls(10, 80);
    // A fresh collector starts from zero pairs. Allocation is not checked for this longer list,
    // only that none of the 80 is dropped.
    AllCdBodyPairCollector many;
    world->getPenetrations(probe, many);
    EXPECT_EQ(many.pairCount(), 80);
}
