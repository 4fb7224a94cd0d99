/*
 * Resolves a package's items into blob pointers once, at creation, so that a later lookup by
 * character and state only walks an array. The array runs parallel to the record's item list:
 * GetRawData takes the pointers from one and the item kind from the other at the same index. The
 * record must therefore outlive the package.
 */
#include "Engine/Game/zAnimPackage.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zAnimBlob.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"

namespace {

constexpr uint8_t kItemOneBlob = 0;
constexpr uint8_t kItemVariations = 1;

const Zozu::AnimPackage::Item* Items(const Zozu::AnimPackage* record) {
    return reinterpret_cast<const Zozu::AnimPackage::Item*>(record->ItemList.data.Get());
}

void* BlobOf(const World::uid& id) {
    const uint64_t value = id.Get();
    return value ? zAnimBlobFind(value) : nullptr;
}

} // namespace

// Codes outside 2 to 8 give PLAYER_UNKNOWN; such an item is found only by a lookup for that same
// value.
ePlayerName zAnimPackageCharacter(uint8_t code) {
    switch (code) {
    case 2: return PLAYER_TESSIK;
    case 3: return PLAYER_OSRIC;
    case 4: return PLAYER_JORY;
    case 5: return PLAYER_BOSK;
    case 6: return PLAYER_QUIB;
    case 7: return PLAYER_HOUSE;
    case 8: return PLAYER_BIPLANE;
    default: return PLAYER_UNKNOWN;
    }
}

World::Entity* Zozu::AnimPackage::Create(World::EntityHandleBase* handle, AnimPackage* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zAnimPackage* package = World::xOGEntityNew<zAnimPackage>(handle);
    if (!package) return nullptr;
    xBaseInit(package, handle);
    package->Init(asset);
    return package;
}

void zAnimPackage::Init(Zozu::AnimPackage* record) {
    asset = record;
    const uint32_t count = record->ItemList.count.Get();
    entries = static_cast<AnimEntry*>(xMemAlloc(Memory::GlobalHeapMain, count * static_cast<uint32_t>(sizeof(AnimEntry)), 0, eMemMgrTag_Anim));
    // A null result for an empty package is no failure, so it is reported only when there are
    // items.
    if (count && !entries) OSReport("zAnimPackage: no memory for %u items; the package holds none\n", count);
    const Zozu::AnimPackage::Item* items = Items(record);
    // Testing entries in the condition skips the whole loop after a failed allocation, and
    // GetRawData then returns null for every request.
    for (uint32_t i = 0; entries && i < count; ++i) {
        const Zozu::AnimPackage::Item& item = items[i];
        AnimEntry& e = entries[i];
        e.characterName = zAnimPackageCharacter(item.character);
        e.stateID = item.animID.Get();
        if (item.kind == kItemOneBlob) {
            e.rawData = BlobOf(item.blob);
        } else if (item.kind == kItemVariations) {
            // For this kind the record's first blob is the left variation, while a one-blob item
            // puts the same field in rawData.
            e.rawDataL = BlobOf(item.blob);
            e.rawData = BlobOf(item.middle);
            e.rawDataR = BlobOf(item.right);
        }
    }
    variationID = record->VariationNameString.Get();
}

void* zAnimPackage::GetRawData(ePlayerName player, uint32_t animID, int variation) const {
    if (!entries) return nullptr;
    const Zozu::AnimPackage::Item* items = Items(asset);
    for (uint32_t i = 0; i < asset->ItemList.count.Get(); ++i) {
        const AnimEntry& e = entries[i];
        const uint8_t kind = items[i].kind;
        // An item of another kind is passed over, so a later item for the same character and state
        // can still match.
        if (e.characterName != player || e.stateID != animID || (kind != kItemOneBlob && kind != kItemVariations)) continue;
        if (kind == kItemOneBlob) return e.rawData;
        // The first match ends the search even if the chosen blob is null; variation 1, for
        // example, gives the middle one.
        return variation == 0 ? e.rawDataL : variation == 2 ? e.rawDataR : e.rawData;
    }
    return nullptr;
}

zAnimPackage* zAnimPackageFindPackage(uint64_t uid) {
    World::EntityManager* manager = World::GetEntityManager();
    if (uid == 0 || !manager) return nullptr;
    World::EntityHandleBase* handle = manager->FindHandle(uid);
    // The type is compared before the cast below, which does no check of its own.
    if (!handle || handle->typeID != Util::RTTID_IndexOfName("AnimPackage")) return nullptr;
    return static_cast<zAnimPackage*>(handle->entity);
}
