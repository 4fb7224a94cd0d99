#pragma once
// The entity of a UI movie blob: the movie is registered with the movie coordinator while the
// entity lives.

#include "Source/Engine/Graphics/Rect2D.h"
#include "Source/Engine/World/BlobEntity.h"
#include "Source/Engine/World/ResourceRecords.h"

namespace World {

class EntityHandleBase;
class ScaleformOGAsset;

/// Why a movie blob of `size` bytes cannot be registered (its header, name, texture list, texture
/// names or data offset run outside it), or null when it can.
const char* CheckScaleformAsset(const void* data, uint64_t size);

class ScaleformBlobEntity : public BlobEntity {
public:
    /// The create callback. Refuses a blob CheckScaleformAsset faults, and a movie the coordinator
    /// has no room for.
    static Entity* Create(EntityHandleBase* h, void* data);
    /// Unloads the movie (when it was loaded) and frees the entity.
    void Deactivate() override;
    /// The record becomes the replacing one.
    bool ReplaceAsset(const Asset* old, const Asset* replacement) override;
    /// The movie's file name; null without a record.
    const char* FileName() const;
    /// Starts the movie for the owner (see Scaleform::Coordinator::PlayMovie).
    void Play(ScaleformOGAsset* oga, const char* langCode, unsigned int viewnum, Graphics::Rect2D dispRect, bool persist);
    void Stop(ScaleformOGAsset* oga);
    /// The owner's view is marked for stopping.
    bool IsDying(ScaleformOGAsset* oga);
    /// The owner has no view: its movie stopped or never started.
    bool IsDead(ScaleformOGAsset* oga);

    const ScaleformAsset* asset = nullptr;
    int assetSize = 0;
    bool deferDestroy = false;
};

} // namespace World
