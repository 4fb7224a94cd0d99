// There is no render thread: the frame steps run on the main thread, the render part of a frame under
// the recursive render lock. The names keep those of a threaded design. The renderer's own frame
// dump is off, so frame times are those of the frame loop.
#include "Source/Engine/Graphics/RenderThread.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Console/VI/VI.h"
#include "Source/Engine/Graphics/Channel.h"
#include "Source/Engine/Graphics/GraphicsModules.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/System/CriticalSection.h"
#include "Source/Engine/System/ModuleManager.h"

namespace Graphics {
namespace {
System::CriticalSection gRenderCS;
bool gInRenderPhase = false;

struct RenderPhase {
    RenderPhase() { gInRenderPhase = true; }
    ~RenderPhase() { gInRenderPhase = false; }
};
} // namespace

void RenderModule::InitCriticalSection() { gRenderCS.Create(); }

void StartRenderThread() {
    Channel::Create(nullptr, nullptr);
    PostRenderChannel::Create(nullptr, nullptr);
    RenderPhase phase;
    System::ModuleManager::RenderStartup();
}

void StopRenderThread() {
    Channel::Destroy();
    RenderPhase phase;
    System::ModuleManager::RenderShutdown();
}

void FrameStepBegin() {
    RenderPhase phase;
    System::ModuleManager::RenderFrameBegin();
}

void FrameStepEnd() {
    const uint32_t retraces = VIGetRetraceCount();
    System::ModuleManager::SwapUpdate();
    RenderLoopEnterCS();
    {
        RenderPhase phase;
        GXInvalidateVtxCache();
        GXInvalidateTexAll();
        SceneGraph::RenderFrame();
        System::ModuleManager::RenderFrameEnd();
        Memory::SwapRenderFrameBuffers();
        System::ModuleManager::SwapRender();
    }
    RenderLoopExitCS();
    // A frame whose drawing put no picture on the screen still takes its retrace.
    if (VIGetRetraceCount() == retraces) VIWaitForRetrace();
    OSYieldThread();
}

void RenderLoopEnterCS() { gRenderCS.Enter(); }
void RenderLoopExitCS() { gRenderCS.Leave(); }

int RenderLoopReleaseAll() {
    if (__atomic_load_n(&gRenderCS.owner, __ATOMIC_ACQUIRE) != OSGetCurrentThread() || gRenderCS.refcount <= 0) return 0;
    const int levels = gRenderCS.refcount;
    for (int i = 0; i < levels; ++i) gRenderCS.Leave();
    return levels;
}

void RenderLoopRetake(int levels) {
    for (int i = 0; i < levels; ++i) gRenderCS.Enter();
}
bool InRenderPhase() { return gInRenderPhase; }

const char* frameDumpGetNextFileName() { return nullptr; }
float frameDumpGetFPS() { return 60.0f; }

} // namespace Graphics
