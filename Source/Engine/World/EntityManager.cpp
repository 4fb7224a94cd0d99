/*
 * Keeps handles in a fixed pool and files each in two static trees, one by id and one per type.
 * InsertHandle files only by id; the type tree is entered later, by InitForBlobloid, once the type
 * is known. RemoveHandle undoes both and returns the slot. The type trees are allocated by the
 * entity manager's module, so these methods need it started.
 */
#include "Source/Engine/World/EntityManager.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/World/EntityMgrModule.h"

namespace World {

HandleUidTree EntityManager::g_handleSortedTree;
HandleTypeTree* EntityManager::g_handleTypeTrees = nullptr;

EntityManager::EntityManager() : handleList(kMaxHandles, eMemMgrTag_AssetManager) {}

EntityManager* GetEntityManager() { return entityMgrModule->entityMgr; }

EntityHandleBase* EntityManager::InsertHandle(uint64_t uid) {
    // Tested before PushBack, which is then sure of a free node.
    if (!handleList.freeList) {
        OSReport("entity manager: no handle left for blob 0x%016llX (%d in use)\n", static_cast<unsigned long long>(uid), handleList.size);
        return nullptr;
    }
    EntityHandleBase& h = Util::PoolList<EntityHandleBase>::Value(handleList.PoolListBase::PushBack());
    // Every field the handle's later code tests is set here, since a slot may have served another
    // blob.
    h.typeID = 0;
    h.entity = nullptr;
    h.rc.count = 0;
    h.updateFlags = 0;
    h.sceneActivateRef = 0;
    h.recordClaimsType = false;
    h.updateRenderSlot = -1;
    h.blobUID = uid;
    h.memHandle = nullptr;
    h.blobFlags = 0;
    g_handleSortedTree.Insert(&h);
    return &h;
}

void EntityManager::RemoveHandle(EntityHandleBase* h) {
    Util::NodeHeader* node = Util::PoolList<EntityHandleBase>::NodeOf(h);
    if (handleList.Holds(node)) RemoveHandle(node); // a handle of no list of ours is ignored
}

void EntityManager::RemoveHandle(Util::NodeHeader* node) {
    EntityHandleBase& h = Util::PoolList<EntityHandleBase>::Value(node);
    // Only the handle filed under its id leaves a tree: an older handle of a replaced id has no
    // place there any more.
    g_handleSortedTree.RemoveElement(&h);
    g_handleTypeTrees[h.typeID].RemoveElement(&h);
    // The trees are keyed by blobUID, so the handle leaves them before its blob and slot are given
    // up.
    h.Done();
    handleList.Erase(node);
}

void* EntityManager::FindAsset(uint64_t uid) const {
    const EntityHandleBase* h = FindHandle(uid);
    return h ? h->Record().data : nullptr;
}

void* EntityManager::FindRecord(uint64_t uid, uint32_t type, uint32_t bytes) const {
    const EntityHandleBase* h = FindHandle(uid);
    // The type must match exactly; a derived type is turned away too.
    if (!h || h->typeID != type) return nullptr;
    const Domains::BlobRecord record = h->Record();
    return record.bytes >= bytes ? record.data : nullptr;
}

Entity* EntityManager::FindEntityByType(uint32_t type, uint32_t n) const {
    if (type >= Util::g_rttidMaxType) return nullptr;
    HandleTypeTree::Iterator it(g_handleTypeTrees[type]);
    // With n = 2 the walk skips two handles and stops at the third; running off the end leaves
    // Current null.
    for (; it.Current() && n != 0; --n) it.Next();
    return it.Current() ? it.Current()->entity : nullptr;
}

uint32_t EntityManager::CountEntityByType(uint32_t type) const {
    return type < Util::g_rttidMaxType ? g_handleTypeTrees[type].count : 0;
}

} // namespace World
