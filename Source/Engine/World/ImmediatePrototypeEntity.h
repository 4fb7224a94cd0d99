#pragma once
// The entity of an immediate-model asset: the geometries game code may draw immediately with. The
// handles of its geometries follow the entity in memory.

#include "Source/Engine/World/Entity.h"
#include "Source/Engine/World/RecordMembers.h"

namespace World {

class EntityHandleBase;
class ImmediateGeometryEntity;

/// The record: `geomCount`, then, from offset 8, the ids of that many immediate geometries.
struct ImmediatePrototypeAsset {
    BE<uint16_t> geomCount;
    uint8_t pad[6];
};
static_assert(sizeof(ImmediatePrototypeAsset) == 8);

class ImmediatePrototypeEntity : public Entity {
public:
    /// The create callback of type ImmediateModel; null, with a report and nothing held, when the
    /// ids run past the blob or one names no loaded immediate geometry.
    static Entity* Create(EntityHandleBase* handle, void* blobData);
    void Deactivate() override;
    /// The `geomCount` handles of its geometries, right behind the entity.
    EntityHandleBase* const* GeometryHandles() const { return reinterpret_cast<EntityHandleBase* const*>(this + 1); }
    /// The immediate geometry of slot `i`; null when there is no such slot.
    ImmediateGeometryEntity* GetImmediateGeometry(int i) const;

    int memSize = 0;
    int geomCount = 0;

private:
    EntityHandleBase** Handles() { return reinterpret_cast<EntityHandleBase**>(this + 1); }
    /// Releases the geometries taken and frees the block.
    void ReleaseAndFree();
};

} // namespace World
