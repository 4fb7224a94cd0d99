// The renderer's modules take their places in the dispatch order. The light kits, which the scene
// graph module starts and stops, come with a later part of the renderer.
#include "Source/Engine/Graphics/GraphicsModules.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/MaterialDepot.h"
#include "Source/Engine/Graphics/LightKit.h"
#include "Source/Engine/Graphics/RenderState.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/System/CoreTasking.h"
#include "Source/Engine/System/Tasking.h"

using namespace System;

BuilderModule::BuilderModule() { events.stage[0] = kEventStartup | kEventShutdown; }
const RelativePriority* BuilderModule::GetPriority(int& count) const {
    // The table is static because the returned rows must outlive the call. They are filled on each
    // call, so the module pointers are read as they stand then and not while globals are still
    // being constructed. The other GetPriority methods here work the same way.
    static RelativePriority r[2];
    r[0] = {PRIORITY_AFTER, System::coreTaskingModule, kEventStartup};
    r[1] = {PRIORITY_AFTER, System::taskingModule, kEventShutdown};
    return RelationTable(r, count);
}

DisplayModule::DisplayModule() { events.stage[0] = kEventRenderStartup | kEventRenderShutdown; }
void DisplayModule::RenderStartup(int) {
    // Cleared before the display is made, so a viewport left from an earlier render run is not
    // taken for the active one.
    Graphics::Display::activeViewport = nullptr;
    Graphics::Display::Create();
}
void DisplayModule::RenderShutdown(int) { Graphics::Display::Destroy(); }

EffectModule::EffectModule() { events.stage[0] = kEventStartup | kEventFirstUpdate | kEventRenderStartup; }
const RelativePriority* EffectModule::GetPriority(int& count) const {
    static RelativePriority r[1];
    // Only Startup is tied to another module; this module's place in its other two stages is left
    // open.
    r[0] = {PRIORITY_AFTER, Graphics::renderModule, kEventStartup};
    return RelationTable(r, count);
}

SamplerModule::SamplerModule() { events.stage[0] = kEventRenderStartup | kEventRenderFrameBegin; }
const RelativePriority* SamplerModule::GetPriority(int& count) const {
    static RelativePriority r[1];
    // Last link of a chain at RenderStartup: display, scene graph, render state, sampler. Each
    // names just the one before it, so dropping a link frees everything after it from the display.
    r[0] = {PRIORITY_AFTER, Graphics::renderStateModule, kEventRenderStartup};
    return RelationTable(r, count);
}

SceneModule::SceneModule() { events.stage[0] = kEventStartup | kEventShutdown; }
const RelativePriority* SceneModule::GetPriority(int& count) const {
    static RelativePriority r[2];
    // The two rows mirror each other: the scene graph makes its lists in Startup before this
    // module starts, and destroys them in Shutdown after this module has stopped.
    r[0] = {PRIORITY_AFTER, Graphics::sceneGraphModule, kEventStartup};
    r[1] = {PRIORITY_BEFORE, Graphics::sceneGraphModule, kEventShutdown};
    return RelationTable(r, count);
}

namespace Graphics {

BuildMemoryModule::BuildMemoryModule() { events.stage[0] = kEventRenderStartup | kEventRenderShutdown | kEventRenderFrameEnd; }
const RelativePriority* BuildMemoryModule::GetPriority(int& count) const {
    static RelativePriority r[4];
    // The buffer is made once the display is up and freed while the display still exists. Nothing
    // here orders it against the scene graph's RenderStartup.
    r[0] = {PRIORITY_AFTER, displayModule, kEventRenderStartup};
    r[1] = {PRIORITY_BEFORE, displayModule, kEventRenderShutdown};
    r[2] = {PRIORITY_BEFORE, sceneGraphModule, kEventStepBegin};
    r[3] = {PRIORITY_AFTER, sceneGraphModule, kEventStepEnd};
    return RelationTable(r, count);
}

void BuildMemoryModule::RenderStartup(int) {
    // A failed creation is reported and start-up carries on, so this message is the only sign
    // given here.
    if (!g_renderBuildBuffer.Create()) OSReport("BuildMemoryModule: no memory for the build buffer\n");
}
void BuildMemoryModule::RenderShutdown(int) { g_renderBuildBuffer.Destroy(); }
void BuildMemoryModule::RenderFrameEnd(int) {
    // The flag is read at each frame end, so setting it holds back swaps from that frame on until
    // it is cleared.
    if (!hackSuppressRenderSwap) g_renderBuildBuffer.Swap();
}

RenderModule::RenderModule() { events.stage[0] = kEventStartup | kEventShutdown | kEventUpdate; }

PrimitiveModule::PrimitiveModule() {
    events.stage[0] = kEventRenderStartup | kEventRenderShutdown | kEventRenderFrameBegin | kEventRenderFrameEnd;
}

RenderStateModule::RenderStateModule() { events.stage[0] = kEventRenderStartup; }
const RelativePriority* RenderStateModule::GetPriority(int& count) const {
    static RelativePriority r[1];
    // The defaults are loaded after the scene graph's RenderStartup, by which time the material
    // depot has been created.
    r[0] = {PRIORITY_AFTER, sceneGraphModule, kEventRenderStartup};
    return RelationTable(r, count);
}
void RenderStateModule::RenderStartup(int) { RenderState::LoadDefaults(); }

SceneGraphModule::SceneGraphModule() {
    // These are the nine stages that have handlers below; keep the mask and the handlers in step
    // when adding or removing one.
    events.stage[0] = kEventStartup | kEventShutdown | kEventStepBegin | kEventStepEnd | kEventUpdate | kEventRenderStartup |
                      kEventRenderShutdown | kEventRenderFrameBegin | kEventRenderFrameEnd;
}
const RelativePriority* SceneGraphModule::GetPriority(int& count) const {
    static RelativePriority r[2];
    // The display brackets the scene graph: it is up before the material depot and the light kits'
    // render data are created, and is destroyed after they are gone.
    r[0] = {PRIORITY_AFTER, displayModule, kEventRenderStartup};
    r[1] = {PRIORITY_BEFORE, displayModule, kEventRenderShutdown};
    return RelationTable(r, count);
}

void SceneGraphModule::Startup(int) {
    // The scene lists come first and the light kit manager last; Shutdown takes the manager down
    // before the lists.
    SceneGraph::CreateLists();
    LightKitData::Startup();
    LightKitManager::Setup();
}
void SceneGraphModule::Shutdown(int) {
    LightKitManager::Shutdown();
    SceneGraph::DestroyLists();
}
void SceneGraphModule::StepBegin(int) {
    // The count is asked for again on every pass, so a list that shrinks during a step is not read
    // past its end. Update and StepEnd walk the same list in the same way.
    for (int i = 0; i < SceneGraph::UpdateSceneCount(); ++i) SceneGraph::UpdateScene(i)->StepBegin();
}
void SceneGraphModule::Update(int) {
    for (int i = 0; i < SceneGraph::UpdateSceneCount(); ++i) SceneGraph::UpdateScene(i)->Update();
}
void SceneGraphModule::StepEnd(int) {
    for (int i = 0; i < SceneGraph::UpdateSceneCount(); ++i) SceneGraph::UpdateScene(i)->StepEnd();
}
void SceneGraphModule::RenderStartup(int) {
    // The depot is created before the light kits' render data, and RenderShutdown undoes the two
    // in reverse order.
    MaterialDepot::Create();
    LightKitData::RenderStartup();
}
void SceneGraphModule::RenderShutdown(int) {
    LightKitData::RenderShutdown();
    MaterialDepot::Destroy();
}
void SceneGraphModule::RenderFrameBegin(int) {
    // Walks the render scenes, a separate list from the update scenes that the step handlers use.
    // The frame's end is a single call on the scene graph instead of a loop here.
    for (int i = 0; i < SceneGraph::RenderSceneCount(); ++i) SceneGraph::RenderScene(i)->RenderFrameBegin();
}
void SceneGraphModule::RenderFrameEnd(int) { SceneGraph::RenderFrameEnd(); }

namespace {
// Globals of one source file are constructed in the order they are written, so each module is
// complete before the registrator below it receives its address. Keep every pair in this order.
BuilderModule gBuilderModule;
ModuleRegistrator gBuilderRegistrator(&gBuilderModule, "Builder.cpp");
BuildMemoryModule gBuildMemoryModule;
ModuleRegistrator gBuildMemoryRegistrator(&gBuildMemoryModule, "BuildMemory.cpp");
DisplayModule gDisplayModule;
ModuleRegistrator gDisplayRegistrator(&gDisplayModule, "Display.cpp");
EffectModule gEffectModule;
ModuleRegistrator gEffectRegistrator(&gEffectModule, "Effect.cpp");
RenderModule gRenderModule;
ModuleRegistrator gRenderRegistrator(&gRenderModule, "Graphics::RenderModule");
PrimitiveModule gPrimitiveModule;
ModuleRegistrator gPrimitiveRegistrator(&gPrimitiveModule, "Graphics::PrimitiveModule");
RenderStateModule gRenderStateModule;
ModuleRegistrator gRenderStateRegistrator(&gRenderStateModule, "Graphics::RenderStateModule");
SamplerModule gSamplerModule;
ModuleRegistrator gSamplerRegistrator(&gSamplerModule, "Sampler.cpp");
SceneModule gSceneModule;
ModuleRegistrator gSceneRegistrator(&gSceneModule, "Scene.cpp");
SceneGraphModule gSceneGraphModule;
ModuleRegistrator gSceneGraphRegistrator(&gSceneGraphModule, "Graphics::SceneGraphModule");
} // namespace

// Addresses of globals are constants, so these pointers are set before any constructor runs, in
// this file or another. The GetPriority methods above name modules through them, as does code that
// includes the header.
BuilderModule* builderModule = &gBuilderModule;
BuildMemoryModule* buildMemoryModule = &gBuildMemoryModule;
DisplayModule* displayModule = &gDisplayModule;
EffectModule* effectModule = &gEffectModule;
RenderModule* renderModule = &gRenderModule;
PrimitiveModule* primitiveModule = &gPrimitiveModule;
RenderStateModule* renderStateModule = &gRenderStateModule;
SamplerModule* samplerModule = &gSamplerModule;
SceneModule* sceneModule = &gSceneModule;
SceneGraphModule* sceneGraphModule = &gSceneGraphModule;

} // namespace Graphics
