/*
 * Covers what system start-up leaves ready for the game, the bump allocator behind movie memory,
 * and the game clock. The movie test works on the global binkMemAlloc, which it points at a block
 * of its own and clears at the end. Its steps depend on each other, since each expected address
 * follows from the sizes asked for before it.
 */
#include "Engine/Core/Wii/iSystem.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xMemMgr.h"
#include "TestSupport.h"

namespace {

TEST_F(EngineTest, SystemInitPreparesGameMemoryTablesAndIdentity) {
    iSystemInit(4);
    // Row n of the triangle starts at n * (n + 1) / 2, so C(4, 2) sits at index 10 + 2 = 12.
    EXPECT_EQ(binom_triangle[4 * 5 / 2 + 2], 6); // C(4, 2)
    EXPECT_EQ(binom_triangle[31 * 32 / 2 + 16], 300540195); // C(31, 16)
    const float identity[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    const xVec3* rows[4] = {&g_I3.right, &g_I3.up, &g_I3.at, &g_I3.pos};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(rows[r]->x, identity[r][0]);
        EXPECT_EQ(rows[r]->y, identity[r][1]);
        EXPECT_EQ(rows[r]->z, identity[r][2]);
    }
    void* block = xMemAlloc(Memory::GlobalHeapMain, 64, 16, eMemMgrTag_Debug);
    EXPECT_NE(block, nullptr); // the allocation list exists
}

TEST_F(EngineTest, MovieMemoryBumpsBy32ByteStepsWithinItsBlock) {
    alignas(32) static unsigned char block[256];
    binkMemAlloc = {block, block, block + sizeof block};
    // Sizes round up to a multiple of 32: 1 takes 32 bytes, 33 takes 64, 0 takes none and 100
    // takes 128. That puts the position at 32 + 64 + 128 = 224 of 256.
    EXPECT_EQ(MemAlloc(1), block);
    EXPECT_EQ(MemAlloc(33), block + 32);
    EXPECT_EQ(MemAlloc(0), block + 96);
    EXPECT_EQ(AllocAudioMem(100), block + 96);
    EXPECT_EQ(binkMemAlloc.current, block + 224);
    // What passes the end is refused and leaves the position where it was.
    EXPECT_EQ(MemAlloc(33), nullptr);
    EXPECT_EQ(Captured(), "Movie memory: 33 bytes asked for, 32 left\n");
    // Rounding this size up in 32 bits would wrap to 0 and seem to fit, yet it must be refused.
    EXPECT_EQ(MemAlloc(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(MemAlloc(32), block + 224);
    EXPECT_EQ(binkMemAlloc.current, block + sizeof block);
    // Freeing does not move the position back, even for the block's first address.
    FreeMem(block);
    EXPECT_EQ(binkMemAlloc.current, block + sizeof block);
    binkMemAlloc = {};
    EXPECT_EQ(MemAlloc(0), nullptr);
}

TEST(iSystemTest, GameClock) {
    iTimeSetGame(2.5f);
    iTimeGameAdvance(0.25f);
    EXPECT_EQ(sGameTime, 2.75f);
}

} // namespace
