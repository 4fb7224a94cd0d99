/*
 * Turns a UI movie blob into an entity and passes playback requests on to the movie coordinator.
 * Create checks the blob, builds the entity and registers the movie, in that order; Deactivate
 * undoes this. The flag deferDestroy is set once the movie has loaded, and it tells Deactivate
 * whether there is one to unload. Play names the movie by the file name stored in the record,
 * while stopping and the state queries go by the owner.
 */
#include "Source/Engine/World/ScaleformBlobEntity.h"

#include "Source/Engine/Scaleform/Coordinator.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityTypes.h"

#include <cstring>
#include <new>

namespace World {

const char* CheckScaleformAsset(const void* data, uint64_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The extra byte is the least a file name can take, its terminator, so a blob needs 17 bytes
    // to pass.
    if (!data || size < sizeof(ScaleformAsset) + 1) return "the blob is too short for the movie's header";
    const auto* asset = static_cast<const ScaleformAsset*>(data);
    if (!std::memchr(bytes + sizeof(ScaleformAsset), 0, size - sizeof(ScaleformAsset))) return "the movie's file name does not end inside the blob";
    const uint64_t list = asset->textureListOffset.Get();
    const uint64_t count = asset->numTextures.Get();
    // The first test keeps size - list from wrapping, and dividing avoids an overflow in 8 *
    // count. With size 100 and list 40, 60 bytes remain and at most 7 entries pass.
    if (list > size || count > (size - list) / 8) return "the movie's texture list runs outside the blob";
    // The names are packed behind the 8-byte entries, so each can be found only by walking over
    // the terminator of the one before.
    const uint8_t* name = bytes + list + 8 * count;
    const uint8_t* end = bytes + size;
    for (uint64_t i = 0; i < count; ++i) {
        const void* nul = name < end ? std::memchr(name, 0, static_cast<size_t>(end - name)) : nullptr;
        if (!nul) return "the movie's texture names run outside the blob";
        name = static_cast<const uint8_t*>(nul) + 1;
    }
    if (asset->dataOffset.Get() > size) return "the movie's data offset lies outside the blob";
    return nullptr;
}

Entity* ScaleformBlobEntity::Create(EntityHandleBase* h, void* data) {
    const BlobSpan blob = BlobSpan::Of(h);
    // A pointer outside the blob yields size 0, which the check below refuses before it reads a
    // byte.
    const uint64_t size = blob.Holds(data, 1) ? blob.From(data) : 0;
    if (const char* fault = CheckScaleformAsset(data, size)) return static_cast<Entity*>(RefuseCreate(h, "%s", fault));
    void* block = AllocEntityBlock(h, sizeof(ScaleformBlobEntity), eMemMgrTag_Scaleform);
    if (!block) return nullptr;
    auto* e = new (block) ScaleformBlobEntity;
    e->handle = h;
    e->typeID = kScaleformBlobTid;
    e->asset = static_cast<const ScaleformAsset*>(data);
    e->assetSize = static_cast<int>(size);
    if (!Scaleform::Coordinator::GetCoord().LoadMovie(e, data, e->assetSize)) {
        // No movie is registered yet, so the entity is destroyed directly and not through
        // Deactivate.
        DestroyEntity(e);
        return static_cast<Entity*>(RefuseCreate(h, "the movie coordinator has no room for it"));
    }
    e->deferDestroy = true;
    return e;
}

void ScaleformBlobEntity::Deactivate() {
    if (deferDestroy) Scaleform::Coordinator::GetCoord().UnloadMovie(this);
    DestroyEntity(this);
}

bool ScaleformBlobEntity::ReplaceAsset(const Asset*, const Asset* replacement) {
    asset = reinterpret_cast<const ScaleformAsset*>(replacement);
    return true;
}

const char* ScaleformBlobEntity::FileName() const { return asset ? reinterpret_cast<const char*>(asset + 1) : nullptr; }

void ScaleformBlobEntity::Play(ScaleformOGAsset* oga, const char* langCode, unsigned int viewnum, Graphics::Rect2D dispRect, bool persist) {
    Scaleform::Coordinator::GetCoord().PlayMovie(FileName(), oga, langCode, viewnum, dispRect, persist);
}

void ScaleformBlobEntity::Stop(ScaleformOGAsset* oga) { Scaleform::Coordinator::GetCoord().StopMovie(oga); }

bool ScaleformBlobEntity::IsDying(ScaleformOGAsset* oga) { return Scaleform::Coordinator::GetCoord().IsDyingMovie(oga); }

bool ScaleformBlobEntity::IsDead(ScaleformOGAsset* oga) { return Scaleform::Coordinator::GetCoord().IsDeadMovie(oga); }

} // namespace World
