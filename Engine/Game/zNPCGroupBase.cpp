/*
 * Builds an NPC group from its asset record and later fills it with the live NPCs that the record
 * lists. Creation checks the size of the record, finds the group type by the handle's type ID,
 * lets that type allocate the object and then calls Load. Load keeps pointers into the record
 * instead of copying it, so the blob has to outlive the group. Setup comes afterwards, when the
 * listed objects can be looked up in the scene, and an unusable list or failed allocation leaves
 * the group empty.
 */
#include "Engine/Game/zNPCGroupBase.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/NPCAsset.h"
#include "Platform/Console/OS/OS.h"

namespace {

const zNPCGroupType* GroupTypeOfAsset(unsigned int typeIndex) {
    for (const zNPCGroupType* t : zNPCRegistry::npcGroupTypes)
        if (t && t->typeIndex == typeIndex) return t;
    return nullptr;
}

} // namespace

void zNPCGroupBase::EventWrapper(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    static_cast<zNPCGroupBase*>(to)->SystemEvent(from, to, toEvent, params);
}

void zNPCGroupBase::Load(const zNPCGroupType* groupType, Zozu::NPCGroupAsset* groupAsset, unsigned int size) {
    type = groupType;
    asset = groupAsset;
    assetBytes = size;
    eventFunc = &zNPCGroupBase::EventWrapper;
    xBaseInit(this, &groupAsset->base);
    baseFlags = kNPCGroupBaseFlags;
    linkArray = &groupAsset->EventLinksNew;
}

void zNPCGroupBase::Setup() {
    npcs = nullptr;
    npcsNum = 0;
    const uint32_t count = asset ? static_cast<uint32_t>(asset->NPCs.count) : 0;
    if (count == 0) return;
    const auto* start = reinterpret_cast<const unsigned char*>(asset);
    const unsigned char* ids = asset->NPCs.data.Get();
    // The list must start at or after the record and end within assetBytes of it. A list 40 bytes
    // in with 3 ids needs 40 + 24 = 64 bytes. The sum is 64-bit so that a huge count cannot wrap
    // round and pass.
    if (!ids || ids < start || static_cast<uint64_t>(ids - start) + 8ull * count > assetBytes) {
        OSReport("NPC group 0x%016llX: its %u NPC ids run past its blob; the group is empty\n", static_cast<unsigned long long>(id), count);
        return;
    }
    auto Listed = [&](uint32_t i) -> zNPCBase* {
        const uint64_t npcID = Shared::LoadBE<uint64_t>(ids + 8 * i);
        xBase* object = npcID ? zSceneFindObject(npcID) : nullptr;
        if (!object) return nullptr;
        // Only NPCs can be held: anything else the id names is left out, with a report.
        if (!xBaseIsA(object, kNPCTypeIndex)) {
            OSReport("NPC group 0x%016llX: 0x%016llX is no NPC; left out\n", static_cast<unsigned long long>(id), static_cast<unsigned long long>(npcID));
            return nullptr;
        }
        return static_cast<zNPCBase*>(object);
    };
    // The first pass only counts, so that the array gets exactly one place per NPC found; the
    // second fills it using the same test, which keeps npcsNum within that size.
    uint32_t found = 0;
    for (uint32_t i = 0; i < count; ++i) found += Listed(i) != nullptr;
    if (found == 0) return;
    npcs = static_cast<zNPCBase**>(xMemAlloc(Memory::GlobalHeapMain, found * static_cast<uint32_t>(sizeof(zNPCBase*)), 0, eMemMgrTag_Enemy));
    if (!npcs) {
        OSReport("NPC group 0x%016llX: no memory for its %u NPCs; the group is empty\n", static_cast<unsigned long long>(id), found);
        return;
    }
    // An id that is listed twice is held twice.
    for (uint32_t i = 0; i < count; ++i)
        if (zNPCBase* npc = Listed(i)) npcs[npcsNum++] = npc;
}

zNPCGroupBase* zNPCGroupBase_AllocatePlain(World::EntityHandleBase* handle) { return World::xOGEntityNew<zNPCGroupBase>(handle); }

World::Entity* zNPCGroupBase_Create(World::EntityHandleBase* handle, void* blobData) {
    auto* groupAsset = static_cast<Zozu::NPCGroupAsset*>(blobData);
    if (!World::xOGEntityRecordFits(handle, groupAsset))
        return static_cast<World::Entity*>(World::RefuseCreate(handle, "the record is shorter than an NPC group record"));
    const zNPCGroupType* groupType = GroupTypeOfAsset(handle->typeID);
    if (!groupType) return static_cast<World::Entity*>(World::RefuseCreate(handle, "no NPC group type makes groups of this record"));
    // Load may only run on a real object, so a type without an allocator ends here just as a
    // failed allocation does.
    zNPCGroupBase* group = groupType->allocate ? groupType->allocate(handle) : nullptr;
    if (!group) return nullptr;
    group->Load(groupType, groupAsset, static_cast<unsigned int>(handle->Record().bytes));
    return group;
}
