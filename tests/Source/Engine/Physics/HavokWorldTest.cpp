/*
 * Tests the engine's physics world: its settings, its layer filter, its memory use and what a
 * restart or rebuild leaves behind. The fixture starts physics on top of the engine's heaps for
 * each test and stops it again. A matrix written out by hand serves as the expected answer for
 * layer collisions, and it is compared both with the filter itself and with spheres that really
 * collide in a simulated step. The memory tests rely on the arenas' free sizes and on the pool
 * manager to see where blocks went.
 */
#include "Source/Engine/Physics/HavokWorld.h"

#include "Platform/Console/Memory/ExpHeap.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/PoolManager.h"
#include "TestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class HavokWorldTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics::HavokStartup();
    }
    // Physics stops before the engine's tear-down, since its blocks come from the engine's pools
    // and arenas.
    void TearDown() override {
        Physics::HavokShutdown();
        EngineTest::TearDown();
    }
};

// Each row: the layers of 1 to 19 that the row's layer collides with.
const std::vector<std::vector<int>> kHavokMatrixRows = {
    {},
    {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19},
    {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 18, 19},
    {4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19},
    {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
    {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 17, 18, 19},
    {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 15, 17, 18, 19},
    {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 15, 17, 18, 19},
    {1, 2, 15},
    {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 17, 18, 19},
    {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19},
    {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13, 15, 17, 18},
    {1, 2, 3, 4, 5, 6, 7, 9, 10, 15, 17},
    {1, 2, 3, 4, 5, 6, 9, 10, 11, 13, 14, 15, 19},
    {3, 4, 9, 10, 13, 17},
    {4, 6, 7, 8, 10, 11, 12, 13, 17, 18},
    {1, 3, 4},
    {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 14, 15},
    {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 15},
    {1, 2, 3, 4, 5, 6, 7, 9, 10, 13},
};

bool MatrixSaysTouch(int a, int b) {
    // This test must come before the range check: layer 0 touches even layers above 19, so (0, 31)
    // is true while (31, 5) is false. It also means row 0 is never read, which is why that row can
    // stay empty.
    if (a == 0 || b == 0) return true;
    if (a > 19 || b > 19) return false;
    // Only row a is searched, so a pair gives the same answer in both orders only while the table
    // is kept symmetric.
    for (int l : kHavokMatrixRows[a]) {
        if (l == b) return true;
    }
    return false;
}

// What one run of the physics takes from the arenas it gives back when it stops: a level after a
// level, or a test after a test, starts with the memory the first one had.
TEST_F(HavokWorldTest, StoppingAndStartingAgainLeavesTheArenasAsTheyWere) {
    const auto arenasFree = [] {
        return MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle) + MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle);
    };
    // Measured with physics already running, so each restart is compared with the same state; four
    // rounds make a loss that adds up show.
    const uint32_t running = arenasFree();
    for (int restart = 1; restart <= 4; ++restart) {
        Physics::HavokShutdown();
        Physics::HavokStartup();
        EXPECT_EQ(arenasFree(), running) << "restart " << restart;
    }
}

TEST_F(HavokWorldTest, TheWorldHasTheGamesGravityAndBoxAndStartsEmpty) {
    PhysicsKit::PhysicsWorld* world = Physics::GetSimWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->gravity().y, -9.8f);
    EXPECT_EQ(world->gravity().x, 0.0f);
    EXPECT_EQ(world->info().boxMin.x, -1600.0f);
    EXPECT_EQ(world->info().boxMax.z, 1600.0f);
    EXPECT_EQ(world->info().border, PhysicsKit::BorderBehaviour::FixBodies);
    EXPECT_EQ(world->bodyCount(), 0);
}

// Two overlapping spheres with layers (A, B) push apart after one step exactly when the matrix lets
// them touch. Every pair sits in its own spot of one world.
TEST_F(HavokWorldTest, TwoOverlappingSpheresTouchAfterOneStepExactlyWhenTheMatrixSays) {
    PhysicsKit::PhysicsWorld* world = Physics::GetSimWorld();
    PhysicsKit::PhysicsShape* sphere = PhysicsKit::PhysicsShape::createSphere(1.0f);
    struct Pair {
        int a, b;
        PhysicsKit::PhysicsBody* first;
        PhysicsKit::PhysicsBody* second;
    };
    std::vector<Pair> pairs;
    for (int a = 0; a < 32; ++a) {
        // Starting b at a visits each unordered pair once, same-layer pairs included: 32 * 33 / 2
        // = 528 pairs.
        for (int b = a; b < 32; ++b) {
            // Pairs stand 10 units apart in rows of 24, so that no pair reaches its neighbours.
            // Pair 25 lands at x = 1 * 10 - 120 = -110 and z = -110; the 528 pairs fill 22 rows,
            // well inside the 1600 box.
            const float x = static_cast<float>(pairs.size() % 24) * 10.0f - 120.0f;
            const float z = static_cast<float>(pairs.size() / 24) * 10.0f - 120.0f;
            PhysicsKit::BodyInfo info;
            info.shape = sphere;
            info.position = {x, 0.0f, z};
            info.filterInfo = static_cast<uint32_t>(a);
            PhysicsKit::PhysicsBody* first = PhysicsKit::PhysicsBody::create(info);
            // With radius 1 and centres 1 apart the spheres overlap by 1, so an enabled pair has
            // to be pushed apart in the first step.
            info.position = {x + 1.0f, 0.0f, z};
            info.filterInfo = static_cast<uint32_t>(b);
            PhysicsKit::PhysicsBody* second = PhysicsKit::PhysicsBody::create(info);
            world->addBody(first);
            world->addBody(second);
            pairs.push_back({a, b, first, second});
        }
    }
    ASSERT_TRUE(world->step(1.0f / 60.0f));
    std::string wrong;
    for (const Pair& p : pairs) {
        const float gap = p.second->position().x - p.first->position().x;
        // Gravity acts along y only, so the gap in x grows from 1 only through contact; 1e-4
        // absorbs rounding in the positions.
        const bool touched = gap > 1.0f + 1e-4f;
        if (touched != MatrixSaysTouch(p.a, p.b)) wrong += "(" + std::to_string(p.a) + "," + std::to_string(p.b) + ") ";
        p.first->removeReference();
        p.second->removeReference();
    }
    EXPECT_EQ(wrong, "");
    // The pairs a developer might smooth away.
    EXPECT_FALSE(MatrixSaysTouch(1, 1));
    EXPECT_TRUE(MatrixSaysTouch(16, 3));
    EXPECT_FALSE(MatrixSaysTouch(8, 8));
    EXPECT_FALSE(MatrixSaysTouch(12, 13));
    EXPECT_TRUE(MatrixSaysTouch(19, 13));
    sphere->removeReference();
}

TEST_F(HavokWorldTest, TheLayerFilterIsSymmetricAndLayer31TouchesOnlyLayer0) {
    PhysicsKit::PhysicsFilter* filter = Physics::CreateLayerFilter();
    for (int a = 0; a < 32; ++a) {
        // Both orders of a pair are asked, unlike in the sphere test, so a filter that sets only
        // half of a pair fails here.
        for (int b = 0; b < 32; ++b) EXPECT_EQ(filter->isLayerPairEnabled(a, b), MatrixSaysTouch(a, b)) << a << "," << b;
    }
    filter->removeReference();
}

TEST_F(HavokWorldTest, ARebuildLeavesAnEmptyWorldOfTheSameMaking) {
    PhysicsKit::PhysicsShape* sphere = PhysicsKit::PhysicsShape::createSphere(1.0f);
    PhysicsKit::BodyInfo info;
    info.shape = sphere;
    PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
    Physics::GetSimWorld()->addBody(body);
    Physics::HavokRebuildWorld();
    // The test still holds its own reference, so the body outlives the old world and can show that
    // it was detached from it.
    EXPECT_EQ(body->world(), nullptr);
    body->removeReference();
    sphere->removeReference();
    // The world must be fetched again, since the rebuild replaces the one used above.
    PhysicsKit::PhysicsWorld* world = Physics::GetSimWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->bodyCount(), 0);
    EXPECT_EQ(world->info().boxMin.y, -1600.0f);
    EXPECT_EQ(world->info().boxMax.y, 1600.0f);
    EXPECT_FALSE(world->filter()->isLayerPairEnabled(1, 1));
}

TEST_F(HavokWorldTest, TheKitsSmallBlocksComeFromThePoolsAlignedTo16) {
    for (size_t size : {size_t{1}, size_t{4}, size_t{20}, size_t{48}, size_t{49}, size_t{4096}}) {
        void* block = Physics::HavokAlloc(size, 16);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
        // 48 is the largest size served by a pool: it reports a block size, while 49 and 4096
        // report 0 and so come from elsewhere.
        EXPECT_EQ(Memory::globalHeapBlockAllocatorMain->GetMemorySize(block) != 0, size <= 48) << size;
        Physics::HavokFree(block);
    }
    // A size of 0 gives null, and the free function accepts null, so the two can be paired without
    // a check.
    EXPECT_EQ(Physics::HavokAlloc(0, 16), nullptr);
    Physics::HavokFree(nullptr);
}

} // namespace
