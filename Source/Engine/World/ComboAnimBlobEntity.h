#pragma once
// The entity of an animation blob: the record, which skeletons, cinematics and game objects read.

#include "Source/Engine/World/BlobEntity.h"
#include "Source/Engine/World/ComboAnimBlobAsset.h"

namespace World {

class EntityHandleBase;

class ComboAnimBlobEntity : public BlobEntity {
public:
    /// The create callback. Refuses a record that CheckComboAnimBlob refuses.
    static Entity* Create(EntityHandleBase* h, void* data);
    void Deactivate() override;

    const ComboAnimBlobAssetV2* v2data = nullptr;
};

} // namespace World
