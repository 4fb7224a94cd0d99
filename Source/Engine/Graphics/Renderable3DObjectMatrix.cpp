// The object matrix of a camera-relative renderable: billboards, camera-attached and constant-size
// objects. Every direction is checked before it is scaled to unit length: when the direction to the
// camera vanishes (the camera exactly at the object, or straight along the axis it turns about) or
// the axis to turn about has zero scale, the world matrix keeps its own orientation, never dividing
// by zero.
#include "Source/Engine/Graphics/Renderable3D.h"

#include "Source/Engine/Graphics/Viewport.h"

#include <algorithm>
#include <cmath>

namespace Graphics {

namespace {

struct ObjMatDir {
    float x, y, z;
};

ObjMatDir ObjMatSub(const Math::Vector& a, const Math::Vector& b) {
    return {a.GetScalarX() - b.GetScalarX(), a.GetScalarY() - b.GetScalarY(), a.GetScalarZ() - b.GetScalarZ()};
}

float ObjMatDot(const ObjMatDir& a, const ObjMatDir& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

ObjMatDir ObjMatColumn(const Math::Matrix43& m, int c) {
    const Math::Vector v = c == 0 ? m.GetLeft() : c == 1 ? m.GetUp() : m.GetForward();
    return {v.GetScalarX(), v.GetScalarY(), v.GetScalarZ()};
}

// `d` scaled to unit length into `out`; false, with `out` untouched, when it has no length to scale.
bool ObjMatUnit(const ObjMatDir& d, ObjMatDir& out) {
    const float len = std::sqrt(ObjMatDot(d, d));
    if (!(len > 0.0f) || !std::isfinite(len)) return false;
    out = {d.x / len, d.y / len, d.z / len};
    return true;
}

// out = Look(z = dir, axis `hintAxis` toward hint) * w.
void ObjMatTurn(Math::Matrix43& out, const Math::Matrix43& w, const ObjMatDir& dir, int hintAxis, const ObjMatDir& hint) {
    Math::Matrix43 look = Math::_matIdentity;
    look.MakeLookInternal(2, Math::Vector(dir.x, dir.y, dir.z), hintAxis, Math::Vector(hint.x, hint.y, hint.z));
    Math::Mul(out, look, w);
}

// The orientation group: true when a bit of it turned `out`.
bool ObjMatOrient(Math::Matrix43& out, int flags, const Math::Matrix43& w, const Math::Matrix43& cam) {
    const Math::Vector t = w.GetPos();
    const Math::Vector g = cam.GetPos();
    ObjMatDir dir{};
    if (flags & Renderable3D::kCameraRelRotate) {
        Math::Matrix43 rot = cam;
        rot.SetPos(0.0f, 0.0f, 0.0f);
        Math::Mul(out, rot, w);
        return true;
    }
    if (flags & Renderable3D::kCameraRelYaw) {
        const float yaw = std::atan2(cam.v[0].data.z, cam.v[2].data.z);
        Math::Matrix43 rot = Math::_matIdentity;
        rot.MakeEulerInternal(yaw, 0.0f, 0.0f);
        Math::Mul(out, rot, w);
        return true;
    }
    if (flags & Renderable3D::kCameraRelFaceCamUp) {
        if (!ObjMatUnit(ObjMatSub(g, t), dir)) return false;
        ObjMatTurn(out, w, dir, 1, ObjMatColumn(cam, 1));
        return true;
    }
    if (flags & Renderable3D::kCameraRelFaceFlat) {
        ObjMatDir d = ObjMatSub(g, t);
        d.y = 0.0f;
        if (!ObjMatUnit(d, dir)) return false;
        ObjMatTurn(out, w, dir, 1, {0.0f, 1.0f, 0.0f});
        return true;
    }
    if (flags & Renderable3D::kCameraRelFaceAboutX) {
        ObjMatDir a;
        if (!ObjMatUnit(ObjMatColumn(w, 0), a)) return false;
        ObjMatDir d = ObjMatSub(g, t);
        const float along = ObjMatDot(d, a);
        d = {d.x - a.x * along, d.y - a.y * along, d.z - a.z * along};
        if (!ObjMatUnit(d, dir)) return false;
        ObjMatTurn(out, w, dir, 0, a);
        return true;
    }
    if (flags & Renderable3D::kCameraRelFaceWorldUp) {
        if (!ObjMatUnit(ObjMatSub(g, t), dir)) return false;
        ObjMatTurn(out, w, dir, 1, {0.0f, 1.0f, 0.0f});
        return true;
    }
    return false;
}

// The position group, replacing whatever translation the orientation left.
Math::Vector ObjMatPosition(int flags, const Math::Vector& t, const Math::Matrix43& cam) {
    const Math::Vector g = cam.GetPos();
    if (flags & Renderable3D::kCameraRelPosCamSpace) {
        Math::Vector local;
        Math::MulInvert(local, t, cam, Math::HINT_ORTHONORMAL);
        return local;
    }
    if (flags & Renderable3D::kCameraRelPosXZ) return {t.GetScalarX() + g.GetScalarX(), t.GetScalarY(), t.GetScalarZ() + g.GetScalarZ()};
    if (flags & Renderable3D::kCameraRelPosY) return {t.GetScalarX(), t.GetScalarY() + g.GetScalarY(), t.GetScalarZ()};
    if (flags & Renderable3D::kCameraRelPosXYZ)
        return {t.GetScalarX() + g.GetScalarX(), t.GetScalarY() + g.GetScalarY(), t.GetScalarZ() + g.GetScalarZ()};
    return t;
}

} // namespace

void Renderable3D::ComputeObjectMatrix(Math::Matrix43& out, const Viewport& viewport) const {
    const Math::Matrix43& w = xform->worldMat;
    const int flags = cameraRelativeFlags;
    out = w;
    if (flags == 0) return;
    const Math::Matrix43& cam = viewport.cameraMat;
    if (!ObjMatOrient(out, flags, w, cam)) out = w;
    const Math::Vector t = w.GetPos();
    out.SetPos(ObjMatPosition(flags, t, cam));
    if (flags & kCameraRelConstantSize) {
        float depth = t.GetScalarZ();
        if (!(flags & kCameraRelPosCamSpace)) {
            Math::Vector local;
            Math::MulInvert(local, t, cam, Math::HINT_ORTHONORMAL);
            depth = local.GetScalarZ();
        }
        depth = std::max(depth, viewport.znear);
        const float s = viewport.perspScale * depth + viewport.orthoScale;
        Math::Mul(out, Math::MATRIX_OP_SCALE, out, Math::Vector(s, s, s));
    }
}

} // namespace Graphics
