/*
 * Builds the entity of a collision mesh blob in one pass and gives back on deactivation what that
 * pass took. Create works over the span that starts at the physics header and ends with the
 * record, loads the physics data from its head, then reads the counts, surface ids and bounds of
 * the record behind it. The entity and its surface table share one allocation, so a single destroy
 * frees both. The triangle infos stay in the record, which therefore has to outlive the entity.
 */
#include "Source/Engine/World/CollisionMeshBlobEntity.h"

#include "Source/Engine/Physics/PhysicsDataContainer.h"
#include "Source/Engine/Physics/PhysicsDataLoader.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"

#include <new>

namespace World {

Entity* CollisionMeshBlobEntity::Create(EntityHandleBase* h, void* data) {
    // The record lies behind the physics data's 'HAVK' prefix, which the fix-up passed over: the
    // record and the prefix are both taken from the handle.
    const Domains::BlobRecord at = h->Record();
    // The span runs from the physics header to the record's end, so the checks below measure the
    // physics data and the record together; a missing part gives an empty span.
    const BlobSpan blob(at.havok, static_cast<int32_t>(at.data && at.havok ? at.data - at.havok + at.bytes : 0));
    if (!at.havok || !data) return static_cast<Entity*>(RefuseCreate(h, "the blob does not start with its 16-byte physics header"));
    if (!blob.Holds(at.data, sizeof(CollisionMeshBlobAsset))) {
        return static_cast<Entity*>(RefuseCreate(h, "its %u bytes of physics data and its record run past the blob's end (%d bytes)",
                                                 Shared::LoadBE<uint32_t>(at.havok + 4), h->blobSize));
    }
    const hkRootLevelContainer* container = nullptr;
    int layer = 0;
    const auto* record = static_cast<const CollisionMeshBlobAsset*>(Physics::LoadPhysicsData(at.havok, &container, &layer));
    const uint32_t surfaces = record->surfaceCount;
    // The product is taken in 64 bits: 0x20000000 ids of 8 bytes would wrap to 0 in 32 bits and
    // pass.
    if (surfaces > 0 && !blob.Holds(record->surfaceIDs.Get(), uint64_t{surfaces} * sizeof(uid))) {
        return static_cast<Entity*>(RefuseCreate(h, "its %u surface ids run past the blob's end", surfaces));
    }

    const uint64_t bytes = sizeof(CollisionMeshBlobEntity) + uint64_t{surfaces} * sizeof(EntityHandleBase*);
    void* block = AllocEntityBlock(h, bytes, eMemMgrTag_EntBlobs);
    if (!block) return nullptr;
    auto* e = new (block) CollisionMeshBlobEntity;
    e->handle = h;
    e->typeID = kCollisionMeshBlobTid;
    e->physicsDataContainer = container;
    e->memBlock = block;
    e->collFilter = layer;
    e->numSurfaces = static_cast<int>(surfaces);
    // The table starts right behind the entity, in the room added to the block above.
    e->surfaceTable = surfaces > 0 ? reinterpret_cast<EntityHandleBase**>(e + 1) : nullptr;
    for (uint32_t i = 0; i < surfaces; ++i) {
        EntityHandleBase* surface = GetEntityManager()->FindHandle(record->surfaceIDs.Get()[i]);
        // Only a surface whose entity was made holds a reference to give back.
        if (surface) surface->Activate(Util::Referrer{});
        e->surfaceTable[i] = surface && surface->entity ? surface : nullptr;
    }
    for (int i = 0; i < 3; ++i) {
        e->triMesh.AABBCenter[i] = record->aabbCenter[i];
        e->triMesh.AABBExtents[i] = record->aabbExtents[i];
    }
    e->triMesh.triInfo = reinterpret_cast<const CollisionMeshBlobAsset::TriangleInfo*>(record + 1);
    return e;
}

// The surfaces are released before the entity is destroyed, because the table being walked lies in
// the entity's own block.
void CollisionMeshBlobEntity::Deactivate() {
    Physics::ReleasePhysicsContainer(physicsDataContainer);
    for (int i = 0; i < numSurfaces; ++i) ReleaseDependency(surfaceTable[i]);
    DestroyEntity(this);
}

} // namespace World
