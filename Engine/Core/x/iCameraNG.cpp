/*
 * Passes a camera's placement and field of view on to the renderer's viewports. iCamera keeps both
 * values, and each setter stores its value before sending it to the bound viewport or, with none
 * bound, to the screen's 3-D viewports.
 */
#include "Engine/Core/x/iCameraNG.h"

#include "Engine/Game/zMainOGModule.h"
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/Graphics/Viewport.h"

#include <cmath>

namespace {

// The bound viewport, or every 3-D viewport of the main screen view.
template <typename Apply>
void ForEachTarget(Graphics::Viewport* bound, Apply apply) {
    if (bound) {
        apply(*bound);
        return;
    }
    const Graphics::ScreenView* view = Graphics::HackGetScreenView();
    if (!view) return;
    for (int i = 0; i < view->viewportCount; ++i)
        if (view->viewports[i] && view->viewports[i]->viewportIndex == Graphics::Viewport::VIEWPORT_3D) apply(*view->viewports[i]);
}

} // namespace

// Transposes the layout: the axes and position become columns, so each row holds one coordinate of
// right, up, at and pos.
Math::Matrix43 RendererCameraMatrix(const xMat4x3& f) {
    Math::Matrix43 m;
    m.v[0] = Math::Vector4(f.right.x, f.up.x, f.at.x, f.pos.x);
    m.v[1] = Math::Vector4(f.right.y, f.up.y, f.at.y, f.pos.y);
    m.v[2] = Math::Vector4(f.right.z, f.up.z, f.at.z, f.pos.z);
    return m;
}

// Takes the full angle in radians. The two factors multiply to about 1, so 90 degrees gives
// tan(45°) = 1.
float iCameraProjectionAngle(float fov) { return std::tan(fov * 0.5f) * 0.75f * 1.3333334f; }

void iCamera::SetViewport(Graphics::Viewport* vp) {
    camViewport = vp;
    // A newly bound viewport receives the stored matrix at once, but its projection changes only
    // with the next SetFOV. Null just unbinds.
    if (vp) vp->AmendCameraMatrix(RendererCameraMatrix(frame));
}

void iCamera::SetFOV(float radians) {
    fov = radians;
    const float angle = iCameraProjectionAngle(radians);
    ForEachTarget(camViewport, [angle](Graphics::Viewport& vp) { vp.AmendPerspProjection(angle, kCameraProjectionAspect); });
}

void iCamera::SetMatrix(const xMat4x3& m) {
    frame = m;
    const Math::Matrix43 renderer = RendererCameraMatrix(frame);
    ForEachTarget(camViewport, [&renderer](Graphics::Viewport& vp) { vp.AmendCameraMatrix(renderer); });
}
