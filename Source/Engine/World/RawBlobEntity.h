#pragma once
// The entity of a raw blob: its bytes, reachable by the blob's id.

#include "Source/Engine/World/BlobEntity.h"

namespace World {

class EntityHandleBase;

class RawBlobEntity : public BlobEntity {
public:
    /// The create callback: keeps the blob's bytes and size.
    static Entity* Create(EntityHandleBase* h, void* data);
    void Deactivate() override;

    const void* asset = nullptr;
    int assetSize = 0;
    OwnerList owners;
    bool deferDestroy = false;
};

} // namespace World
