// Views keep their spaces and viewports and bracket the drawing into their target; the screen view
// ends its drawing with the movies shown in part of the screen.
#include "Source/Engine/Graphics/View.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/Viewport.h"

namespace Graphics {

void View::AddSpace(Space* space) {
    // Null is never stored, so the entries below spaceCount can be used without a check.
    if (space && spaceCount < kMaxSpaces) spaces[spaceCount++] = space;
}

void View::AddViewport(Viewport* viewport) {
    if (!viewport) return;
    if (viewportCount == kMaxViewports) {
        OSReport("View: no room for another viewport (%d)\n", kMaxViewports);
        return;
    }
    // The parent is set only once there is room, so a refused viewport keeps the one it had.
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
    // There is a target only between Start and Finish; outside them the call does nothing.
    if (target) target->SetViewport(viewport);
}

void View::Finish() { target = nullptr; }

ScreenView* g_mainScreenView = nullptr;
DepthOfFieldSettings g_dofSettings;

void ScreenView::Create() {
    // Only the counts are reset. Old pointers remain in the arrays, so entries at or past the
    // counts must not be read.
    spaceCount = 0;
    viewportCount = 0;
    created = true;
    g_mainScreenView = this;
}

ScreenView::~ScreenView() {
    // A later Create may have made another view the main one, and that one must stay.
    if (g_mainScreenView == this) g_mainScreenView = nullptr;
}

void ScreenView::Start(Scene&, RenderTarget* drawTarget) {
    target = drawTarget;
    if (target) target->Start();
}

void ScreenView::Finish() {
    // The target finishes before the movies are drawn, and the active viewport is cleared last so
    // that it does not outlive this view's drawing.
    if (target) target->Finish();
    DrawInterfaceMovies();
    Display::activeViewport = nullptr;
    target = nullptr;
}

} // namespace Graphics
