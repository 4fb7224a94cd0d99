// Views keep their spaces and viewports and bracket the drawing into their target; the movies drawn
// into part of the screen wait for the movie queue, the projected shadows for the shadow view.
#include "Source/Engine/Graphics/View.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/Viewport.h"

namespace Graphics {

void View::AddSpace(Space* space) {
    if (space && spaceCount < kMaxSpaces) spaces[spaceCount++] = space;
}

void View::AddViewport(Viewport* viewport) {
    if (!viewport) return;
    if (viewportCount == kMaxViewports) {
        OSReport("View: no room for another viewport (%d)\n", kMaxViewports);
        return;
    }
    viewport->parent = this;
    viewports[viewportCount++] = viewport;
}

Viewport* View::GetViewport(int viewportIndex) const {
    for (int i = 0; i < viewportCount; ++i)
        if (viewports[i]->viewportIndex == viewportIndex) return viewports[i];
    return nullptr;
}

void View::Start(Scene&, RenderTarget* drawTarget) { target = drawTarget; }

void View::SetViewport(Viewport* viewport) {
    if (target) target->SetViewport(viewport);
}

void View::Finish() { target = nullptr; }

ScreenView* g_mainScreenView = nullptr;
DepthOfFieldSettings g_dofSettings;

void ScreenView::Create() {
    spaceCount = 0;
    viewportCount = 0;
    created = true;
    g_mainScreenView = this;
}

void ScreenView::Start(Scene&, RenderTarget* drawTarget) {
    target = drawTarget;
    if (target) target->Start();
}

void ScreenView::Finish() {
    if (target) target->Finish();
    DrawInterfaceMovies();
    Display::activeViewport = nullptr;
    target = nullptr;
}

void ProjectShadowView::TileBuckets(ShadowBucketSet* set, int tiles, int size, int index) {
    if (!set) return;
    set->tiles = tiles;
    set->size = size;
    set->index = index;
}

void ProjectShadowView::Create(Scene* shadowScene, int, ShadowBucketSet* sets, int) {
    scene = shadowScene;
    buckets = sets;
    hackRenderOrder = 0;
    casterViewportCount = 0;
}

void ProjectShadowView::AddCasterViewport(Viewport* viewport) {
    for (int i = 0; i < casterViewportCount; ++i)
        if (casterViewportList[i] == viewport) return;
    if (casterViewportCount == kMaxCasterViewports) {
        OSReport("ProjectShadowView: no room for another caster viewport (%d)\n", kMaxCasterViewports);
        return;
    }
    casterViewportList[casterViewportCount++] = viewport;
}

void ProjectShadowView::Destroy() {
    scene = nullptr;
    buckets = nullptr;
}

} // namespace Graphics
