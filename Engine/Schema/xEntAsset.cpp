/*
 * Fixes an entity record by running the fixes of its nested parts in order, stopping at the first
 * that fails.
 */
#include "Engine/Schema/xEntAsset.h"

#include "Engine/Schema/LinkAsset.h"

namespace Zozu {

bool xEntAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at + offsetof(xEntAsset, base)) &&
           World::ModelInstanceAsset::Fix(fixup, at + offsetof(xEntAsset, modelInstance)) &&
           PhysicsDataStruct::Fix(fixup, at + offsetof(xEntAsset, physicsData));
}

// `links` counts from the record's start, so it is added to `at`; the links stay untouched if the
// entity part fails.
bool FixEntAndLinks(Fixup& fixup, uint32_t at, uint32_t links) { return xEntAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + links); }

} // namespace Zozu
