// The setters of the screen view's 3-D viewports: each applies to every 3-D viewport of the main
// screen view, in list order; without a screen view nothing happens.
#include "Engine/Game/zScene.h"

#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/Graphics/Viewport.h"

namespace {

// The scene fog as last set, and as the trace last told it: each change is told once, whole.
struct SceneFogState {
    float r = 0.0f, g = 0.0f, b = 0.0f;
    float start = 0.0f, end = 0.0f;
    uint32_t mode = 0;
    // Compares every member, so a field added later counts as a change without further work here.
    bool operator==(const SceneFogState&) const = default;
};
SceneFogState gSceneFog;
SceneFogState gTracedFog;
// While false, the next setter is traced even if its values equal the defaults.
bool gFogTraced = false;

template <typename Amend>
void ForEach3DViewport(Amend amend) {
    // Read anew on each call, so a setter reaches only the viewports that exist at that moment.
    // Empty slots are skipped.
    Graphics::ScreenView* view = Graphics::g_mainScreenView;
    if (!view) return;
    for (int i = 0; i < view->viewportCount; ++i) {
        Graphics::Viewport* viewport = view->viewports[i];
        if (viewport && viewport->viewportIndex == Graphics::Viewport::VIEWPORT_3D) amend(*viewport);
    }
}

void TraceSceneFogChange() {
    if (gFogTraced && gSceneFog == gTracedFog) return;
    gTracedFog = gSceneFog;
    gFogTraced = true;
    // Colour channels are scaled from 0..1 to 0..255 and rounded by adding a half before the cut:
    // 0.5 gives 127.5, then 128.
    Host::TracePrint(Host::Trace::Fx, "fx fog %d %d %d %g %g %u", static_cast<int>(gSceneFog.r * 255.0f + 0.5f), static_cast<int>(gSceneFog.g * 255.0f + 0.5f),
                     static_cast<int>(gSceneFog.b * 255.0f + 0.5f), static_cast<double>(gSceneFog.start), static_cast<double>(gSceneFog.end), gSceneFog.mode);
}

void SetSceneFogStartEnd(float start, float end, uint32_t mode) {
    ForEach3DViewport([&](Graphics::Viewport& v) { v.AmendFogStartEnd(start, end, mode); });
    // The values are kept even when no viewport took them, so the trace doesn't depend on a screen
    // view.
    gSceneFog.start = start;
    gSceneFog.end = end;
    gSceneFog.mode = mode;
}

void SetSceneFogColor(float r, float g, float b) {
    ForEach3DViewport([&](Graphics::Viewport& v) { v.AmendFogColor(r, g, b); });
    gSceneFog.r = r;
    gSceneFog.g = g;
    gSceneFog.b = b;
}

} // namespace

void zSceneSetZPlaneParams(float nearPlane, float farPlane) {
    ForEach3DViewport([&](Graphics::Viewport& v) { v.AmendZPlanes(nearPlane, farPlane); });
}

void zSceneSetFogStartEnd(float start, float end, uint32_t mode) {
    SetSceneFogStartEnd(start, end, mode);
    TraceSceneFogChange();
}

void zSceneSetFogColor(float r, float g, float b) {
    SetSceneFogColor(r, g, b);
    TraceSceneFogChange();
}

void zSceneSetFog(float start, float end, uint32_t mode, float r, float g, float b) {
    // Both halves are stored before the one trace call; calling the two public setters instead
    // could print a half-changed fog.
    SetSceneFogStartEnd(start, end, mode);
    SetSceneFogColor(r, g, b);
    TraceSceneFogChange();
}

void zSceneForgetFog() {
    // Only the record is cleared; the viewports keep their fog.
    gSceneFog = {};
    gFogTraced = false;
}

void zSceneToggleLOD(bool on) {
    ForEach3DViewport([&](Graphics::Viewport& v) { v.AmendLodEnabled(on); });
}
