#include "Source/Engine/World/ScaleformBlobEntity.h"

#include "Source/Engine/Scaleform/Coordinator.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"

#include <cstring>
#include <new>

namespace World {

Entity* ScaleformBlobEntity::Create(EntityHandleBase* h, void* data) {
    const BlobSpan blob = BlobSpan::Of(h);
    if (!blob.Holds(data, sizeof(ScaleformAsset) + 1) ||
        !std::memchr(blob.Begin() + sizeof(ScaleformAsset), 0, static_cast<size_t>(blob.From(blob.Begin() + sizeof(ScaleformAsset))))) {
        return static_cast<Entity*>(RefuseCreate(h, "the movie's file name does not end inside the blob"));
    }
    void* block = AllocEntityBlock(h, sizeof(ScaleformBlobEntity), eMemMgrTag_Scaleform);
    if (!block) return nullptr;
    auto* e = new (block) ScaleformBlobEntity;
    e->handle = h;
    e->typeID = kScaleformBlobTid;
    e->asset = static_cast<const ScaleformAsset*>(data);
    e->assetSize = static_cast<int>(blob.Size());
    if (!Scaleform::Coordinator::GetCoord().LoadMovie(e, data, e->assetSize)) {
        DestroyEntity(e);
        return static_cast<Entity*>(RefuseCreate(h, "the movie coordinator holds %d movies already", Scaleform::Coordinator::kMaxMovies));
    }
    e->deferDestroy = true;
    return e;
}

void ScaleformBlobEntity::Deactivate() {
    if (deferDestroy) Scaleform::Coordinator::GetCoord().UnloadMovie(FileName());
    DestroyEntity(this);
}

bool ScaleformBlobEntity::ReplaceAsset(const Asset*, const Asset* replacement) {
    asset = reinterpret_cast<const ScaleformAsset*>(replacement);
    return true;
}

const char* ScaleformBlobEntity::FileName() const { return asset ? reinterpret_cast<const char*>(asset + 1) : nullptr; }

} // namespace World
