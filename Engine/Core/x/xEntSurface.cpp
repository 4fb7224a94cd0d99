// The surface a body shows at a touched triangle: an entity's body carries the entity as its user
// data, and the entity's model prototype the collision mesh with the triangles' surfaces.
#include "Engine/Core/x/xEntSurface.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Schema/LogicRecords.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

using World::CollisionMeshBlobAsset;
using World::CollisionMeshBlobEntity;

const xEnt* SurfaceOwner(const PhysicsKit::PhysicsBody* body) {
    const auto* owner = body ? reinterpret_cast<const xBase*>(body->userData()) : nullptr;
    return owner && (owner->baseFlags & kBaseIsEntity) ? static_cast<const xEnt*>(owner) : nullptr;
}

// The collision mesh a room's reference instance body carries, else that of the owner's model
// prototype.
const CollisionMeshBlobEntity* SurfaceMesh(const PhysicsKit::PhysicsBody* body, const xEnt* owner) {
    if (body->hasProperty(kBodyPropertyLevelSurface))
        return reinterpret_cast<const CollisionMeshBlobEntity*>(static_cast<uintptr_t>(body->getProperty(kBodyPropertyLevelSurface)));
    return World::CollisionMeshOf(owner->ogModel ? owner->ogModel->mModelArt.protoEnt : nullptr);
}

// The record of triangle `key`; null for no key or one whose record lies past the mesh's blob.
const CollisionMeshBlobAsset::TriangleInfo* HitTriangle(const CollisionMeshBlobEntity* mesh, uint32_t key) {
    if (!mesh || key == kNoShapeKey || !mesh->triMesh.triInfo || !mesh->handle) return nullptr;
    const Domains::BlobRecord record = mesh->handle->Record();
    const auto* first = reinterpret_cast<const unsigned char*>(mesh->triMesh.triInfo);
    if (!record.data || first < record.data || first > record.data + record.bytes) return nullptr;
    const uint64_t count = static_cast<uint64_t>(record.data + record.bytes - first) / sizeof(CollisionMeshBlobAsset::TriangleInfo);
    return key < count ? &mesh->triMesh.triInfo[key] : nullptr;
}

// The surface the mesh's table holds at `index`; null for an index past the table, an unloaded
// surface or one whose record is not a whole surface.
const SurfaceGamePlay* TableSurface(const CollisionMeshBlobEntity* mesh, int index) {
    if (index < 0 || index >= mesh->numSurfaces || !mesh->surfaceTable) return nullptr;
    const World::EntityHandleBase* h = mesh->surfaceTable[index];
    if (!h || h->typeID != Util::RTTID_IndexOfName("SurfaceGamePlay") || h->Record().bytes < sizeof(Zozu::SurfaceGamePlay)) return nullptr;
    return reinterpret_cast<const SurfaceGamePlay*>(h->Record().data);
}

} // namespace

const SurfaceGamePlay* xGetSurface(const PhysicsKit::PhysicsBody* body, uint32_t shapeKey, bool* usingSurfaceFromTriangles) {
    const xEnt* owner = SurfaceOwner(body);
    if (!owner) return nullptr;
    if (usingSurfaceFromTriangles) *usingSurfaceFromTriangles = false;
    if (owner->pSurface) return owner->pSurface;
    const CollisionMeshBlobEntity* mesh = SurfaceMesh(body, owner);
    const CollisionMeshBlobAsset::TriangleInfo* tri = HitTriangle(mesh, shapeKey);
    const SurfaceGamePlay* surface = tri ? TableSurface(mesh, tri->surfaceID.Get()) : nullptr;
    if (surface && usingSurfaceFromTriangles) *usingSurfaceFromTriangles = true;
    return surface;
}

const SurfaceGamePlay* xGetSurface(const PhysicsKit::PhysicsBody* body, uint32_t shapeKey, const xVec3& normal, xVec3& velocity) {
    velocity = g_O3;
    bool fromTriangle = false;
    const SurfaceGamePlay* surface = xGetSurface(body, shapeKey, &fromTriangle);
    const auto* record = reinterpret_cast<const Zozu::SurfaceGamePlay*>(surface);
    const float magnitude = record ? record->SurfaceVelocityMagnitude.Get() : 0.0f;
    if (magnitude == 0.0f) return surface;
    const xVec3 direction{record->SurfaceVelocityDirection[0].Get(), record->SurfaceVelocityDirection[1].Get(),
                          record->SurfaceVelocityDirection[2].Get()};
    const xEnt* owner = SurfaceOwner(body);
    xVec3 v = direction;
    if (fromTriangle) {
        // The triangle's own direction and its perpendicular in the contact plane carry the surface's x and z.
        const CollisionMeshBlobAsset::TriangleInfo* tri = HitTriangle(SurfaceMesh(body, owner), shapeKey);
        constexpr float kFixed = 2.0f / 32767.0f;
        const xVec3 t{tri->vDirection[0].Get() * kFixed, tri->vDirection[1].Get() * kFixed, tri->vDirection[2].Get() * kFixed};
        xVec3 b{};
        b.cross(t, normal);
        v = xVec3Sum(xVec3Scaled(t, direction.x), xVec3Scaled(b, direction.z));
    }
    if (owner->ogModel) {
        const xMat4x3& m = *xModelMat(owner->ogModel);
        xMat3x3RMulVec(&v, &m, &v);
    }
    if (v.length2() >= 1e-10f) v.normalize();
    v *= magnitude;
    velocity = xVec3Sum(v, xVec3Scaled(normal, -xVec3Dot(normal, v)));
    return surface;
}
