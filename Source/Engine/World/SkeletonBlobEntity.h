#pragma once
// The entity of a skeleton blob: the renderer's skeleton built over the record's tables, attached
// for rendering while the entity lives.

#include "Source/Engine/Graphics/Skeleton.h"
#include "Source/Engine/World/BlobEntity.h"

namespace World {

class EntityHandleBase;

class SkeletonBlobEntity : public BlobEntity {
public:
    /// The create callback. Refuses a record whose tables run past the blob's end.
    static Entity* Create(EntityHandleBase* h, void* data);
    /// Detaches the skeleton and frees the entity.
    void Deactivate() override;

    Graphics::Skeleton skel; ///< followed in the block by one evaluator callback per evaluator
};

} // namespace World
