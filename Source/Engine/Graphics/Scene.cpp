// Waits for the scenes: a scene keeps its views and the places of its renderables, one per
// renderable of its dimensions in its block, and gives the frame driver a batch per viewport of its
// views; its components and lights come with the scenes.
#include "Source/Engine/Graphics/Scene.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Renderable.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/Graphics/Viewport.h"

#include <algorithm>

namespace Graphics {

int Scene::GetCreateSize(int, int renderables, int) { return renderables > 0 ? renderables * static_cast<int>(sizeof(SceneRef)) : 0; }

bool Scene::Create(void* memory, int size, int views, int renderables, int lights) {
    const int needed = GetCreateSize(views, renderables, lights);
    created = memory != nullptr && needed > 0 && size >= needed;
    viewCount = 0;
    this->renderables = nullptr;
    renderableCount = 0;
    freeRefs_ = nullptr;
    if (!created) return false;
    auto* refs = static_cast<SceneRef*>(memory);
    for (int i = renderables - 1; i >= 0; --i) {
        refs[i] = {nullptr, this, nullptr, freeRefs_, 0};
        freeRefs_ = &refs[i];
    }
    return true;
}

void Scene::Destroy() {
    if (renderAttached) RenderDetach();
    for (SceneRef* ref = renderables; ref; ref = ref->next) ref->renderable->sceneRef = nullptr;
    created = false;
    allAttached = false;
    viewCount = 0;
    renderables = nullptr;
    renderableCount = 0;
    freeRefs_ = nullptr;
}

void Scene::AttachAll() {
    allAttached = true;
    SceneGraph::AddUpdateScene(this);
    updateThread = true;
    attached = true;
    RenderAttach();
}

void Scene::RenderAttach() {
    Node::RenderAttach();
    SceneGraph::AddRenderScene(this);
}

void Scene::RenderDetach() {
    Node::RenderDetach();
    SceneGraph::RemoveRenderScene(this);
}

namespace {

bool TakesPart(const View& view) { return view.ready && view.spaceCount > 0 && view.viewportCount > 0; }

} // namespace

int Scene::GetMaxBatchSize() {
    int count = 0;
    for (int v = 0; v < viewCount; ++v) {
        View& view = *views[v];
        if (!TakesPart(view)) continue;
        for (int s = 0; s < view.spaceCount; ++s) {
            RenderTarget* target = view.spaces[s]->target;
            if (target) target->Refresh();
            for (int p = 0; p < view.viewportCount; ++p) {
                if (!view.viewports[p]->rendering) continue;
                view.viewports[p]->Refresh(target);
                ++count;
            }
        }
    }
    return count;
}

void Scene::GetBatches(Util::PoolArray<ViewBatch>& batches, Util::PoolArray<Space::RenderEntry>& entries,
                       Util::PoolArray<Renderable*>& dynamicRenderables) {
    View* sorted[kMaxViews];
    std::copy(views, views + viewCount, sorted);
    std::stable_sort(sorted, sorted + viewCount, [](const View* a, const View* b) { return a->hackRenderOrder < b->hackRenderOrder; });
    for (int v = 0; v < viewCount; ++v) {
        View& view = *sorted[v];
        if (!TakesPart(view)) continue;
        for (int s = 0; s < view.spaceCount; ++s) {
            Space* space = view.spaces[s];
            for (int p = 0; p < view.viewportCount; ++p) {
                Viewport* viewport = view.viewports[p];
                if (!viewport->rendering) continue;
                if (batches.size == batches.poolSize) {
                    OSReport("Scene: more batches than counted (%d); the rest of the frame's batches are left out\n", batches.poolSize);
                    return;
                }
                const uint32_t clearMask = batches.size + 1 == batches.poolSize ? 0xEBFFFFFFu : 0xFFFFFFFFu;
                const int first = entries.size;
                space->GetBatches(viewport, entries, dynamicRenderables, nullptr, 0, viewport->visibleMask, clearMask);
                Space::RenderEntry* begin = entries.pool + first;
                const int added = entries.size - first;
                std::sort(begin, begin + added, [](const Space::RenderEntry& a, const Space::RenderEntry& b) { return a.bucketKey < b.bucketKey; });
                batches.PushBack({viewport, space, this, added > 0 ? begin : nullptr, added});
            }
        }
    }
}

void Scene::AddView(View* view) {
    if (view && viewCount < kMaxViews) views[viewCount++] = view;
}

void Scene::AddRenderable(Renderable* rend) {
    if (rend->sceneRef) return;
    SceneRef* ref = freeRefs_;
    if (!ref) {
        OSReport("Scene: no place left for a renderable (%d in the scene)\n", renderableCount);
        return;
    }
    freeRefs_ = ref->next;
    *ref = {rend, this, nullptr, renderables, 0};
    ref->SetSpaceFilter(rend->viewAttrib.spaceFilter);
    if (renderables) renderables->prev = ref;
    renderables = ref;
    ++renderableCount;
    rend->sceneRef = ref;
}

void Scene::RemoveRenderable(Renderable* rend) {
    SceneRef* ref = rend->sceneRef;
    if (!ref || ref->scene != this) return;
    if (ref->prev) {
        ref->prev->next = ref->next;
    } else {
        renderables = ref->next;
    }
    if (ref->next) ref->next->prev = ref->prev;
    *ref = {nullptr, this, nullptr, freeRefs_, 0};
    freeRefs_ = ref;
    --renderableCount;
    rend->sceneRef = nullptr;
}

} // namespace Graphics
