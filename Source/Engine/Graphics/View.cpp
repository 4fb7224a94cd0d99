// Waits for the renderer: views keep their spaces and settings; nothing is drawn.
#include "Source/Engine/Graphics/View.h"

namespace Graphics {

void View::AddSpace(Space* space) {
    if (space && spaceCount < kMaxSpaces) spaces[spaceCount++] = space;
}

void ScreenView::Create() { created = true; }

void ProjectShadowView::TileBuckets(ShadowBucketSet* set, int tiles, int size, int index) {
    if (!set) return;
    set->tiles = tiles;
    set->size = size;
    set->index = index;
}

void ProjectShadowView::Create(Scene* shadowScene, int, ShadowBucketSet* sets, int) {
    scene = shadowScene;
    buckets = sets;
}

void ProjectShadowView::Destroy() {
    scene = nullptr;
    buckets = nullptr;
}

} // namespace Graphics
