/*
 * Takes a static holder through its life: its builder is attached, detached across a frame end,
 * and its memory block is handed back. The lists from SceneGraph::CreateLists must exist before
 * the holder attaches, so SetUp makes them and TearDown drops them.
 */
#include "Source/Engine/Graphics/StaticHolder.h"

#include "Source/Engine/Graphics/SceneGraph.h"
#include "TestSupport.h"

namespace Graphics {
namespace {

// What the allocator was asked to free.
struct FreeSeen {
    Memory::AbstractAllocator* allocator = nullptr;
    void* block = nullptr;
    unsigned long size = 0;
};
FreeSeen gHolderFreed;

class StaticHolderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(SceneGraph::CreateLists());
        gHolderFreed = {};
    }
    void TearDown() override {
        SceneGraph::DestroyLists();
        EngineTest::TearDown();
    }
};

TEST_F(StaticHolderTest, AHolderAttachesItsBuilderDetachesItAfterTheFrameAndGivesItsBlockBack) {
    StaticHolder holder;
    holder.Attach();
    EXPECT_TRUE(holder.builder.updateThread && holder.builder.attached && holder.builder.renderAttached);

    // The detach has two stages: attached drops at once, while renderAttached holds until
    // RenderFrameEnd clears it together with detachPending.
    holder.TailDetach();
    EXPECT_FALSE(holder.builder.attached);
    EXPECT_TRUE(holder.builder.detachPending);
    EXPECT_TRUE(holder.builder.renderAttached); // still drawn this frame
    SceneGraph::RenderFrameEnd();
    EXPECT_FALSE(holder.builder.detachPending || holder.builder.renderAttached);

    alignas(16) unsigned char block[96];
    holder.builderMem = block;
    holder.builderMemSize = sizeof block;
    // The block lives on the stack, so this callback just records its arguments and must not
    // release anything.
    Memory::AbstractAllocator allocator = {nullptr, [](Memory::AbstractAllocator* a, void* p, unsigned long n) { gHolderFreed = {a, p, n}; }};
    holder.Destroy(allocator);
    EXPECT_EQ(gHolderFreed.allocator, &allocator);
    EXPECT_EQ(gHolderFreed.block, block);
    EXPECT_EQ(gHolderFreed.size, 96u);
}

} // namespace
} // namespace Graphics
