/*
 * Looks up the texture handle of a name hash once and keeps it in a 16-entry array that fills in
 * order and is searched from the front.
 */
#include "Engine/Game/zOverheadIcon.h"

#include "Engine/Core/x/xUIDMgr.h"
#include "Source/Engine/World/EntityManager.h"

OverheadIcon::Entry OverheadIcon::cache[kCacheSize] = {};
int OverheadIcon::total = 0;

const OverheadIcon::Entry* OverheadIcon::Find(uint32_t hash) {
    for (int i = 0; i < total; ++i)
        if (cache[i].hash == hash) return &cache[i];
    return nullptr;
}

const OverheadIcon::Entry* OverheadIcon::Add(uint32_t hash) {
    if (const Entry* cached = Find(hash)) return cached;
    if (total >= kCacheSize) return nullptr;
    const World::EntityManager* manager = World::GetEntityManager();
    const uint64_t id = xUIDMgrFindUID(hash);
    // A failed lookup is stored too, as null, so it is not tried again until Clear.
    cache[total] = {hash, manager && id ? manager->FindHandle(id) : nullptr};
    return &cache[total++];
}
