#pragma once
// Benchmark support: the memory a benchmarked frame builds its drawing in (the thread's stack arena,
// a heap level, the frame allocators, the render build buffer and the scene graph's lists), given back
// in reverse order when the rig goes.

#include "Engine/Core/x/xMemMgr.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/ThreadStack.h"

struct FrameMemoryBenchRig {
    FrameMemoryBenchRig() {
        Memory::CreateThreadStack(0x80000, 0);
        xMemInitAllocList();
        level = xMemPushBase();
        Memory::CreateFrameAllocators();
        Graphics::g_renderBuildBuffer.Create();
        Graphics::SceneGraph::CreateLists();
    }
    ~FrameMemoryBenchRig() {
        Graphics::SceneGraph::DestroyLists();
        Graphics::g_renderBuildBuffer.Destroy();
        Memory::DestroyFrameAllocators();
        xMemPopBase(level);
        Memory::DestroyThreadStack();
    }
    FrameMemoryBenchRig(const FrameMemoryBenchRig&) = delete;
    FrameMemoryBenchRig& operator=(const FrameMemoryBenchRig&) = delete;

    int level = 0;
};
