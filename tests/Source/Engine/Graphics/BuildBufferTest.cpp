/*
 * The tests follow the double-buffered vertex and index memory that rendering fills each frame.
 * Startup allocates two pairs of blocks; allocations advance through the current pair, the
 * hand-over records how much was used and closes it, and the frame end switches to the other pair,
 * emptied. A suppressed swap keeps one pair filling instead. The buffer is a global object, so the
 * fixture starts it up and shuts it down around each test.
 */
#include "Source/Engine/Graphics/BuildBuffer.h"

#include "Source/Engine/Graphics/Channel.h"
#include "Source/Engine/Graphics/GraphicsModules.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "TestSupport.h"

namespace {

using Graphics::BuildBuffer;

// A size in bytes, 1441792, whereas the index limit below counts indices, 131072 of them.
constexpr int kVertexMax = 0x160000;
constexpr int kIndexMax = 0x20000;

class BuildBufferTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Memory::InitializePhysicalMemory();
        // The flag lives in a shared module object, so it is cleared before and after each test to
        // keep one test's setting from reaching the next.
        Graphics::buildMemoryModule->hackSuppressRenderSwap = false;
        Graphics::buildMemoryModule->RenderStartup(0);
    }
    void TearDown() override {
        Graphics::buildMemoryModule->hackSuppressRenderSwap = false;
        Graphics::buildMemoryModule->RenderShutdown(0);
        EngineTest::TearDown();
    }
    // Both references name the global buffer, so what they show is its live state after each call.
    BuildBuffer& buffer = Graphics::g_renderBuildBuffer;
    BuildBuffer::BufferStruct& current = Graphics::g_renderBuildBuffer.current;
};

TEST_F(BuildBufferTest, TheFirstFrameFillsPairOneAndEveryFrameEndSwitchesToTheOtherEmptied) {
    EXPECT_EQ(buffer.vertexMaxSize, kVertexMax);
    EXPECT_EQ(buffer.indexMaxCount, kIndexMax);
    for (int pair = 0; pair < 2; ++pair) {
        ASSERT_NE(buffer.vertexMems[pair], nullptr);
        ASSERT_NE(buffer.indexMems[pair], nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.vertexMems[pair]) % 32, 0u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.indexMems[pair]) % 32, 0u);
    }
    // Pair 1 is current after startup, and each frame end moves to the other one.
    const int pairs[] = {1, 0, 1};
    for (int pair : pairs) {
        SCOPED_TRACE(pair);
        EXPECT_EQ(current.buf, pair);
        EXPECT_EQ(current.active, 1);
        EXPECT_EQ(current.vertexMem, buffer.vertexMems[pair]);
        EXPECT_EQ(current.indexMem, buffer.indexMems[pair]);
        EXPECT_EQ(current.vertexSize, 0);
        EXPECT_EQ(current.indexCount, 0);
        EXPECT_EQ(buffer.AllocVertices(100), buffer.vertexMems[pair]);
        EXPECT_EQ(buffer.AllocIndices(16), buffer.indexMems[pair]);
        buffer.HandOverToRender();
        EXPECT_EQ(current.active, 0);
        // 100 bytes round up to 128, and a margin of 32 follows.
        EXPECT_EQ(current.vertexSizeUpload, 128 + 32);
        EXPECT_EQ(current.indexCountUpload, 16);
        Graphics::buildMemoryModule->RenderFrameEnd(0);
        EXPECT_EQ(current.vertexSizeUpload, 0);
        EXPECT_EQ(current.indexCountUpload, 0);
    }
}

TEST_F(BuildBufferTest, AVertexRequestFitsWhenItsRoundedSizeAndMarginFit) {
    struct Case {
        int used;
        int bytes;
        bool fits;
    };
    // A request takes its size rounded up to 32 plus 32 more. From empty, the maximum less 32 fits
    // exactly, but one byte more rounds up to the full maximum and leaves no margin. For the same
    // reason zero bytes fit with 32 left and fail in a full block.
    const Case cases[] = {
        {0, 1, true},
        {0, kVertexMax - 32, true},
        {0, kVertexMax - 31, false},
        {64, kVertexMax - 64 - 32, true},
        {64, kVertexMax - 64 - 32 + 1, false},
        {kVertexMax - 32, 0, true},
        {kVertexMax - 32, 1, false},
        {kVertexMax, 0, false},
        {0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.used << " + " << c.bytes);
        // Setting the fill level directly reaches the boundary cases without a chain of
        // allocations.
        current.vertexSize = c.used;
        unsigned char* got = buffer.AllocVertices(c.bytes);
        if (c.fits) {
            EXPECT_EQ(got, current.vertexMem + c.used);
            EXPECT_EQ(current.vertexSize, c.used + (c.bytes + 31) / 32 * 32 + 32);
        } else {
            EXPECT_EQ(got, nullptr);
            EXPECT_EQ(current.vertexSize, c.used);
        }
    }
    current.vertexSize = 0;
    unsigned char* first = buffer.AllocVertices(5);
    // The first request takes 32 + 32 = 64 bytes; 33 bytes then round up to 64 and take 96 with
    // the margin.
    EXPECT_EQ(buffer.AllocVertices(33), first + 64);
    EXPECT_EQ(current.vertexSize, 64 + 96);
}

TEST_F(BuildBufferTest, AnIndexRequestFitsInWholeIndicesUpToTheBlocksCount) {
    EXPECT_EQ(buffer.AllocIndices(kIndexMax + 1), nullptr);
    EXPECT_EQ(current.indexCount, 0);
    EXPECT_EQ(buffer.AllocIndices(3), current.indexMem);
    // Indices are neither rounded nor given a margin, so 3 and the maximum less 3 fill the block
    // exactly.
    EXPECT_EQ(buffer.AllocIndices(kIndexMax - 3), current.indexMem + 3);
    EXPECT_EQ(buffer.AllocIndices(1), nullptr);
    EXPECT_EQ(buffer.AllocIndices(-1), nullptr);
    EXPECT_EQ(current.indexCount, kIndexMax);
}

TEST_F(BuildBufferTest, WithTheSwapSuppressedOnePairKeepsFillingAcrossFramesUntilFull) {
    Graphics::buildMemoryModule->hackSuppressRenderSwap = true;
    // With its margin each request takes exactly half the block. Two of them, a frame apart, fill
    // it, and then even an empty request is refused.
    const int request = kVertexMax / 2 - 32;
    EXPECT_EQ(buffer.AllocVertices(request), buffer.vertexMems[1]);
    Graphics::buildMemoryModule->RenderFrameEnd(0);
    EXPECT_EQ(current.buf, 1);
    EXPECT_EQ(buffer.AllocVertices(request), buffer.vertexMems[1] + kVertexMax / 2);
    Graphics::buildMemoryModule->RenderFrameEnd(0);
    EXPECT_EQ(buffer.AllocVertices(0), nullptr);
}

TEST_F(BuildBufferTest, ShutDownGivesTheBlocksBackAndNothingCanBeTakenAfter) {
    // The fixture shuts down again after the test, so a second shutdown must be harmless.
    Graphics::buildMemoryModule->RenderShutdown(0);
    EXPECT_EQ(current.active, 0);
    for (int pair = 0; pair < 2; ++pair) {
        EXPECT_EQ(buffer.vertexMems[pair], nullptr);
        EXPECT_EQ(buffer.indexMems[pair], nullptr);
    }
    EXPECT_EQ(buffer.AllocVertices(32), nullptr);
    EXPECT_EQ(buffer.AllocIndices(1), nullptr);
}

TEST_F(EngineTest, BothRenderChannelsShareOneBufferFromStartToStop) {
    Graphics::Channel::Create(nullptr, nullptr);
    Graphics::PostRenderChannel::Create(nullptr, nullptr);
    ASSERT_NE(Graphics::Channel::buffer, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Graphics::Channel::buffer) % 16, 0u);
    // The size is a lower bound, since the allocator may hand out a larger block.
    EXPECT_GE(Memory::GetMemorySize(Graphics::Channel::buffer), 16384);
    EXPECT_EQ(Graphics::PostRenderChannel::buffer, Graphics::Channel::buffer);
    Graphics::Channel::Destroy();
    EXPECT_EQ(Graphics::Channel::buffer, nullptr);
}

} // namespace
