#pragma once
// The entity of a collision mesh blob: the physics data loaded from the blob's head, the mesh's
// bounds and triangle infos, and the surfaces its triangles name (each held for the entity's life).

#include "Source/Engine/World/BlobEntity.h"
#include "Source/Engine/World/RenderRecords.h"

struct hkRootLevelContainer;

namespace World {

class EntityHandleBase;

/// A triangle mesh's bounds and per-triangle infos.
struct dxTriMeshData {
    float AABBCenter[3];
    float AABBExtents[3];
    const CollisionMeshBlobAsset::TriangleInfo* triInfo;
};

class CollisionMeshBlobEntity : public BlobEntity {
public:
    /// The create callback. Refuses a blob without its physics header, whose physics data or record
    /// runs past its end, or whose surface ids do.
    static Entity* Create(EntityHandleBase* h, void* data);
    /// Releases the physics container and the surfaces and frees the entity.
    void Deactivate() override;
    /// The collision layer of the physics data; 0 when the blob has none.
    int GetCollisionLayer() const { return collFilter; }

    dxTriMeshData triMesh;
    const hkRootLevelContainer* physicsDataContainer;
    int collFilter;
    void* memBlock;
    int numSurfaces;
    EntityHandleBase** surfaceTable; ///< null entries for surfaces not loaded; null when there are none
    OwnerList owners;
};

} // namespace World
