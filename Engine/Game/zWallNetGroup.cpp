/*
 * Turns a record's list of ids into an array of wall nets and answers which net holds a point.
 * Creation checks the record, Init keeps it, and Setup resolves the ids against the scene, so the
 * nets must already be findable there. The lookups then scan the array in record order.
 */
#include "Engine/Game/zWallNetGroup.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zWallNet.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/BlobSpan.h"

namespace {

constexpr uint32_t kWallNetType = Util::RTTID_IndexOfName("WallNet");

// Setup reads the ids without bounds checks, relying on this test that count times 8 bytes fits
// the blob.
bool GroupRecordHolds(const World::EntityHandleBase* handle, const Zozu::WallNetGroup* asset) {
    return World::xOGEntityRecordFits(handle, asset) &&
           World::BlobSpan::Of(handle).Holds(asset->WallNets.data.Get(), asset->WallNets.count.Get(), sizeof(uint64_t));
}

} // namespace

World::Entity* Zozu::WallNetGroup::Create(World::EntityHandleBase* handle, WallNetGroup* asset) {
    return World::xOGEntityCreate<zWallNetGroup>(handle, asset, GroupRecordHolds(handle, asset), "the wall-net group record is short or its ids run past its blob");
}

void zWallNetGroup::Init(Zozu::WallNetGroup* asset) {
    xBaseInit(this, &asset->base);
    myAsset = asset;
}

void zWallNetGroup::Setup() {
    const uint32_t ids = myAsset->WallNets.count.Get();
    count = static_cast<int32_t>(ids);
    wallNets = ids ? static_cast<zWallNet**>(xMemAlloc(Memory::GlobalHeapMain, ids * sizeof(zWallNet*), 0, eMemMgrTag_AI_Search)) : nullptr;
    // A failed allocation leaves an empty group, so neither the loop below nor the lookups touch
    // the null array.
    if (ids && !wallNets) count = 0;
    const auto* id = reinterpret_cast<const BE<uint64_t>*>(myAsset->WallNets.data.Get());
    for (int32_t i = 0; i < count; ++i) {
        // Only a wall net's object is taken: another kind's object under the id is no net.
        xBase* object = zSceneFindObject(id[i].Get());
        // Nulls hold their place, so indexes follow the record: if the second of three ids fails,
        // the third net is still index 2.
        wallNets[i] = xBaseIsA(object, kWallNetType) ? static_cast<zWallNet*>(object) : nullptr;
    }
}

zWallNet* zWallNetGroup::FindWallNetWithPos(const xVec3& p) const {
    for (int32_t i = 0; i < count; ++i) {
        const zWallNet* net = wallNets[i];
        // Bound 0 is the outline, and the bounds from 1 up are holes.
        if (!net || net->NumBounds() == 0 || !net->IsInsideBound(0, p)) continue;
        bool inHole = false;
        for (int b = 1; b < net->NumBounds() && !inHole; ++b) inHole = net->IsInsideBound(b, p);
        // A point in a hole does not end the search, as a later net may cover that spot.
        if (!inHole) return wallNets[i];
    }
    return nullptr;
}

int zWallNetGroup::GetIndexOfWallNet(const zWallNet* net) const {
    for (int32_t i = 0; i < count; ++i)
        if (wallNets[i] == net) return i;
    return -1;
}

void zWallNetGroup_Setup(xBase* group) { static_cast<zWallNetGroup*>(group)->Setup(); }
