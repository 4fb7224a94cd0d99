#pragma once
// The entity of a UI movie blob: the movie is registered with the movie coordinator while the
// entity lives.

#include "Source/Engine/World/BlobEntity.h"
#include "Source/Engine/World/ResourceRecords.h"

namespace World {

class EntityHandleBase;

class ScaleformBlobEntity : public BlobEntity {
public:
    /// The create callback. Refuses a blob too short for its header or whose file name is not
    /// terminated inside it, and a movie the coordinator has no room for.
    static Entity* Create(EntityHandleBase* h, void* data);
    /// Unloads the movie (when it was loaded) and frees the entity.
    void Deactivate() override;
    /// The record becomes the replacing one.
    bool ReplaceAsset(const Asset* old, const Asset* replacement) override;
    /// The movie's file name; null without a record.
    const char* FileName() const;

    const ScaleformAsset* asset = nullptr;
    int assetSize = 0;
    bool deferDestroy = false;
};

} // namespace World
