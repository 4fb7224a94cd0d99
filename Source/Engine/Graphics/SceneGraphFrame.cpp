// One frame's drawing: the material depot's order settled, every render scene's batches gathered and
// sorted, dynamic geometry built, then the batches drawn run by run. The light kits' refresh does
// nothing yet; the shadow receivers' special reference hands its viewport to the current
// projected-shadow view.
#include "Source/Engine/Graphics/SceneGraph.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/MaterialDepot.h"
#include "Source/Engine/Graphics/LightKit.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/Graphics/ProjectShadowView.h"
#include "Source/Engine/Graphics/RenderState.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/Renderable.h"
#include "Source/Engine/Graphics/Sampler.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/Shader.h"
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Scaleform/Coordinator.h"
#include "Source/Engine/Scaleform/ScaleformModule.h"

namespace Graphics {

namespace {

using Entry = Space::RenderEntry;

// What the batch loop keeps from batch to batch.
struct DrawState {
    View* view = nullptr;
    RenderTarget* target = nullptr;
    const Shader* shader = nullptr;
    bool moviePending = false;
    int runs = 0;  ///< drawn this frame, special references included
    int draws = 0; ///< shader Render calls
};

void EndShader(DrawState& d) {
    if (!d.shader) return;
    d.shader->EndRender();
    d.shader = nullptr;
}

void SpecialReference(uint32_t key, Viewport& viewport) {
    if (key == SceneGraph::kSpecialAlphaBlendTransparent) {
        RenderState::SetMacro_AlphaBlendTransparent(viewport.hackTransparentDepthWrite);
    } else if (key == SceneGraph::kSpecialAlphaBlendDefault) {
        RenderState::SetMacro_AlphaBlendDefault();
    } else if (key == SceneGraph::kSpecialShadowReceivers && ProjectShadowView::g_current) {
        ProjectShadowView::g_current->DrawReceivers(&viewport);
    }
}

// A run of entries of one shader-reference group: one Render call. The renderable pointers are
// written over the run's own entries, each at or before the entry it is read from.
void DrawRun(DrawState& d, Entry* run, int count, Viewport& viewport) {
    ++d.runs;
    const uint32_t key = run[0].renderRefKey;
    if ((key & SceneGraph::kSpecialRefMask) == SceneGraph::kSpecialRefMask) {
        EndShader(d);
        SpecialReference(key, viewport);
        return;
    }
    Renderable** renderables = reinterpret_cast<Renderable**>(run);
    for (int i = 0; i < count; ++i) {
        Renderable* rend = run[i].rend;
        rend->hackAlphaFade = run[i].alphaFade;
        rend->hackVertLOD = run[i].vertLOD;
        renderables[i] = rend;
    }
    const Effect* effect = renderables[0]->geom ? renderables[0]->geom->effect : nullptr;
    const uint8_t shaderIndex = static_cast<uint8_t>(key & 0xFF);
    if (!effect || shaderIndex >= effect->shaderListSize || !effect->shaderList[shaderIndex].shader) return;
    const Shader* shader = effect->shaderList[shaderIndex].shader;
    if (shader != d.shader) {
        EndShader(d);
        shader->BeginRender();
        d.shader = shader;
    }
    ++d.draws;
    shader->Render(effect, shaderIndex, renderables, count, &viewport);
}

void DrawEntries(DrawState& d, Entry* entries, int count, Viewport& viewport) {
    int start = 0;
    for (int i = 1; i <= count; ++i) {
        if (i < count && (entries[i].renderRefKey >> 8) == (entries[start].renderRefKey >> 8)) continue;
        DrawRun(d, entries + start, i - start, viewport);
        start = i;
    }
    EndShader(d);
}

void FinishView(DrawState& d) {
    if (d.view) d.view->Finish();
    d.view = nullptr;
}

void RunMovieViewsToEnd() {
    Scaleform::Coordinator& coordinator = Scaleform::Coordinator::GetCoord();
    if (!coordinator.IsEnabled()) return;
    System::ScopedCriticalSection held(coordinator.Lock());
    while (coordinator.GetNextMovie(Scaleform::eSFBuffer_Render)) {
    }
    coordinator.ResetMovieIterator();
}

// The UI viewport is handed to a full-screen movie, else to the UI movie layer. A full-screen movie
// waits out its countdown and its delay callback (no movie starts during a save), keeping the UI
// movies from drawing over the black picture meanwhile; when it plays, the view is finished first
// and the next batch starts it again.
void UiHandOff(DrawState& d, Viewport& viewport) {
    if (HasMovie() && IsMovieFullScreen()) {
        Display::ClearForFMV();
        MovieData* m = GetMovie();
        if (!MovieMayStart(m)) {
            DoMovieStartCountdown(m);
            d.moviePending = true;
        } else {
            FinishView(d);
            // The movie is a screen quad: the 3-D face culling must not drop it, and the frame's
            // render states are set afresh after it.
            GXSetCullMode(GX_CULL_NONE);
            PlayFrontMovie();
            RenderState::InvalidateCache(false);
        }
    }
    if (SceneGraph::renderScaleformComponents && SceneGraph::perfGlobalsEnableScaleformComponents && !d.moviePending) {
        Scaleform::scaleformModule->display(viewport.visibleMask);
        RenderState::InvalidateCache(false);
        SamplerState::InvalidateCache();
        return;
    }
    RunMovieViewsToEnd();
}

void DrawBatch(DrawState& d, const Scene::ViewBatch& batch) {
    Viewport& viewport = *batch.viewport;
    View* view = viewport.parent;
    RenderTarget* target = batch.space->target;
    if (view != d.view || target != d.target) {
        FinishView(d);
        view->Start(*batch.scene, target);
        d.view = view;
        d.target = target;
    }
    viewport.Start(target);
    viewport.Refresh(target);
    view->SetViewport(&viewport);
    if (batch.entryCount > 0 && SceneGraph::renderGameComponents) DrawEntries(d, batch.entryList, batch.entryCount, viewport);
    if (viewport.viewportIndex == Viewport::VIEWPORT_UI) {
        UiHandOff(d, viewport);
    } else {
        RunMovieViewsToEnd();
    }
    viewport.Finish();
}

bool Dynamic(const Renderable* rend) { return rend->geom && rend->geom->builder; }

void BuildPass(Util::PoolArray<Renderable*>& dynamics) {
    for (int i = 0; i < dynamics.size; ++i) {
        Geometry* g = dynamics[i]->geom;
        if (!Dynamic(dynamics[i]) || g->hackBuilt) continue;
        g->builder->Build(g, nullptr);
        g->hackBuilt = true;
        g->hackCompleteBuilt = false;
    }
    for (int i = 0; i < dynamics.size; ++i) {
        Geometry* g = dynamics[i]->geom;
        if (!Dynamic(dynamics[i]) || g->hackCompleteBuilt) continue;
        g->builder->HackCompleteBuild(g);
        g->hackCompleteBuilt = true;
    }
}

void UnbuildPass(Util::PoolArray<Renderable*>& dynamics) {
    for (int i = 0; i < dynamics.size; ++i) {
        Geometry* g = dynamics[i]->geom;
        if (!Dynamic(dynamics[i]) || !g->hackBuilt) continue;
        g->builder->Unbuild(g);
        g->hackBuilt = false;
        g->hackCompleteBuilt = false;
    }
}

// The entries take the stack arena from the mark (at an 8-byte boundary) to its end, less a reserve
// for what the spaces take while they gather; returns how many fit and takes that room.
int ReserveEntries(Util::PoolArray<Entry>& entries) {
    entries = Util::PoolArray<Entry>();
    Memory::StaticStackAllocator* arena = Memory::GetThreadStackAllocator();
    if (!arena || !arena->Mark()) return 0;
    const uintptr_t mark = reinterpret_cast<uintptr_t>(arena->Mark());
    const uintptr_t start = (mark + 7) & ~uintptr_t{7};
    const intptr_t room = static_cast<intptr_t>(reinterpret_cast<uintptr_t>(arena->BufferEnd()) - start) - static_cast<intptr_t>(SceneGraph::kEntryReserveBytes);
    if (room < static_cast<intptr_t>(sizeof(Entry))) return 0;
    entries.pool = reinterpret_cast<Entry*>(start);
    entries.poolSize = static_cast<int>(room / static_cast<intptr_t>(sizeof(Entry)));
    Memory::ThreadStackAlloc(start - mark + sizeof(Entry) * static_cast<size_t>(entries.poolSize));
    return entries.poolSize;
}

// Gives back the room of the entries not written.
void ShrinkEntries(Util::PoolArray<Entry>& entries) {
    if (!entries.pool) return;
    Memory::StaticStackAllocator* arena = Memory::GetThreadStackAllocator();
    arena->mark.Set(reinterpret_cast<unsigned char*>(entries.End()));
    entries.poolSize = entries.size;
}

} // namespace

void SceneGraph::RenderFrame() {
    if (MaterialDepot::g_instance) MaterialDepot::g_instance->Refresh(RenderScenes());
    if (LightKitManager::g_instance) LightKitManager::g_instance->RefreshLightKitList();
    int batchTotal = 0, dynamicTotal = 0;
    for (int s = 0; s < RenderSceneCount(); ++s) {
        Scene* scene = RenderScene(s);
        scene->UpdateDynamicBounds();
        scene->UpdateLightArrays();
        batchTotal += scene->GetMaxBatchSize();
        dynamicTotal += scene->dynamicCount;
    }
    Util::StackPoolArray<Scene::ViewBatch> batches(batchTotal);
    Util::StackPoolArray<Renderable*> dynamics(dynamicTotal);
    {
        Memory::ThreadStackMarkSentry entrySpace;
        Util::PoolArray<Entry> entries;
        ReserveEntries(entries);
        ProjectShadowView* shadows = ProjectShadowView::g_current;
        if (shadows) shadows->ForgetFrame();
        for (int s = 0; s < RenderSceneCount(); ++s) RenderScene(s)->GetBatches(batches, entries, dynamics);
        ShrinkEntries(entries);
        const int entryTotal = entries.size;
        BuildPass(dynamics);
        ScreenRenderTargetWii::DelayedFlip();
        g_renderBuildBuffer.HandOverToRender();

        DrawState d;
        const uint64_t trianglesBefore = GXGetTrianglesSent();
        for (int b = 0; b < batches.size; ++b) DrawBatch(d, batches[b]);
        for (int s = 0; s < RenderSceneCount(); ++s) RenderScene(s)->RenderFrame();
        FinishView(d);
        UnbuildPass(dynamics);
        Host::TracePrint(Host::Trace::Render, "render frame %u batches %d entries %d runs %d draws %d tris %llu shadows %d blobs %d",
                         Host::GetHarness().FrameNumber(), batches.size, entryTotal, d.runs, d.draws,
                         static_cast<unsigned long long>(GXGetTrianglesSent() - trianglesBefore), shadows ? shadows->castersDrawn : 0,
                         shadows ? shadows->mySimpleShadows.nextDrawIdx : 0);
    }
}

} // namespace Graphics
