#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "PhysicsTestSupport.h"

using namespace PhysicsKit;

class PhysicsMemoryTest : public PhysicsTest {};

TEST_F(PhysicsMemoryTest, StartingTwiceOrWithoutAHeapIsRefused) {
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
    EXPECT_EQ(HeapFree(), startFree_);
}

TEST_F(PhysicsMemoryTest, ReferencesCountHoldersAndTheObjectGoesAtZero) {
    PhysicsShape* sphere = PhysicsShape::createSphere(1.0f);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->referenceCount(), 1);
    PhysicsShape* list = PhysicsShape::createList(&sphere, 1);
    EXPECT_EQ(sphere->referenceCount(), 2); // the list holds its own
    sphere->removeReference();
    EXPECT_EQ(PhysicsReferenced::LiveObjects(), 2u); // still held by the list
    list->removeReference();
    EXPECT_EQ(PhysicsReferenced::LiveObjects(), 0u);
}

TEST_F(PhysicsMemoryTest, ARefusedAllocationStopsTheProgramWithAMessage) {
    PhysicsQuit();
    ASSERT_TRUE(PhysicsInit(PhysicsHeapHooks{[](size_t, size_t) -> void* { return nullptr; }, &Release}));
    EXPECT_EXIT(PhysicsWorld::create(WorldInfo{}), ::testing::ExitedWithCode(1), "physics: out of memory");
    PhysicsQuit();
    ASSERT_TRUE(PhysicsInit(PhysicsHeapHooks{&Allocate, &Release}));
}
