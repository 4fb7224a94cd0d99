#include "Source/Engine/Graphics/BuildBuffer.h"

#include "Source/Engine/Memory/GlobalHeap.h"
#include "TestSupport.h"

namespace {

using Graphics::BuildBuffer;

TEST_F(EngineTest, BuildMemoryIsTakenAt32ByteBoundariesUntilTheBlockIsFull) {
    Memory::InitializePhysicalMemory();
    BuildBuffer buffer;
    EXPECT_EQ(buffer.Alloc(32), nullptr); // no block yet
    ASSERT_TRUE(buffer.Create());
    unsigned char* first = buffer.Alloc(5);
    EXPECT_EQ(first, buffer.current.vertexMem);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 32, 0u);
    EXPECT_EQ(buffer.Alloc(1), first + 32);
    EXPECT_EQ(buffer.current.vertexSize, 33);
    EXPECT_EQ(buffer.Alloc(BuildBuffer::kVertexBlockBytes - 64 + 1), nullptr);
    EXPECT_EQ(buffer.current.vertexSize, 33);
    EXPECT_EQ(buffer.Alloc(BuildBuffer::kVertexBlockBytes - 64), first + 64);
    EXPECT_EQ(buffer.Alloc(1), nullptr);
    EXPECT_EQ(buffer.Alloc(-1), nullptr);
    buffer.Swap();
    EXPECT_EQ(buffer.Alloc(1), buffer.vertexMems[0]);
    buffer.Destroy();
    EXPECT_EQ(buffer.Alloc(1), nullptr);
}

} // namespace
