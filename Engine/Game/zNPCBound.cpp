/*
 * Measures a model's local box and turns it into the centre and half extents from which collision
 * segments are built. Init picks the source by collision shape, scales the box and stores the
 * result. The capsule and cylinder queries read that result, so Init has to run first. They share
 * one segment builder and differ in how they choose the axis and whether the ends are shortened.
 */
#include "Engine/Game/zNPCBound.h"

#include "Source/Engine/Graphics/SkinGeometry.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>

namespace {

const xVec3 kDefaultMin{-0.5f, 0.0f, -0.5f};
const xVec3 kDefaultMax{0.5f, 1.0f, 0.5f};
constexpr float kSegmentNudge = 1e-5f;
// An asset holds at most 255 skin bound spheres.
constexpr int kMaxSkinBoundSpheres = 255;

float& Axis(xVec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float Axis(const xVec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// y only when strictly the longest; x before z on a tie.
int AutoAxis(const xVec3& e) {
    // The chosen axis is always a longest one, so the capsule's half length never drops below
    // zero. Extents of (1, 1, 0.5) give x, as y is not strictly longer.
    if (e.y > e.x && e.y > e.z) return 1;
    return e.x >= e.z ? 0 : 2;
}

xVec3 ToVec(const Math::Vector& v) { return {v.GetScalarX(), v.GetScalarY(), v.GetScalarZ()}; }

// The local box of one drawable's geometry: a skinned one's from its skin bound spheres.
Graphics::BroadBound LocalBox(const Graphics::Geometry& g) {
    if (g.type == Graphics::T_SkinGeometry) {
        const auto& skin = static_cast<const Graphics::SkinGeometry&>(g);
        if (skin.HasBoundSpheres()) {
            // The buffer is static and shared by all calls; the box is returned by value and does
            // not point into it.
            static Math::Vector4 scratch[kMaxSkinBoundSpheres];
            Math::Vector4 sphere;
            Graphics::BroadBound box{};
            skin.ComputeBounds(sphere, box, Math::_matIdentity, scratch, kMaxSkinBoundSpheres);
            return box;
        }
    }
    return g.bbound;
}

} // namespace

// Joins the boxes of all renderables that have geometry. When none has, it returns false and
// leaves min and max untouched.
bool zNPCBound::GetModelBoundFromArticle(const World::xOGModel* model, xVec3& min, xVec3& max) {
    if (!model || !model->mModelArt.HasModel()) return false;
    const Graphics::Model& m = model->mModelArt.model;
    bool any = false;
    for (int r = 0; r < m.renderableCount; ++r) {
        const Graphics::Geometry* g = m.renderables[r] ? m.renderables[r]->geom : nullptr;
        if (!g) continue;
        const Graphics::BroadBound box = LocalBox(*g);
        const xVec3 lo = ToVec(box.lower), hi = ToVec(box.upper);
        // The first box replaces the caller's values; merging with them would let the default box
        // enlarge a small model.
        if (!any) {
            min = lo, max = hi, any = true;
            continue;
        }
        min = {std::min(min.x, lo.x), std::min(min.y, lo.y), std::min(min.z, lo.z)};
        max = {std::max(max.x, hi.x), std::max(max.y, hi.y), std::max(max.z, hi.z)};
    }
    return any;
}

bool zNPCBound::GetModelBoundFromCollMesh(const World::xOGModel* model, xVec3& min, xVec3& max) {
    const World::CollisionMeshBlobEntity* mesh = model ? World::CollisionMeshOf(model->mModelArt.protoEnt) : nullptr;
    if (!mesh) return false;
    // Stored as centre and half extents: a centre of 2 with an extent of 3 spans -1 to 5.
    const float* c = mesh->triMesh.AABBCenter;
    const float* e = mesh->triMesh.AABBExtents;
    min = {c[0] - e[0], c[1] - e[1], c[2] - e[2]};
    max = {c[0] + e[0], c[1] + e[1], c[2] + e[2]};
    return true;
}

void zNPCBound::Init(World::xOGModel* model, const zNPCBodySettings& settings, const xVec3& scale) {
    modelInst = model;
    mainAxis = settings.CollisionMainAxis;
    xVec3 min = kDefaultMin, max = kDefaultMax;
    switch (settings.CollisionShape) {
    case 0:
    case 2:
    case 4:
        // The drawn geometry is preferred and the collision mesh is the second choice; the unit
        // box serves when both are missing.
        if (!GetModelBoundFromArticle(model, min, max) && !GetModelBoundFromCollMesh(model, min, max)) min = kDefaultMin, max = kDefaultMax;
        break;
    case 6:
        if (!GetModelBoundFromCollMesh(model, min, max)) min = kDefaultMin, max = kDefaultMax;
        break;
    // Other shapes are not measured and keep the unit default box, which is still scaled below.
    default:
        break;
    }
    finalBoundScale = {scale.x * settings.BoundScaleV.x, scale.y * settings.BoundScaleV.y, scale.z * settings.BoundScaleV.z};
    min = {min.x * finalBoundScale.x, min.y * finalBoundScale.y, min.z * finalBoundScale.z};
    max = {max.x * finalBoundScale.x, max.y * finalBoundScale.y, max.z * finalBoundScale.z};
    // The body always reaches down to the model's origin, where it stands.
    if (min.y > 0.0f) min.y = 0.0f;
    const xVec3 mid = xVec3Scaled(xVec3Sum(min, max), 0.5f);
    // The offset is added after scaling, so it is not scaled itself; it moves the centre and
    // leaves the extents alone.
    center = xVec3Sum(mid, settings.BoundOffset);
    extent = xVec3Difference(max, mid);
    isInit = true;
}

void zNPCBound::Segment(int axis, bool shrinkByRadius, xVec3& a, xVec3& b, float& radius) const {
    // The larger of the two cross extents, so the round section reaches both. Extents (0.5, 1,
    // 0.25) along y give a radius of 0.5.
    radius = std::max(Axis(extent, (axis + 1) % 3), Axis(extent, (axis + 2) % 3));
    // A capsule's round caps add the radius at each end, so its segment is shortened: with those
    // extents the half length is 0.5 and the total height still 2. A cylinder keeps the full half
    // length of 1.
    const float half = Axis(extent, axis) - (shrinkByRadius ? radius : 0.0f);
    a = center;
    b = center;
    Axis(a, axis) -= half;
    Axis(b, axis) += half;
    // A capsule with equal extents shrinks to a single point; the nudge gives the segment a
    // direction.
    if (Axis(a, axis) == Axis(b, axis)) Axis(b, axis) += kSegmentNudge;
}

void zNPCBound::GetCapsuleLocal(xVec3& a, xVec3& b, float& radius) const { Segment(AutoAxis(extent), true, a, b, radius); }

void zNPCBound::GetCylinderLocal(xVec3& a, xVec3& b, float& radius) const {
    // The setting counts X, Y and Z from 1 while the axis index counts from 0, and Auto must be
    // handled first or it would become -1.
    const int axis = mainAxis == eNPCEntityCollMainAxis_Auto ? AutoAxis(extent) : static_cast<int>(mainAxis) - 1;
    Segment(axis, false, a, b, radius);
}
