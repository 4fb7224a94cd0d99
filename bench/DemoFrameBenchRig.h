#pragma once
// Benchmark support: the demo level's frame (GXDemoLevel.h), made once for the process as the game
// makes its level, the pipe's workers of a run, and the display as the game starts it.

#include "bench/GXDemoLevel.h"

#include "Platform/Console/GX/GXWorkers.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Memory/ThreadStack.h"

// The workers of a run: its argument, or for runs without one the count a run starts with.
class GXBenchWorkers {
public:
    explicit GXBenchWorkers(int count) { Host::GetHarness().GXWorkers().SetCount(count); }
    ~GXBenchWorkers() { Host::GetHarness().GXWorkers().SetCount(GXWorkerControls::StartCount()); }
    GXBenchWorkers(const GXBenchWorkers&) = delete;
    GXBenchWorkers& operator=(const GXBenchWorkers&) = delete;
};

/// The level's frame, or null when it cannot be made.
inline GXScenes::DemoFrame* MadeDemoFrame() {
    static GXScenes::DemoFrame frame;
    static const bool made = [] {
        OSInit();
        if (!Memory::IsHeapInitialized) Memory::InitializePhysicalMemory();
        Memory::CreateThreadStack(0x80000, 0);
        return frame.Create();
    }();
    return made ? &frame : nullptr;
}

// The display as the game starts it: its buffers and the pipe's copy set-up, which the other
// benchmarks' pipe set-ups change; then, as at the game's render start-up, the render states'
// defaults and an empty sampler cache, which a pipe made afresh no longer has. The thread's stack
// arena and the render build buffer the level was made with are made again where another benchmark
// gave them back, and kept to the end of the process as the level is.
struct DemoDisplayBenchRig {
    DemoDisplayBenchRig() {
        if (!Memory::GetThreadStackAllocator()) Memory::CreateThreadStack(0x80000, 0);
        if (!Graphics::g_renderBuildBuffer.vertexMems[0]) Graphics::g_renderBuildBuffer.Create();
        Graphics::Display::Create();
        Graphics::RenderState::LoadDefaults();
        Graphics::SamplerState::InvalidateCache();
    }
    ~DemoDisplayBenchRig() { Graphics::Display::Destroy(); }
    DemoDisplayBenchRig(const DemoDisplayBenchRig&) = delete;
    DemoDisplayBenchRig& operator=(const DemoDisplayBenchRig&) = delete;
};
