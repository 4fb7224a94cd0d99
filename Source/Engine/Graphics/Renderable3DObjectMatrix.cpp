// Where a renderable is drawn: its world matrix, or for camera-relative renderables one turned with
// the camera (only the first orientation rule, which follows the camera's rotation, so far),
// moved or scaled with it.
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Viewport.h"

#include <algorithm>

namespace Graphics {

namespace {

// v transformed as a point by m.
Math::Vector PlacePointByMatrix(const Math::Matrix43& m, const Math::Vector& v) {
    const Mtx& a = Math::AsMtx(m);
    const float x = v.GetScalarX(), y = v.GetScalarY(), z = v.GetScalarZ();
    return Math::Vector(a[0][0] * x + a[0][1] * y + a[0][2] * z + a[0][3], a[1][0] * x + a[1][1] * y + a[1][2] * z + a[1][3],
                        a[2][0] * x + a[2][1] * y + a[2][2] * z + a[2][3]);
}

} // namespace

void Renderable3D::ComputeObjectMatrix(Math::Matrix43& out, const Viewport& viewport) const {
    const Math::Matrix43& w = xform->worldMat;
    const int f = cameraRelativeFlags;
    if (f == 0) {
        out = w;
        return;
    }
    const Math::Matrix43& g = viewport.cameraMat;
    if (f & 0x1) Math::Mul(out, g, w);
    else out = w;
    const Math::Vector p = w.GetPos();
    const Math::Vector cam = g.GetPos();
    const float px = p.GetScalarX(), py = p.GetScalarY(), pz = p.GetScalarZ();
    const float gx = cam.GetScalarX(), gy = cam.GetScalarY(), gz = cam.GetScalarZ();
    if (f & 0x2) out.SetPos(PlacePointByMatrix(viewport.invCameraMat, p));
    else if (f & 0x400) out.SetPos(px + gx, py, pz + gz);
    else if (f & 0x200) out.SetPos(px, py + gy, pz);
    else if (f & 0x800) out.SetPos(px + gx, py + gy, pz + gz);
    else out.SetPos(px, py, pz);
    if (f & 0x4) {
        // Constant screen size; nothing in front of the near plane grows past its size there.
        float z = (f & 0x2) ? pz : PlacePointByMatrix(viewport.invCameraMat, p).GetScalarZ();
        z = std::max(z, viewport.znear);
        const float s = viewport.perspScale * z + viewport.orthoScale;
        Math::Mul(out, Math::MATRIX_OP_SCALE, out, Math::Vector(s, s, s));
    }
}

} // namespace Graphics
