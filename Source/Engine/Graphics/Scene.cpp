// Waits for the renderer: the scene keeps its views and nothing else, so its block holds nothing
// beyond a token size, and attaching only records that it happened.
#include "Source/Engine/Graphics/Scene.h"

namespace Graphics {

namespace {
constexpr int kStandInBlockBytes = 64;
}

int Scene::GetCreateSize(int, int, int) { return kStandInBlockBytes; }

bool Scene::Create(void* memory, int size, int, int, int) {
    created = memory != nullptr && size >= kStandInBlockBytes;
    viewCount = 0;
    return created;
}

void Scene::Destroy() {
    created = false;
    allAttached = false;
    viewCount = 0;
}

void Scene::AttachAll() { allAttached = true; }

void Scene::AddView(View* view) {
    if (view && viewCount < kMaxViews) views[viewCount++] = view;
}

} // namespace Graphics
