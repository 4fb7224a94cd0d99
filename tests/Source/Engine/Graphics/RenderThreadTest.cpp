#include "Source/Engine/Graphics/RenderThread.h"

#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/VI/VI.h"
#include "Source/Engine/Graphics/GraphicsModules.h"
#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/System/ModuleManager.h"
#include "TestSupport.h"

#include <string>

namespace {

using System::Module;

// Writes each render event it takes part in into the pipe's call log, with whether the frame is in
// its render part and how much of the render frame allocator is in use.
class FrameProbe : public Module {
public:
    FrameProbe() { events.stage[0] = kEventSwapUpdate | System::kEventRenderFrameEnd | kEventSwapRender; }
    void SwapUpdate(int) override { Note("SwapUpdate"); }
    void RenderFrameEnd(int) override { Note("RenderFrameEnd"); }
    void SwapRender(int) override { Note("SwapRender"); }
    static void Note(const char* event) {
        GetGXCallLog().Add("%s phase %d allocator %d", event, Graphics::InRenderPhase(), Memory::renderFrameAllocator.pos);
    }
    static constexpr int32_t kEventSwapUpdate = Module::Bit(Module::EventType::SwapUpdate);
    static constexpr int32_t kEventSwapRender = Module::Bit(Module::EventType::SwapRender);
};

class RenderThreadTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        System::ModuleRegistrator::head = nullptr;
        System::ModuleRegistrator::size = 0;
        Memory::CreateFrameAllocators();
        Graphics::RenderModule::InitCriticalSection();
        // The frame's retrace is its own: no picture an earlier case's screen target finished waits
        // for its flip, as at the program's start.
        Graphics::ScreenRenderTargetWii::delayedFlipPending = false;
        postRetrace = VISetPostRetraceCallback(nullptr);
        VISetPostRetraceCallback(postRetrace);
    }
    void TearDown() override {
        // The controller library's handler listens again, as it does for the whole program.
        VISetPostRetraceCallback(postRetrace);
        // The modules' own exit: the scene graph's module frees the light kit list it made.
        System::ModuleManager::Shutdown();
        System::ModuleManager::Destroy();
        Graphics::SceneGraph::DestroyLists();
        Memory::DestroyFrameAllocators();
        EngineTest::TearDown();
    }
    VIRetraceCallback postRetrace = nullptr;
};

TEST_F(RenderThreadTest, TheFrameEndRunsItsStepsInOrderAndDetachesTheFramesNodesBeforeTheSwap) {
    FrameProbe probe;
    System::ModuleRegistrator probeEntry(&probe, "FrameProbe");
    System::ModuleRegistrator sceneGraphEntry(Graphics::sceneGraphModule, "Graphics::SceneGraphModule");
    ASSERT_TRUE(System::ModuleManager::Create());
    System::ModuleManager::Startup(); // the scene graph's lists
    Graphics::Node node;
    node.attached = true;
    Graphics::SceneGraph::AttachTemporaryNode(&node, [](Graphics::Node*) { GetGXCallLog().Add("detached"); });
    VISetPostRetraceCallback([](uint32_t) { GetGXCallLog().Add("retrace"); });
    Memory::renderFrameAllocator.pos = 128;
    GXCallLog& log = Host::GetHarness().GXCalls();
    log.Clear();
    log.SetOn(true);

    Graphics::FrameStepEnd();
    const std::string text = log.Text();
    const size_t swapUpdate = text.find("SwapUpdate phase 0 allocator 128\n");
    const size_t invalidate = text.find("GXInvalidateTexAll\n");
    const size_t frameEnd = text.find("RenderFrameEnd phase 1 allocator 128\n");
    const size_t detached = text.find("detached\n");
    const size_t swapRender = text.find("SwapRender phase 1 allocator 0\n");
    const size_t retrace = text.find("retrace\n");
    ASSERT_NE(retrace, std::string::npos) << text;
    EXPECT_LT(swapUpdate, invalidate) << text;
    EXPECT_LT(invalidate, frameEnd) << text;
    EXPECT_LT(invalidate, detached) << text;
    EXPECT_LT(frameEnd, swapRender) << text;
    EXPECT_LT(detached, swapRender) << text;
    EXPECT_LT(swapRender, retrace) << text;
    EXPECT_EQ(text.find("retrace\n", retrace + 1), std::string::npos) << "one retrace a frame: " << text;
    EXPECT_FALSE(node.attached);
    EXPECT_FALSE(Graphics::InRenderPhase());

    log.Clear();
    Graphics::FrameStepEnd(); // the node went with its frame
    EXPECT_EQ(std::string(log.Text()).find("detached"), std::string::npos);
}

} // namespace
