/*
 * Builds groups from their asset records and passes the events they receive on to their items.
 * Create checks the record and allocates an empty table; xGroupSetup later fills it with live
 * objects, and until then an event finds only null entries and reaches nobody. xGroupEventCB
 * translates an event where needed and hands it to PassTo, for one random item or for all in
 * order. A debug reset takes the record again and resolves the items anew.
 */
#include "Engine/Core/x/xGroup.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zScene.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"

#include <cassert>

namespace {

// The cast gives the id the type that the %016llX formats expect.
unsigned long long Id(const xBase* b) { return static_cast<unsigned long long>(b->id); }

// Whether the record and its items lie inside its blob.
bool RecordFits(const World::EntityHandleBase* handle, const Zozu::xGroupAsset* asset) {
    // The fixed part is checked first because itemCount is read from it. Three items then need 24
    // bytes more than the record.
    return World::xOGEntityRecordFits(handle, asset) && static_cast<uint32_t>(handle->Record().bytes) >= xGroupRecordBytes(asset->itemCount.Get());
}

// A zero-filled table of the record's item count, recorded on the current memory level; null for
// no items or when the heap has no room (reported).
xBase** NewItemTable(const xGroup* g, eMemMgrTag tag) {
    const uint16_t count = g->asset->itemCount.Get();
    if (count == 0) return nullptr;
    auto* table = static_cast<xBase**>(xMemAlloc(Memory::GlobalHeapMain, count * sizeof(xBase*), 0, tag));
    if (!table) OSReport("group 0x%016llX: no room for its table of %u items\n", Id(g), count);
    return table;
}

void ResetBaseFlags(xGroup* g) {
    xBaseReset(g, &g->asset->base);
    // The mark is set after xBaseReset, so that it stands whatever the reset did to the flags.
    g->baseFlags |= kBaseIsGroup;
}

// Takes the group's record again by its id; kept when it is gone or its items no longer fit.
void RefetchRecord(xGroup* g) {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager ? manager->FindHandle(g->id) : nullptr;
    const auto* asset = handle ? reinterpret_cast<const Zozu::xGroupAsset*>(handle->Record().data) : nullptr;
    if (!handle || !RecordFits(handle, asset)) {
        OSReport("group 0x%016llX: its record cannot be taken again; the old one stays\n", Id(g));
        return;
    }
    g->asset = asset;
    // The links lie inside the record, so this pointer has to move together with asset.
    g->linkArray = &asset->EventLinksNew;
}

void DebugReset(xGroup* g) {
    // The record comes first, since its item count, which may have changed, decides the table's
    // size.
    RefetchRecord(g);
    const uint32_t needed = g->asset->itemCount.Get() * sizeof(xBase*);
    // A table that is large enough is kept uncleared, as xGroupSetup writes each entry up to the
    // count. With 8-byte pointers, 5 items need 40 bytes.
    if (needed != 0 && (!g->item || static_cast<uint32_t>(Memory::GetMemorySize(g->item)) < needed)) {
        g->item = NewItemTable(g, eMemMgrTag_RealTimeUpdate);
    }
    if (needed == 0) g->item = nullptr;
    g->last_index = 0;
    g->ptr_last_index = 0;
    // Without this, xGroupSetup would see kGroupResolved and leave the table as it is.
    g->flg_group = 0;
    xGroupSetup(g);
    ResetBaseFlags(g);
}

// Events aimed at a group's contents reach the items as the plain event. An item that is itself a
// group passes that on to its own items in turn.
unsigned int PassedOnAs(unsigned int event) {
    switch (event) {
    case kEventDisableGroupContents:
        return kEventDisable;
    case kEventEnableGroupContents:
        return kEventEnable;
    default:
        return event;
    }
}

void PassTo(xBase* item, unsigned int event, Zozu::EventAny* params) {
    // Entries are null for ids that named no live object.
    if (!item) return;
    // Other items still get the fast events as events, so a nested group can apply them to its own
    // entities.
    const bool fast = event == kEventFastVisible || event == kEventFastInvisible;
    // Entities are shown and hidden directly, without an event reaching them; a disabled one keeps
    // its visibility.
    if (fast && (item->baseFlags & kBaseIsEntity)) {
        if (!item->IsEnabled()) return;
        auto* ent = static_cast<xEnt*>(item);
        if (event == kEventFastVisible) xEntShow(ent);
        else xEntHide(ent);
        return;
    }
    zEntEvent(nullptr, 0, item, event, params, FE_NO);
}

} // namespace

World::Entity* Zozu::xGroupAsset::Create(World::EntityHandleBase* handle, xGroupAsset* asset) {
    if (!RecordFits(handle, asset)) {
        OSReport("entity 0x%016llX Group: the record and its items do not fit its %u bytes\n",
                 static_cast<unsigned long long>(handle->blobUID), handle->Record().bytes);
        return nullptr;
    }
    xGroup* g = World::xOGEntityNew<xGroup>(handle);
    if (!g) return nullptr;
    xBaseInit(g, &asset->base);
    g->eventFunc = xGroupEventCB;
    g->asset = asset;
    g->linkArray = &asset->EventLinksNew;
    // NewItemTable returns null both for no items and for no room; testing the count first leaves
    // only the failure.
    if (asset->itemCount.Get() != 0) {
        g->item = NewItemTable(g, eMemMgrTag_Scene);
        if (!g->item) {
            g->Deactivate();
            return nullptr;
        }
    }
    g->last_index = 0;
    g->ptr_last_index = 0;
    g->flg_group = 0;
    g->baseFlags |= kBaseIsGroup;
    return g;
}

void xGroupSetup(xGroup* group) {
    group->baseFlags |= kBaseIsGroup;
    if (group->flg_group & kGroupResolved) return;
    const World::EntityManager* manager = World::GetEntityManager();
    const uint16_t count = group->asset->itemCount.Get();
    const Zozu::uid* ids = group->asset->Items();
    // Ids naming a live object, asset data and nothing at all give the entries {object, null,
    // null} and set all three flags, 0x7.
    for (uint16_t i = 0; i < count && group->item; ++i) {
        const uint64_t id = ids[i].Get();
        group->item[i] = zSceneFindObject(id);
        if (group->item[i]) {
            group->flg_group |= kGroupFoundObject;
        } else if (manager && manager->FindAsset(id)) {
            // Asset data is no object: it can take no event, so it stays out of the table.
            group->flg_group |= kGroupFoundAssetOnly;
            OSReport("group 0x%016llX: item %u (0x%016llX) is asset data, not an object; it takes no events\n", Id(group), i,
                     static_cast<unsigned long long>(id));
        }
    }
    // Set even when items were missing: they are not looked up again until a debug reset clears
    // it.
    group->flg_group |= kGroupResolved;
}

void xGroupEventCB(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    auto* g = static_cast<xGroup*>(to);
    // A debug reset concerns the group alone and is not passed on, whereas a plain reset below
    // also goes to the items.
    if (toEvent == kEventDebugReset) {
        DebugReset(g);
        return;
    }
    if (toEvent == kEventReset) ResetBaseFlags(g);
    const unsigned int event = PassedOnAs(toEvent);
    const uint16_t count = g->asset->itemCount.Get();
    if (count == 0 || !g->item) return;
    if (g->asset->flags.Get() & Zozu::kGroupRandomItem) {
        // Scales 16 random bits to 0 up to count - 1. With 5 items, 0x8000 gives 163,840 >> 16 = 2
        // and 0xFFFF gives 327,675 >> 16 = 4. If the drawn entry is null, nothing is sent and
        // there is no second draw.
        const uint32_t index = (count * (xrand_GenRandInt32() & 0xFFFF)) >> 16;
        PassTo(g->item[index], event, params);
        return;
    }
    for (uint16_t i = 0; i < count; ++i) PassTo(g->item[i], event, params);
}

void xGroupSave(const xGroup* group, xSerial* s) { xBaseSave(group, s); }

void xGroupLoad(xGroup* group, xSerial* s) {
    assert(group);
    xBaseLoad(group, s);
    group->baseFlags |= kBaseIsGroup;
}

uint16_t xGroupGetCount(const xGroup* group) { return group ? group->asset->itemCount.Get() : 0; }

xBase* xGroupGetItemPtr(xGroup* group, unsigned int index) {
    // Resolving on demand lets callers ask before the group has been set up; the group itself must
    // not be null.
    if (!(group->flg_group & kGroupResolved)) xGroupSetup(group);
    if (!group->item) return nullptr;
    assert(index < group->asset->itemCount.Get());
    return group->item[index];
}
