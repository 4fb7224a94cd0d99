/*
 * Fixes up the interaction records, each at offset `at` of the blob being loaded. Records with
 * only a base, links and at most one id list hand their member offsets to shared helpers; those
 * that embed models or sound sources chain the steps themselves. A chain stops at the first step
 * that returns false, and that result goes back to the caller. The helpers take member offsets
 * counted from the record's start, while the nested Fix calls take `at` plus the offset.
 */
#include "Engine/Schema/InteractionDeviceRecords.h"

namespace Zozu {

bool zCrawlAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(zCrawlAsset, EventLinksNew)); }

bool zHouseFloatAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(zHouseFloatAsset, EventLinksNew)); }

bool zStepUpAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(zStepUpAsset, EventLinksNew)); }

bool zSniffAsset::Fix(Fixup& fixup, uint32_t at) {
    // The list holds bare uids, so neither an element size nor an element fix is passed.
    return FixBaseArrayAndLinks(fixup, at, offsetof(zSniffAsset, ItemList), "ItemList.data", offsetof(zSniffAsset, EventLinksNew));
}

bool zHouseBalloonBounceAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && World::ModelInstanceAsset::Fix(fixup, at + offsetof(zHouseBalloonBounceAsset, balloonModel)) &&
           LinkAsset::Fix(fixup, at + offsetof(zHouseBalloonBounceAsset, EventLinksNew));
}

bool zQuibSpringboardAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(zQuibSpringboardAsset, EventLinksNew)); }

// The links must be found by offsetof: they lie at 108, whereas counting 8 bytes back from the
// record's end would give 120.
bool zPryAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(zPryAsset, EventLinksNew)); }

bool zBoskLeverAsset::Fix(Fixup& fixup, uint32_t at) {
    // Handle and casing each embed their own model, at 64 and 176, and each needs its own step.
    return xBaseAsset::Fix(fixup, at) && World::ModelInstanceAsset::Fix(fixup, at + offsetof(zBoskLeverAsset, leverModel)) &&
           World::ModelInstanceAsset::Fix(fixup, at + offsetof(zBoskLeverAsset, casingModel)) &&
           LinkAsset::Fix(fixup, at + offsetof(zBoskLeverAsset, EventLinksNew));
}

bool zCrankAsset::Fix(Fixup& fixup, uint32_t at) {
    // The second handle and the platform are fixed whatever Dual and NoPlat say, so a bad model
    // there fails the record even when the flags leave it out.
    return xBaseAsset::Fix(fixup, at) && SoundBankSource::Fix(fixup, at + offsetof(zCrankAsset, SoundThud)) &&
           World::ModelInstanceAsset::Fix(fixup, at + offsetof(zCrankAsset, firstCrankModel)) &&
           World::ModelInstanceAsset::Fix(fixup, at + offsetof(zCrankAsset, secondCrankModel)) &&
           World::ModelInstanceAsset::Fix(fixup, at + offsetof(zCrankAsset, platformModel)) &&
           LinkAsset::Fix(fixup, at + offsetof(zCrankAsset, EventLinksNew));
}

bool zRopeCutAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(zRopeCutAsset, EventLinksNew)); }

bool zBranchSwitchAsset::Fix(Fixup& fixup, uint32_t at) {
    // The three sound sources lie 12 bytes apart, at 164, 176 and 188; a sound added to the record
    // needs its own step here.
    return xBaseAsset::Fix(fixup, at) && World::ModelInstanceAsset::Fix(fixup, at + offsetof(zBranchSwitchAsset, ModelInstance)) &&
           SoundBankSource::Fix(fixup, at + offsetof(zBranchSwitchAsset, SoundBend)) &&
           SoundBankSource::Fix(fixup, at + offsetof(zBranchSwitchAsset, SoundRestore)) &&
           SoundBankSource::Fix(fixup, at + offsetof(zBranchSwitchAsset, SoundSnap)) &&
           LinkAsset::Fix(fixup, at + offsetof(zBranchSwitchAsset, EventLinksNew));
}

bool zWaterAsset::Fix(Fixup& fixup, uint32_t at) {
    // The list sits at a different place in most of these records, here 20 but 32 in a current: a
    // water record at 256 has it at 276.
    return FixBaseArrayAndLinks(fixup, at, offsetof(zWaterAsset, triggers), "triggers.data", offsetof(zWaterAsset, EventLinksNew));
}

bool zCurrentAsset::Fix(Fixup& fixup, uint32_t at) {
    return FixBaseArrayAndLinks(fixup, at, offsetof(zCurrentAsset, triggers), "triggers.data", offsetof(zCurrentAsset, EventLinksNew));
}

bool zWhirlpoolAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(zWhirlpoolAsset, EventLinksNew)); }

bool zSinkingSurfaceAsset::Fix(Fixup& fixup, uint32_t at) {
    // Five record kinds report their list as "triggers.data", so that label alone does not tell
    // which kind failed.
    return FixBaseArrayAndLinks(fixup, at, offsetof(zSinkingSurfaceAsset, triggers), "triggers.data",
                                offsetof(zSinkingSurfaceAsset, EventLinksNew));
}

bool zLedgeShimmyAsset::Fix(Fixup& fixup, uint32_t at) {
    return FixBaseArrayAndLinks(fixup, at, offsetof(zLedgeShimmyAsset, triggers), "triggers.data",
                                offsetof(zLedgeShimmyAsset, EventLinksNew));
}

bool zSlopeAsset::Fix(Fixup& fixup, uint32_t at) {
    // Only the trigger list and the links are handed on; the curves and animation packages are
    // uids held in the record and get no step.
    return FixBaseArrayAndLinks(fixup, at, offsetof(zSlopeAsset, triggers), "triggers.data", offsetof(zSlopeAsset, EventLinksNew));
}

} // namespace Zozu
