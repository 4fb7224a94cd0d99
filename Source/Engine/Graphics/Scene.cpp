// Waits for the renderer: the scene keeps its views and the places of its renderables, one per
// renderable of its dimensions in its block; the lights and drawing come with the renderer, and
// attaching only records that it happened.
#include "Source/Engine/Graphics/Scene.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Renderable.h"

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
    for (SceneRef* ref = renderables; ref; ref = ref->next) ref->renderable->sceneRef = nullptr;
    created = false;
    allAttached = false;
    viewCount = 0;
    renderables = nullptr;
    renderableCount = 0;
    freeRefs_ = nullptr;
}

void Scene::AttachAll() { allAttached = true; }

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
