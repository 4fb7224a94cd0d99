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
    /// Puts `owner`, a user of the bytes in place, at the head of the owner list and marks the blob
    /// as having owners.
    void AddOwner(Owner* owner);
    /// Takes `owner` out of the owner list.
    void RemoveOwner(Owner* owner) { owners.Unlink(owner); }

    const void* asset = nullptr;
    int assetSize = 0;
    OwnerList owners;
    bool deferDestroy = false;
};

} // namespace World
