#pragma once
// The entity of a model asset: the renderer's model prototype with every array it points to in one
// block, holding the geometries, referenced prototypes, skeleton and collision mesh it names.

#include "Source/Engine/Graphics/ModelPrototype.h"
#include "Source/Engine/World/Entity.h"
#include "Source/Engine/World/ModelPrototypeAsset.h"

namespace World {

class CollisionMeshBlobEntity;

class ModelPrototypeEntity : public Entity {
public:
    /// The create callback of type Model; null, with a report and nothing held, when a table runs
    /// past the blob, an index leaves its table, or a dependency is not loaded.
    static Entity* Create(EntityHandleBase* handle, void* blobData);
    void Deactivate() override;
    /// The record it was made from.
    const ModelPrototypeAsset& Asset() const { return *asset; }

    int memSize = 0;
    int refModelActivated = 0;
    Graphics::ModelPrototype modelProto;
    Entity* skelBlob = nullptr;
    Entity* collmeshBlob = nullptr;
    const ModelPrototypeAsset* asset = nullptr;
    EntityHandleBase** geomHandles = nullptr; ///< own and referenced geometries
    EntityHandleBase** refHandles = nullptr;  ///< one per run of reference instances

private:
    /// Releases every handle taken so far and frees the block.
    void ReleaseAndFree();
};

/// The loaded prototype entity of `id`; null when no model entity is loaded under it.
const ModelPrototypeEntity* FindModelPrototype(uint64_t id);
/// The collision mesh the prototype names; null without a prototype or a mesh, or when the blob it
/// names is of another type.
const CollisionMeshBlobEntity* CollisionMeshOf(const ModelPrototypeEntity* proto);

} // namespace World
