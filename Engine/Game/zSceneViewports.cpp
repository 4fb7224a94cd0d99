// The setters of the screen view's 3-D viewports: each applies to every 3-D viewport of the main
// screen view, in list order; without a screen view nothing happens.
#include "Engine/Game/zScene.h"

#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/Graphics/Viewport.h"

namespace {

// The scene fog as last set, so that each setter can trace the whole of it.
struct SceneFogState {
    float r = 0.0f, g = 0.0f, b = 0.0f;
    float start = 0.0f, end = 0.0f;
    uint32_t mode = 0;
} gSceneFog;

template <typename Amend>
void ForEach3DViewport(Amend amend) {
    Graphics::ScreenView* view = Graphics::g_mainScreenView;
    if (!view) return;
    for (int i = 0; i < view->viewportCount; ++i) {
        Graphics::Viewport* viewport = view->viewports[i];
        if (viewport && viewport->viewportIndex == Graphics::Viewport::VIEWPORT_3D) amend(*viewport);
    }
}

void TraceSceneFog() {
    Host::TracePrint(Host::Trace::Fx, "fx fog %d %d %d %g %g %u", static_cast<int>(gSceneFog.r * 255.0f + 0.5f), static_cast<int>(gSceneFog.g * 255.0f + 0.5f),
                     static_cast<int>(gSceneFog.b * 255.0f + 0.5f), static_cast<double>(gSceneFog.start), static_cast<double>(gSceneFog.end), gSceneFog.mode);
}

} // namespace

void zSceneSetZPlaneParams(float nearPlane, float farPlane) {
    ForEach3DViewport([&](Graphics::Viewport& v) { v.AmendZPlanes(nearPlane, farPlane); });
}

void zSceneSetFogStartEnd(float start, float end, uint32_t mode) {
    ForEach3DViewport([&](Graphics::Viewport& v) { v.AmendFogStartEnd(start, end, mode); });
    gSceneFog.start = start;
    gSceneFog.end = end;
    gSceneFog.mode = mode;
    TraceSceneFog();
}

void zSceneSetFogColor(float r, float g, float b) {
    ForEach3DViewport([&](Graphics::Viewport& v) { v.AmendFogColor(r, g, b); });
    gSceneFog.r = r;
    gSceneFog.g = g;
    gSceneFog.b = b;
    TraceSceneFog();
}

void zSceneToggleLOD(bool on) {
    ForEach3DViewport([&](Graphics::Viewport& v) { v.AmendLodEnabled(on); });
}
