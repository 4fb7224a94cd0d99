// Stand-in for the renderer until it is built: the frame steps dispatch their events in the
// renderer's order and pace the frame by the retrace; nothing is drawn, no render channel exists
// and no frame dump is written.
#include "Source/Engine/Graphics/RenderThread.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Console/VI/VI.h"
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
    RenderPhase phase;
    System::ModuleManager::RenderStartup();
}

void StopRenderThread() {
    RenderPhase phase;
    System::ModuleManager::RenderShutdown();
}

void FrameStepBegin() {
    RenderPhase phase;
    System::ModuleManager::RenderFrameBegin();
}

void FrameStepEnd() {
    System::ModuleManager::SwapUpdate();
    RenderLoopEnterCS();
    {
        RenderPhase phase;
        SceneGraph::RenderFrame();
        System::ModuleManager::RenderFrameEnd();
        Memory::SwapRenderFrameBuffers();
        System::ModuleManager::SwapRender();
    }
    RenderLoopExitCS();
    VIWaitForRetrace();
    OSYieldThread();
}

void RenderLoopEnterCS() { gRenderCS.Enter(); }
void RenderLoopExitCS() { gRenderCS.Leave(); }
bool InRenderPhase() { return gInRenderPhase; }

const char* frameDumpGetNextFileName() { return nullptr; }
float frameDumpGetFPS() { return 60.0f; }

} // namespace Graphics
