/*
 * Resolves an id through the entity manager and returns its data only when the handle has the
 * animation blob type and the whole record lies inside the handle's blob.
 */
#include "Engine/Game/zAnimBlob.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/ComboAnimBlobAsset.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"

void* zAnimBlobFind(uint64_t id) {
    World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager ? manager->FindHandle(id) : nullptr;
    if (!handle) return nullptr;
    void* data = manager->FindAsset(id);
    const auto* record = static_cast<const World::ComboAnimBlobAssetV2*>(data);
    const World::BlobSpan blob = World::BlobSpan::Of(handle);
    // The order matters: RecordBytes reads the record, so it may run only once the type matches
    // and the fixed part is known to fit.
    if (handle->typeID != World::kComboAnimBlobTid || !blob.Holds(record, sizeof(World::ComboAnimBlobAssetV2)) ||
        !blob.Holds(record, record->RecordBytes())) {
        OSReport("animation 0x%016llx is not a whole animation blob; not used\n", static_cast<unsigned long long>(id));
        return nullptr;
    }
    return data;
}
