/*
 * Fills a table with one entry per behaviour-tree asset of the scene and answers lookups from it.
 * SceneInit has to run before Find can return anything for the scene: it counts the assets, takes
 * the whole entry array in one allocation, then has the creator make the entries in order. The
 * creator hands back the uid through its reference parameter and the tree through its `item`
 * field, which the next Create call overwrites, so SceneInit copies it out at once.
 */
#include "Engine/Game/zBTDepot.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Game/zBT.h"
#include "Engine/Game/zBTBuilder.h"
#include "Engine/Game/zBTTreeValidator.h"
#include "Engine/Schema/BehaviorTree.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Util/RTTIDTypes.h"

zBTDepotTable zBTDepot::depot = {};
zBTDepotItemCreator zBTDepot::creator;

void zBTDepotItemCreator::Create(int index, uint64_t& sourceId) {
    unsigned int bytes = 0;
    const auto* asset = static_cast<const Zozu::BehaviorTree*>(xSTFindAssetByType(GetSourceAssetType(), index, &bytes));
    item = nullptr;
    sourceId = 0;
    if (!asset) return;
    // The uid is read only from a block large enough to hold the root record. It is set before
    // validation, so a tree that is rejected below still has its uid on file, with a null item.
    if (bytes >= sizeof(Zozu::BehaviorTree)) sourceId = asset->id;
    if (!zBTTreeValidator::Validate(asset, bytes)) return;
    item = zBTBuilder::Build(asset);
    if (!item) {
        OSReport("behaviour tree 0x%016llX: out of scene memory; not built\n", static_cast<unsigned long long>(sourceId));
        return;
    }
    Host::TracePrint(Host::Trace::Bt, "bt tree 0x%016llX built nodes=%d", static_cast<unsigned long long>(item->id), item->nodeCount);
}

uint32_t zBTDepotItemCreator::GetSourceAssetType() const { return Util::RTTID_IndexOfName("BehaviorTree"); }

int zBTDepotItemCreator::GetItemCount() const { return xSTAssetCountByType(GetSourceAssetType()); }

void zBTDepot::SceneInit() {
    depot.items = nullptr;
    depot.itemCount = 0;
    // The depot's tables belong to the scene's memory, so they are made anew each scene.
    depot.creators = static_cast<zBTItemCreator**>(xMemAlloc(Memory::GlobalHeapMain, sizeof(zBTItemCreator*), 0, eMemMgrTag_AI_Depot));
    depot.creatorCount = 0;
    if (!depot.creators) return;
    depot.creators[depot.creatorCount++] = &creator;

    Memory::ThreadStackMarkSentry sentry;
    int* counts = static_cast<int*>(Memory::ThreadStackAlloc(static_cast<size_t>(depot.creatorCount) * sizeof(int)));
    int total = 0;
    // The counts are kept so that the second pass makes exactly as many entries as were allocated.
    // A negative count is taken as 0, since it would shrink the total.
    for (int c = 0; c < depot.creatorCount; ++c) {
        counts[c] = depot.creators[c]->GetItemCount();
        if (counts[c] < 0) counts[c] = 0;
        total += counts[c];
    }
    if (total == 0) return;
    depot.items = static_cast<zBTDepotTable::ItemEntry*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(total) * sizeof(zBTDepotTable::ItemEntry), 0, eMemMgrTag_AI_Depot));
    if (!depot.items) return;
    for (int c = 0; c < depot.creatorCount; ++c) {
        for (int i = 0; i < counts[c]; ++i) {
            // Create sets both the uid and `item` on every path, so an entry holds defined values
            // even when no tree was built for it.
            zBTDepotTable::ItemEntry& entry = depot.items[depot.itemCount++];
            depot.creators[c]->Create(i, entry.sourceID);
            entry.item = depot.creators[c]->item;
        }
    }
}

// A linear search in which the first entry with the uid wins. Null means either that no entry has
// the uid or that its tree could not be built.
zBT* zBTDepot::Find(uint64_t uid) {
    for (int i = 0; i < depot.itemCount; ++i)
        if (depot.items[i].sourceID == uid) return depot.items[i].item;
    return nullptr;
}
