/*
 * Resolves the record's list of ids to floating collectibles and hands them out one by one,
 * writing a rising number into allocList, which runs parallel to itemList. Setup has to run first;
 * until then itemCount is zero, so Reset touches no item and GetFreeCollectible returns null.
 * Nobody gives an item back: the group learns that it is free again from the item's own visible
 * and collected flags.
 */
#include "Engine/Game/zFloatingCollectibleGroup.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Platform/Console/OS/OS.h"

using namespace Zozu;

namespace {

const xVec3 kFloatingCollectibleGroupParked{0.0f, -1000.0f, 0.0f};
const xVec3 kFloatingCollectibleGroupRecycled{0.0f, -200.0f, 0.0f};

} // namespace

World::Entity* zFloatingCollectibleGroupAsset::Create(World::EntityHandleBase* handle, zFloatingCollectibleGroupAsset* record) {
    return World::xOGEntityCreate<zFloatingCollectibleGroup>(handle, record, World::xOGEntityRecordFits(handle, record),
                                                            "the floating collectible group record is short");
}

void zFloatingCollectibleGroup::Init(zFloatingCollectibleGroupAsset* record) {
    xBaseInit(this, &record->base);
    baseType = kTypeIndex;
    asset = record;
    itemList = nullptr;
}

void zFloatingCollectibleGroup::Setup() {
    // An existing list is kept, so a second set-up neither allocates nor looks up anything again.
    if (itemList) return;
    itemCount = static_cast<int32_t>(asset->ItemList.count.Get());
    allocCount = 1;
    if (itemCount <= 0) {
        itemCount = 0;
        return;
    }
    itemList = static_cast<zFloatingCollectible**>(
        xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned>(itemCount) * sizeof(zFloatingCollectible*), 0, eMemMgrTag_FloatingCollectibleSpawner));
    allocList = static_cast<int32_t*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned>(itemCount) * sizeof(int32_t), 0, eMemMgrTag_FloatingCollectibleSpawner));
    if (!itemList || !allocList) {
        OSReport("floating collectible group 0x%016llX: no room for its %d items\n", static_cast<unsigned long long>(id), itemCount);
        itemList = nullptr;
        allocList = nullptr;
        itemCount = 0;
        return;
    }
    const auto* ids = reinterpret_cast<const BE<uint64_t>*>(asset->ItemList.data.Get());
    int32_t kept = 0;
    for (int32_t i = 0; i < itemCount; ++i) {
        xBase* object = zSceneFindObject(ids[i].Get());
        // An id that names no floating collectible would be handed out as one: it is left out.
        if (!xBaseIsA(object, zFloatingCollectible::kTypeIndex)) {
            OSReport("floating collectible group 0x%016llX: item 0x%016llX is no floating collectible; left out\n",
                     static_cast<unsigned long long>(id), static_cast<unsigned long long>(ids[i].Get()));
            continue;
        }
        auto* item = static_cast<zFloatingCollectible*>(object);
        item->SetVisible(false, false);
        // Kept items close up over those left out: if the second of three ids is refused, the
        // third goes to slot 1 and itemCount ends as 2.
        itemList[kept] = item;
        allocList[kept] = 0;
        ++kept;
    }
    itemCount = kept;
}

void zFloatingCollectibleGroup::Reset() {
    xBaseReset(this, &asset->base);
    // Numbers start at 1 because 0 marks an item as free.
    allocCount = 1;
    for (int32_t i = 0; i < itemCount; ++i) {
        itemList[i]->SetPosition(kFloatingCollectibleGroupParked);
        allocList[i] = 0;
    }
}

zFloatingCollectible* zFloatingCollectibleGroup::GetFreeCollectible() {
    if (itemCount <= 0) return nullptr;
    int32_t chosen = -1, oldest = -1;
    for (int32_t i = 0; i < itemCount; ++i) {
        const zFloatingCollectible* item = itemList[i];
        // An item handed out earlier counts as free once it is hidden or collected, even though
        // its number is still set.
        if (allocList[i] == 0 || !item->visible || item->collected) {
            chosen = i;
            break;
        }
        // With numbers 4, 2 and 3 on three items in use, index 1 is the oldest; it is recycled and
        // gets number 5.
        if (oldest < 0 || allocList[i] < allocList[oldest]) oldest = i;
    }
    zFloatingCollectible* item = nullptr;
    if (chosen >= 0) {
        item = itemList[chosen];
        item->SetPosition(kFloatingCollectibleGroupParked);
    } else {
        chosen = oldest;
        item = itemList[chosen];
        item->SetPosition(kFloatingCollectibleGroupRecycled);
    }
    // The reset returns the item to its home, so SetPosition has to move that home first.
    item->Reset(false);
    allocList[chosen] = allocCount++;
    return item;
}
