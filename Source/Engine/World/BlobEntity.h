#pragma once
// The base of the entities that wrap a blob's data for other subsystems to use directly, with the
// list of the objects that use a blob's data in place and the operations that swap the data.

#include "Source/Engine/World/Entity.h"

namespace World {

class BlobEntity : public Entity {
public:
    /// One user of the blob's data, linked into the blob entity's owner list while it lives.
    struct Owner {
        Owner* prev = nullptr;
        Owner* next = nullptr;
    };
    /// The owners of a blob's data, newest first.
    struct OwnerList {
        Owner* head = nullptr;

        void PushFront(Owner* o);
        void Unlink(Owner* o);
    };

    /// The blob's record is being replaced by another; true when the entity accepts.
    virtual bool ReplaceAsset(const Asset*, const Asset*) { return true; }
    virtual bool ReplaceAssetCompleted() { return true; }
};

} // namespace World
