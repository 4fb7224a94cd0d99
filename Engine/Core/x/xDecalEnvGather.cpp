/*
 * Collects the static collision triangles that a decal box may touch, as decal-space vertices with
 * matching outcodes, ready for the loose-triangle clipper. Both entry points share one routine,
 * which builds a temporary box body at the decal's placement, tests it against the bodies it is
 * handed and deletes it again. They differ only in where the bodies come from: an array, or the
 * current scene's BSP objects. One cursor runs through the bodies, so the triangle limit covers
 * them together.
 */
#include "Engine/Core/x/xDecalEnvGather.h"

#include "Engine/Core/x/HavokPrimObj.h"
#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Core/x/xHavokTransform.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Platform/Physics/PhysicsBody.h"

#include <cmath>

namespace {

PhysicsKit::Vec3 DecalGatherUnitRow(const xVec3& row) {
    const float sq = xVec3Dot(row, row);
    // The negated comparison also catches NaN, which `sq <= 0` would let through.
    if (!(sq > 0.0f) || !std::isfinite(sq)) return {0.0f, 0.0f, 0.0f};
    const float l = std::sqrt(sq);
    return {row.x / l, row.y / l, row.z / l};
}

// The box probe's rotation: the placement's axes as a unit quaternion, the identity when they give none.
PhysicsKit::Quat DecalGatherRotation(const xMat4x3& mat) {
    // The rows are scaled to unit length first, so that scale in the placement does not leak into
    // the rotation.
    const PhysicsKit::Quat q = xHavokTransform::FromAxes(DecalGatherUnitRow(mat.right), DecalGatherUnitRow(mat.up), DecalGatherUnitRow(mat.at));
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(len > 0.0f) || !std::isfinite(len)) return PhysicsKit::Quat{};
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

// The gatherer's write state over all bodies.
struct DecalGatherCursor {
    xVec3* v;
    uint8_t* outcode;
    int written;
    int end; ///< a triangle is taken only while `written` is below this
};

// Takes the triangles of one body; false once the cursor is full.
bool DecalGatherBody(const PhysicsKit::PhysicsBody* body, const PhysicsKit::PhysicsBody* probe, const xMat4x3& imat, const xDecalClip::xBox& box,
                     PhysicsKit::PhysicsArray<CollectedTriangle>& tris, DecalGatherCursor& c) {
    // No contact is no reason to stop, so the walk goes on to the next body.
    if (!xHavok_TestStaticCollision(&probe->collidable(), body, tris)) return true;
    for (int t = 0; t < tris.size(); ++t) {
        // `written` moves in threes, so staying below 3 * N - 2 means at most 3 * N - 3, which
        // leaves room for one whole triangle.
        if (c.written >= c.end) return false;
        xVec3* out = c.v + c.written;
        for (int k = 0; k < 3; ++k) {
            const xVec4& w = tris[t].verts[k];
            const xVec3 world{w.x, w.y, w.z};
            xMat4x3ToWorld(&out[k], &imat, &world);
        }
        // The vertices are already in the output at this point. A rejected triangle leaves
        // `written` alone, so the next one overwrites it.
        if (!xDecalClip::faces_projector(out[0], out[1], out[2])) continue;
        uint8_t* codes = c.outcode + c.written;
        for (int k = 0; k < 3; ++k) codes[k] = xDecalClip::outcode(out[k], box);
        if (codes[0] & codes[1] & codes[2]) continue;
        c.written += 3;
    }
    return true;
}

// The probe and the cursor over whatever bodies `forEachBody` visits (it stops when told false).
template <typename ForEachBody>
int DecalGatherWith(const xMat4x3& mat, const xDecalClip::xBox& box, xVec3* v, uint8_t* outcode, int room, ForEachBody forEachBody) {
    // The limit below is fixed and does not follow `room`, so a smaller buffer is refused outright
    // instead of being partly filled.
    if (room < 3 * kDecalGatherTriangles) return 0;
    const xVec3 localCenter{(box.upper.x + box.lower.x) * 0.5f, (box.upper.y + box.lower.y) * 0.5f, (box.upper.z + box.lower.z) * 0.5f};
    // These are half sizes: a box from 0 to 10 along z has its centre at 5 and an extent of 5.
    const xVec3 extents = xVec3Difference(box.upper, localCenter);
    xVec3 center;
    xMat4x3ToWorld(&center, &mat, &localCenter);
    HavokPrimObj probe;
    probe.Create(PhysicsKit::ShapeType::Box);
    if (!probe.pRigidBody) return 0;
    probe.SetBox(xVec4{center.x, center.y, center.z, 0.0f}, xVec4{extents.x, extents.y, extents.z, 0.0f});
    probe.pRigidBody->setRotation(DecalGatherRotation(mat));
    xMat4x3 imat;
    // The inverse carries world-space triangles into decal space, where the box is axis-aligned.
    xMat4x3Invert(&imat, &mat);
    DecalGatherCursor cursor{v, outcode, 0, 3 * kDecalGatherTriangles - 2};
    PhysicsKit::PhysicsArray<CollectedTriangle> tris;
    // A null body is skipped and counts as "carry on". The probe has to outlive this walk, since
    // each test uses its collidable.
    forEachBody([&](const PhysicsKit::PhysicsBody* body) { return !body || DecalGatherBody(body, probe.pRigidBody, imat, box, tris, cursor); });
    probe.Delete();
    return cursor.written;
}

} // namespace

int xDecalGatherEnvBodies(const xMat4x3& mat, const xDecalClip::xBox& box, const PhysicsKit::PhysicsBody* const* bodies, int bodyCount,
                          xVec3* v, uint8_t* outcode, int room) {
    // `take` is passed by value but captures by reference, so its copies advance the same cursor.
    return DecalGatherWith(mat, box, v, outcode, room, [&](auto take) {
        for (int b = 0; b < bodyCount; ++b)
            if (!take(bodies[b])) return;
    });
}

int xDecalGatherEnv(const xMat4x3& mat, const xDecalClip::xBox& box, xVec3* v, uint8_t* outcode, int room) {
    zScene* scene = globals.sceneCur;
    if (!scene) return 0;
    return DecalGatherWith(mat, box, v, outcode, room, [&](auto take) {
        // The callback has no way to end the scene walk, so once the cursor is full this flag
        // turns the remaining visits into no-ops.
        bool more = true;
        zSceneForEachOfType(scene, kBSPTypeIndex, [&](xBase* object) {
            auto* bsp = static_cast<xBSP*>(object);
            // Only the first rigid body of a BSP object is tested, and objects without a physics
            // system are passed over.
            if (more && bsp->physicsObject.HasSystem()) more = take(bsp->physicsObject.GetRigidBody(0));
        });
    });
}
