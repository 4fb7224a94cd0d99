/*
 * Resolves name hashes by scanning the loaded reference records of one type, a linear search on
 * each call. A UID reference yields an id, which the entity manager then turns into a handle and
 * its blob data; a model reference holds the model instance within itself. The results point into
 * loaded blobs and are not copies.
 */
#include "Engine/Core/x/xUIDMgr.h"

#include "Engine/Core/x/xST.h"
#include "Engine/Schema/UIDModelReference.h"
#include "Engine/Schema/UIDReference.h"
#include "Source/Engine/AssetManager/Domains/Blobloid.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"

namespace {

// The first loaded record of type T (type index `type`) with the name's hash; a blob too short for
// its record is passed over. The blob's handle goes to `owner` when asked for.
template <typename T>
const T* FindRecord(unsigned int type, uint32_t nameHash, const World::EntityHandleBase** owner = nullptr) {
    const int count = xSTAssetCountByType(type);
    for (int i = 0; i < count; ++i) {
        World::EntityHandleBase* h = xSTFindHandleByType(type, i);
        const Domains::BlobRecord at = h ? h->Record() : Domains::BlobRecord{};
        // The size is checked before the cast, as reading the hash from a shorter blob would run
        // past its end. A missing handle gives an empty record and is passed over here too.
        if (!at.data || at.bytes < sizeof(T)) continue;
        const auto* record = reinterpret_cast<const T*>(at.data);
        if (record->nameHash.Get() != nameHash) continue;
        if (owner) *owner = h;
        return record;
    }
    return nullptr;
}

} // namespace

uint64_t xUIDMgrFindUID(uint32_t nameHash) {
    const auto* reference = FindRecord<Zozu::UIDReference>(kUIDReferenceTypeIndex, nameHash);
    return reference ? reference->uid.Get() : 0;
}

const World::ModelInstanceAsset* xUIDMgrFindModelInstanceAsset(uint32_t nameHash, const World::EntityHandleBase** owner) {
    const auto* reference = FindRecord<Zozu::UIDModelReference>(kUIDModelReferenceTypeIndex, nameHash, owner);
    return reference ? &reference->mia : nullptr;
}

void* xUIDMgrFindAsset(uint32_t nameHash, unsigned int* size) {
    const uint64_t id = xUIDMgrFindUID(nameHash);
    const World::EntityManager* manager = World::GetEntityManager();
    // An id of 0 stands for no match, so it is never looked up.
    World::EntityHandleBase* h = id && manager ? manager->FindHandle(id) : nullptr;
    const Domains::BlobRecord record = h ? h->Record() : Domains::BlobRecord{};
    if (!record.data) return nullptr;
    if (size) *size = record.bytes;
    return record.data;
}
